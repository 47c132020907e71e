#pragma once

#include <QStringList>

class QWidget;

// Whether a shown window shows all it holds: no scroll bar up, and every
// widget in it whole inside the window and inside every widget that holds
// it. A widget that a scroll area hides is out of view (scrolling brings it
// in); one cut off by anything else cannot be reached at all.
struct ContentFit
{
    QStringList scrollBars;   // "vertical", "horizontal"
    QStringList outOfView;    // widgets only scrolling brings into view
    QStringList cutOff;       // widgets partly or wholly outside what holds them

    bool whole() const { return scrollBars.isEmpty() && outOfView.isEmpty() && cutOff.isEmpty(); }
    bool scrolls() const { return !scrollBars.isEmpty() || !outOfView.isEmpty(); }
    // One line: "everything in view", or what is not.
    QString summary() const;
};

ContentFit contentFit(const QWidget *window);
