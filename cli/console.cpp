#include "cli/console.h"

#include "cli/console_writer.h"

#include "platform/terminal.h"

#include <csignal>
#include <cstdio>

namespace {

volatile std::sig_atomic_t caught = 0;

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
}

int caughtSignal()
{
    return caught;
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
