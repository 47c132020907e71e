/*
 * Implements the find command: parses its options, checks the wait, then runs the shared device
 * search and prints only the port's name on standard output. Errors and progress go to standard
 * error, so a script can capture the name alone.
 */
#include "cli/commands.h"

#include "cli/console.h"
#include "cli/device_search.h"
#include "cli/exit_status.h"
#include "cli/progress_printer.h"

#include <QCommandLineParser>

namespace {

// Long enough for a user to walk to a device mounted out of reach.
constexpr int MaxWaitSeconds = 3600;

} // namespace

namespace commands {

int find(const QStringList &args)
{
    const QString command = QStringLiteral("find");
    const auto complain = [&command](const QString &text) {
        console::printError(QStringLiteral("telmira-cli %1: %2\n").arg(command, text));
    };
    QCommandLineParser parser;
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption wait({QStringLiteral("w"), QStringLiteral("wait")}, QString(),
                                  QStringLiteral("SECONDS"));
    const QCommandLineOption quiet(QStringList{QStringLiteral("q"), QStringLiteral("quiet")});
    parser.addOption(wait);
    parser.addOption(quiet);
    // A program name is put first because QCommandLineParser takes the first element as the
    // program's own and parses only what follows.
    if (!parser.parse(QStringList{QStringLiteral("telmira-cli")} + args)) {
        complain(console::clause(parser.errorText()) + QStringLiteral("; see telmira-cli find --help"));
        return exit_status::BadArguments;
    }
    if (parser.isSet(helpOption)) {
        console::printOut(help(command));
        return exit_status::Success;
    }
    if (!parser.positionalArguments().isEmpty()) {
        complain(QStringLiteral("unexpected argument \"%1\"; see telmira-cli find --help")
                     .arg(parser.positionalArguments().constFirst()));
        return exit_status::BadArguments;
    }
    int seconds = device_search::DefaultWaitSeconds;
    if (parser.isSet(wait)) {
        bool ok = false;
        // toInt refuses text such as "10s" or "ten", leaving ok false; 0 and 3601 parse but fall
        // outside the range, and all of them end with BadArguments.
        seconds = parser.value(wait).toInt(&ok);
        if (!ok || seconds < 1 || seconds > MaxWaitSeconds) {
            complain(QStringLiteral("--wait wants a whole number of seconds from 1 to %1, not \"%2\"")
                         .arg(MaxWaitSeconds)
                         .arg(parser.value(wait)));
            return exit_status::BadArguments;
        }
    }

    // Interrupts are caught only after argument errors and help have been handled, so those paths
    // keep the default signal behaviour.
    console::catchInterrupts();
    ProgressPrinter progress(console::standardErrorIsTerminal(), parser.isSet(quiet));
    device_search::Result found = device_search::run(command, progress, seconds);
    // A search that found nothing has already printed its reason; its status is passed on
    // unchanged.
    if (!found.port)
        return found.status;
    // Nothing was sent to it: the device goes on greeting and the next
    // command can connect at once.
    found.port->close();
    console::printOut(found.name + QLatin1Char('\n'));
    return exit_status::Success;
}

} // namespace commands
