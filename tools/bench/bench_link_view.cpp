/*
 * Console versions of the link view's callbacks: messages go to stderr, and poll restarts restart
 * the timer passed in.
 */
#include "bench_link_view.h"

#include <QTimer>

#include <cstdio>

void BenchLinkView::showLinkBroken(std::function<void()> afterClosed)
{
    std::fprintf(stderr, "link broken\n");
    // There is no window to wait on, so the continuation runs at once.
    afterClosed();
}

void BenchLinkView::errorBox(const QString &text)
{
    std::fprintf(stderr, "error: %s\n", text.toLocal8Bit().constData());
}

void BenchLinkView::restartPollTimer()
{
    m_poll.start();
}
