#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

// A button, check box or radio button of the tool's windows as screen
// readers see it. Its press and toggle actions return at once and the
// button's reaction runs right after, from the event loop: a reaction may
// bring up a box or a file dialog that waits for the user, and the screen
// reader's call would wait with it, until the reader gives up on the
// program. The reaction itself runs whole and in its own order, as after a
// click.
class ButtonAccessible : public QAccessibleWidget
{
public:
    explicit ButtonAccessible(QAbstractButton *button);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    QAbstractButton *button() const;
};
