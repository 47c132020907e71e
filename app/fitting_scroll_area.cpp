#include "app/fitting_scroll_area.h"

#include <QScrollBar>

namespace {

// At a fractional scale factor the window system puts a window's edges on
// whole screen pixels, and the window can come up a pixel of the tool's
// smaller than it asked for in each direction. Without this room that pixel
// brings up the vertical scroll bar, whose width then brings up the
// horizontal one too.
constexpr int RoundingRoom = 2;

} // namespace

FittingScrollArea::FittingScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Not a Tab stop of its own: the controls inside are.
    setFocusPolicy(Qt::NoFocus);
}

QSize FittingScrollArea::sizeHint() const
{
    const QWidget *body = widget();
    if (!body)
        return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    // Room for the vertical scroll bar, which comes when the window is less
    // tall than its contents: the width then still holds them all, with no
    // horizontal bar as well.
    const int bar = verticalScrollBar()->sizeHint().width();
    return body->sizeHint().expandedTo(body->minimumSizeHint())
           + QSize(frame + bar + RoundingRoom, frame + RoundingRoom);
}

// Small enough for any screen the tool runs on, large enough to keep a few
// rows of controls in view.
QSize FittingScrollArea::minimumSizeHint() const
{
    return QSize(400, 300).boundedTo(sizeHint());
}
