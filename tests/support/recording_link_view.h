#pragma once

#include "link/link_controller.h"

#include <QStringList>

#include <functional>

// Records what the link controller shows. The link-broken window stays "up"
// until the test closes it with closeLinkBroken(), which runs the rest of the
// watch tick that showed it.
class RecordingLinkView : public LinkView
{
public:
    void setStatus(const QString &text) override { status = text; }

    void setConnectTexts(const QString &upper, const QString &lower) override;
    void setConnectBar(int value) override;
    void showConnectWindow() override { ++connectShown; }
    void closeConnectWindow() override { ++connectClosed; }

    void setReadText(const QString &text) override { readText = text; }
    void setReadBar(int value) override;
    void showReadWindow() override { ++readShown; }

    void setWriteText(const QString &text) override { writeText = text; }
    void setWriteBar(int value) override;
    void showWriteWindow() override { ++writeShown; }

    void showLinkBroken(std::function<void()> afterClosed) override;
    void errorBox(const QString &text) override { errorBoxes.append(text); }
    void restartPollTimer() override { ++pollRestarts; }
    void readCompleted() override
    {
        ++readsCompleted;
        if (onReadCompleted)
            onReadCompleted();
    }

    bool linkBrokenUp() const { return bool(m_afterLinkBroken); }
    // The user presses OK in the link-broken window.
    void closeLinkBroken();

    QString status;
    QString connectUpper;
    QString connectLower;
    QString readText;
    QString writeText;
    int connectBar = 0;
    int readBar = 0;
    int writeBar = 0;
    int highestConnectBar = 0;
    int highestReadBar = 0;
    int highestWriteBar = 0;

    int connectShown = 0;
    int connectClosed = 0;
    int readShown = 0;
    int writeShown = 0;
    int linkBrokenShown = 0;
    int pollRestarts = 0;
    int readsCompleted = 0;
    std::function<void()> onReadCompleted;
    QStringList errorBoxes;

private:
    std::function<void()> m_afterLinkBroken;
};
