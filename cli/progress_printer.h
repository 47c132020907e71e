#pragma once

#include <QString>

// Progress of a transfer on standard error: a bar redrawn in place on a
// terminal, one line per block otherwise (a log file, a pipe).
class ProgressPrinter
{
public:
    explicit ProgressPrinter(bool terminal) : m_terminal(terminal) {}

    // A line of its own ("telmira-cli: " is put before it).
    void say(const QString &text);

    // "Reading", "Writing", "Verifying": a transfer of `total` blocks starts.
    void start(const QString &what, int total);
    void blocksDone(int done);
    // Ends the bar's line, whatever became of the transfer.
    void stop();

private:
    void draw();

    bool m_terminal;
    bool m_barShown = false;
    QString m_what;
    int m_total = 0;
    int m_done = -1;
};
