/*
 * Checks whether a window shows every widget it holds, and sums the result up in one line.
 * contentFit walks all descendant widgets that are shown in this same window. Each scroll bar that
 * belongs to a scroll area is recorded by its orientation. Every other widget's rectangle is
 * tested against each of its holders, up to the window. Widgets that some holder does not fully
 * contain go to outOfView if one of those holders is a scroll viewport, and to cutOff otherwise;
 * summary turns the three lists into text.
 */
#include "content_fit.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWidget>

namespace {

QRect rectIn(const QWidget *widget, const QWidget *window)
{
    // The rectangle is the widget's full size at its position in window coordinates, with no
    // clipping by its holders; that is why contentFit tests every holder in turn.
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

bool isScrollViewport(const QWidget *widget)
{
    // A widget is a viewport only when its direct parent is a scroll area that names it as its
    // viewport.
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
    return area && area->viewport() == widget;
}

// Prefers the object name, then the quoted accessible name, then the class name, so every widget
// gets some label.
QString describe(const QWidget *widget)
{
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    if (!widget->accessibleName().isEmpty())
        return QStringLiteral("\"%1\"").arg(widget->accessibleName());
    return QString::fromLatin1(widget->metaObject()->className());
}

// A few names say enough; the count says the rest.
QString listed(const QStringList &names)
{
    constexpr qsizetype Shown = 4;
    // For example, six names give "a, b, c, d and 2 more".
    QString text = names.mid(0, Shown).join(QStringLiteral(", "));
    if (names.size() > Shown)
        text += QStringLiteral(" and %1 more").arg(names.size() - Shown);
    return text;
}

} // namespace

QString ContentFit::summary() const
{
    // A fit with nothing wrong never lists any parts.
    if (whole())
        return QStringLiteral("everything in view");
    QStringList parts;
    if (!scrollBars.isEmpty())
        parts << QStringLiteral("%1 scroll bar").arg(scrollBars.join(QStringLiteral(" and ")));
    if (!outOfView.isEmpty())
        parts << QStringLiteral("%1 widgets only in view by scrolling (%2)")
                     .arg(outOfView.size())
                     .arg(listed(outOfView));
    if (!cutOff.isEmpty())
        parts << QStringLiteral("%1 widgets cut off (%2)").arg(cutOff.size()).arg(listed(cutOff));
    // Parts are joined with "; ", for example "vertical scroll bar; 3 widgets cut off (a, b, c)".
    return parts.join(QStringLiteral("; "));
}

ContentFit contentFit(const QWidget *window)
{
    ContentFit fit;
    // The search is recursive, so this returns every descendant and not just the direct children.
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        // Popups (a drop-down list) are windows of their own.
        if (widget->window() != window || !widget->isVisibleTo(window))
            continue;
        if (const auto *bar = qobject_cast<const QScrollBar *>(widget)) {
            // Only a bar whose grandparent is a scroll area is counted; any other shown scroll bar
            // is skipped without being reported.
            if (qobject_cast<const QAbstractScrollArea *>(bar->parentWidget()->parentWidget()))
                fit.scrollBars << (bar->orientation() == Qt::Vertical ? QStringLiteral("vertical")
                                                                     : QStringLiteral("horizontal"));
            continue;
        }
        const QRect own = rectIn(widget, window);
        // Zero-sized widgets cannot be cut off, so they are skipped.
        if (own.isEmpty())
            continue;
        bool byScrolling = false;
        bool cut = false;
        for (const QWidget *holder = widget->parentWidget(); holder; holder = holder->parentWidget()) {
            const QRect room = holder == window ? window->rect() : rectIn(holder, window);
            if (!room.contains(own)) {
                cut = true;
                // Once any holder that cuts the widget is a viewport, the widget counts as
                // reachable by scrolling, even if other holders cut it too.
                byScrolling = byScrolling || isScrollViewport(holder);
            }
            // Holders above the window are never checked.
            if (holder == window)
                break;
        }
        if (!cut)
            continue;
        (byScrolling ? fit.outOfView : fit.cutOff) << describe(widget);
    }
    return fit;
}
