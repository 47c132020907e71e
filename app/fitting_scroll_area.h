#pragma once

#include <QScrollArea>

// The body of a large window. It asks for the full size of what it holds,
// so the window opens showing everything, and scrolls only when the screen
// is too small for that (the window is then shrunk to the screen's free
// area when it is placed). Tab keeps the focused control in view.
class FittingScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit FittingScrollArea(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
