#pragma once

#include "link/link_controller.h"

class QTimer;

// The link controller's view without windows: it keeps the texts the
// controller shows and restarts the poll timer when asked to.
class BenchLinkView : public LinkView
{
public:
    explicit BenchLinkView(QTimer &poll) : m_poll(poll) {}

    void setStatus(const QString &text) override { status = text; }
    void setConnectTexts(const QString &, const QString &) override {}
    void setConnectBar(int) override {}
    void showConnectWindow() override {}
    void closeConnectWindow() override {}
    void setReadText(const QString &text) override { readText = text; }
    void setReadBar(int) override {}
    void showReadWindow() override {}
    void setWriteText(const QString &text) override { writeText = text; }
    void setWriteBar(int) override {}
    void showWriteWindow() override {}
    void showLinkBroken(std::function<void()> afterClosed) override;
    void errorBox(const QString &text) override;
    void restartPollTimer() override;

    QString status;
    QString readText;
    QString writeText;

private:
    QTimer &m_poll;
};
