#include "cli/console.h"

#include "cli/console_writer.h"

#include "platform/terminal.h"

#include <csignal>
#include <cstdio>

namespace {

volatile std::sig_atomic_t caught = 0;
bool quietRun = false;

extern "C" void onInterrupt(int signo)
{
    caught = signo;
    // A program stuck past the next tick still ends on the second Ctrl+C.
    std::signal(signo, SIG_DFL);
}

void print(std::FILE *stream, const QString &text)
{
    static const ConsoleWriter writer;
    writer.write(stream, text);
}

} // namespace

namespace console {

bool standardErrorIsTerminal()
{
    return platform::standardErrorIsTerminal();
}

void catchInterrupts()
{
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    // A closed terminal or ssh session: stopped as cleanly, nothing left
    // half-written and the port let go.
    if (const int hangUp = platform::hangUpSignal())
        std::signal(hangUp, onInterrupt);
    // A read into a pipe whose reader has gone says where its settings are.
    platform::writesToAClosedPipeFail();
}

int caughtSignal()
{
    return caught;
}

void setQuiet(bool quiet)
{
    quietRun = quiet;
}

bool quiet()
{
    return quietRun;
}

QString clause(QString sentence)
{
    while (sentence.endsWith(QLatin1Char('.')))
        sentence.chop(1);
    return sentence;
}

void printOut(const QString &text)
{
    print(stdout, text);
}

void printError(const QString &text)
{
    print(stderr, text);
}

} // namespace console
