#include "cli/progress_printer.h"

#include "cli/console.h"

namespace {
constexpr int BarWidth = 24;
}

void ProgressPrinter::say(const QString &text)
{
    if (!m_quiet)
        line(text);
}

void ProgressPrinter::warn(const QString &text)
{
    line(text);
}

void ProgressPrinter::line(const QString &text)
{
    stop();
    console::printError(QStringLiteral("telmira-cli: %1\n").arg(text));
}

void ProgressPrinter::countdown(int secondsLeft)
{
    if (m_quiet || !m_terminal || secondsLeft == m_secondsLeft)
        return;
    m_secondsLeft = secondsLeft;
    m_countdownLine = QStringLiteral("telmira-cli: waiting for the hello, %1 s left ").arg(secondsLeft, 2);
    console::printError(QLatin1Char('\r') + m_countdownLine);
}

void ProgressPrinter::start(const QString &what, int total)
{
    stop();
    m_what = what;
    m_total = total;
    m_done = -1;
    blocksDone(0);
}

void ProgressPrinter::blocksDone(int done)
{
    if (m_total <= 0 || done == m_done)
        return;
    m_done = done;
    if (m_quiet)
        return;
    if (m_terminal) {
        draw();
    } else if (done > 0) {
        console::printError(QStringLiteral("telmira-cli: %1: block %2 done (%3 of %4)\n")
                                .arg(m_what)
                                .arg(done - 1)
                                .arg(done)
                                .arg(m_total));
    }
}

void ProgressPrinter::draw()
{
    const int filled = BarWidth * m_done / m_total;
    const QString bar = QString(filled, QLatin1Char('#')) + QString(BarWidth - filled, QLatin1Char('-'));
    console::printError(QStringLiteral("\r%1 [%2] %3%")
                            .arg(m_what, -10)
                            .arg(bar)
                            .arg(100 * m_done / m_total, 3));
    m_barShown = true;
}

void ProgressPrinter::stop()
{
    // The countdown is over once anything else is said: its line goes.
    if (!m_countdownLine.isEmpty())
        console::printError(QLatin1Char('\r') + QString(m_countdownLine.size(), QLatin1Char(' ')) + QLatin1Char('\r'));
    m_countdownLine.clear();
    if (m_barShown)
        console::printError(QStringLiteral("\n"));
    m_barShown = false;
    m_total = 0;
    m_secondsLeft = -1;
}
