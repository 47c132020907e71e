#pragma once

#include <QString>

// The program's few ties to the system it runs on: whether standard error
// is a terminal, and the interrupt signals. Everything else is Qt.
namespace console {

bool standardErrorIsTerminal();

// From now on Ctrl+C, SIGTERM and SIGHUP only set a flag, which the program looks at
// between ticks so that it can stop cleanly. A second one ends it at once.
// A write into a pipe whose reader has gone fails, and is told, from now on.
void catchInterrupts();
// The signal caught, or 0.
int caughtSignal();

// -q before the command: no progress from any command, only errors and
// warnings.
void setQuiet(bool quiet);
bool quiet();

// Qt's messages are sentences with a full stop; this one goes on after a
// semicolon ("Unknown option 'x'; see ...").
QString clause(QString sentence);

// UTF-8 into a pipe or a file; a console window on Windows gets the text
// through its own wide-character call (cli/console_writer.h).
void printOut(const QString &text);    // on standard output
void printError(const QString &text);  // on standard error

} // namespace console
