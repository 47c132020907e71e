/*
 * Records what the link view was asked to show: the last connect texts, each bar's current and
 * highest value, and how often the link-broken window came up. The window's callback is kept until
 * closeLinkBroken runs it.
 */
#include "support/recording_link_view.h"

#include <algorithm>
#include <utility>

void RecordingLinkView::setConnectTexts(const QString &upper, const QString &lower)
{
    connectUpper = upper;
    connectLower = lower;
}

void RecordingLinkView::setConnectBar(int value)
{
    connectBar = value;
    highestConnectBar = std::max(highestConnectBar, value);
}

void RecordingLinkView::setReadBar(int value)
{
    readBar = value;
    highestReadBar = std::max(highestReadBar, value);
}

void RecordingLinkView::setWriteBar(int value)
{
    writeBar = value;
    highestWriteBar = std::max(highestWriteBar, value);
}

void RecordingLinkView::showLinkBroken(std::function<void()> afterClosed)
{
    ++linkBrokenShown;
    // A second show before a close replaces the earlier callback, so only the last one runs.
    m_afterLinkBroken = std::move(afterClosed);
}

void RecordingLinkView::closeLinkBroken()
{
    // Taken out first: what runs next may show the window again.
    auto afterClosed = std::exchange(m_afterLinkBroken, {});
    if (afterClosed)
        afterClosed();
}
