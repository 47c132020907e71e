#include "cli/progress_printer.h"

#include "cli/console.h"
#include "platform/terminal.h"

#include <QStringList>

namespace {

constexpr int BarWidth = 24;
constexpr int NarrowestBar = 5;
// A terminal that does not say how wide it is.
constexpr int UsualColumns = 80;

// What a redrawn line may take: one column less than the terminal holds. A
// line that reaches the last column moves some terminals to the next line,
// and each \r redraw would then add a line instead of replacing one.
int room()
{
    const int columns = platform::standardErrorColumns();
    return (columns > 0 ? columns : UsualColumns) - 1;
}

// The first text that fits the room, else the last one cut to it.
QString fitted(const QStringList &texts, int room)
{
    for (const QString &text : texts) {
        if (text.size() <= room)
            return text;
    }
    return texts.constLast().left(qMax(room, 1));
}

} // namespace

ProgressPrinter::ProgressPrinter(bool terminal, bool quiet)
    : m_terminal(terminal), m_quiet(quiet || console::quiet())
{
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
    m_countdownLine = fitted({QStringLiteral("telmira-cli: waiting for the hello, %1 s left ").arg(secondsLeft, 2),
                              QStringLiteral("waiting for the hello, %1 s left ").arg(secondsLeft, 2),
                              QStringLiteral("%1 s left ").arg(secondsLeft, 2)},
                             room());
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
    const int width = room();
    const QString what = QStringLiteral("%1").arg(m_what, -10);
    const QString percent = QStringLiteral("%1%").arg(100 * m_done / m_total, 3);
    // "Reading    [" and "] 100%" around the bar.
    const int barWidth = qMin(BarWidth, width - int(what.size() + 4 + percent.size()));
    QString text;
    if (barWidth >= NarrowestBar) {
        const int filled = barWidth * m_done / m_total;
        const QString bar = QString(filled, QLatin1Char('#')) + QString(barWidth - filled, QLatin1Char('-'));
        text = QStringLiteral("%1 [%2] %3").arg(what, bar, percent);
    } else {
        text = fitted({QStringLiteral("%1 %2").arg(m_what, percent), percent}, width);
    }
    console::printError(QLatin1Char('\r') + text);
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
