#pragma once

#include <QString>

// Progress of a transfer on standard error: a bar redrawn in place on a
// terminal, one line per block otherwise (a log file, a pipe). Quiet, it
// shows no progress at all, only warnings.
class ProgressPrinter
{
public:
    // Quiet also when -q came before the command.
    explicit ProgressPrinter(bool terminal, bool quiet = false);

    // A line of its own ("telmira-cli: " is put before it); progress, so
    // not when quiet.
    void say(const QString &text);
    // The same, quiet or not: what the user must hear even then.
    void warn(const QString &text);

    // The seconds left to wait for the device, redrawn in place on a
    // terminal and wiped when anything else is said. A log gets nothing: a
    // line a second would bury it.
    void countdown(int secondsLeft);

    // "Reading", "Writing", "Verifying": a transfer of `total` blocks starts.
    void start(const QString &what, int total);
    void blocksDone(int done);
    // Ends the bar's line, whatever became of the transfer.
    void stop();

private:
    void draw();
    void line(const QString &text);

    bool m_terminal;
    bool m_quiet;
    bool m_barShown = false;
    QString m_what;
    int m_total = 0;
    int m_done = -1;
    int m_secondsLeft = -1;
    QString m_countdownLine;   // shown on the terminal now
};
