#pragma once

#include <QAccessibleWidget>

class Form;

// A window of the tool as screen readers see it: the main window a window,
// every other one a dialog, named by its accessible name or else by its
// title. A plain widget that is a window would reach them as a nameless
// filler.
class WindowAccessible : public QAccessibleWidget
{
public:
    explicit WindowAccessible(Form *form);

    QAccessible::Role role() const override;
};
