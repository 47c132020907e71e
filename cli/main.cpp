// telmira-cli: shows, compares, reads and writes the device's settings
// templates from scripts, on the same core as the windows.

#include "cli/application.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/exit_status.h"
#include "platform/terminal.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <functional>
#include <map>
#include <memory>

int main(int argc, char *argv[])
{
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    platform::useUtf8Console();
    // The windows' name, so that both keep their backups in one folder.
    QCoreApplication::setApplicationName(QStringLiteral("telmira"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TELMIRA_VERSION));

    QCommandLineParser parser;
    // Everything after the command is the command's own.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    // Also taken before the command, as scripts tend to put it.
    const QCommandLineOption quietOption(QStringList{QStringLiteral("q"), QStringLiteral("quiet")});
    parser.addOption(quietOption);
    if (!parser.parse(QCoreApplication::arguments())) {
        console::printError(
            QStringLiteral("telmira-cli: %1; see telmira-cli --help\n").arg(console::clause(parser.errorText())));
        return exit_status::BadArguments;
    }
    if (parser.isSet(versionOption)) {
        console::printOut(QStringLiteral("telmira-cli %1\n").arg(QCoreApplication::applicationVersion()));
        return exit_status::Success;
    }
    const QStringList positional = parser.positionalArguments();
    if (parser.isSet(helpOption)) {
        console::printOut(commands::help());
        return exit_status::Success;
    }
    if (positional.isEmpty()) {
        console::printError(commands::help());
        return exit_status::BadArguments;
    }

    const std::map<QString, std::function<int(const QStringList &)>> table = {
        {QStringLiteral("show"), commands::show},
        {QStringLiteral("check"), commands::check},
        {QStringLiteral("diff"), commands::diff},
        {QStringLiteral("read"), commands::read},
        {QStringLiteral("write"), commands::write},
        {QStringLiteral("ports"), commands::ports},
        {QStringLiteral("build"), commands::build},
        {QStringLiteral("set"), commands::set},
        {QStringLiteral("find"), commands::find},
        {QStringLiteral("sheet"), commands::sheet},
    };
    const QString command = positional.constFirst();
    if (command == QLatin1String("help")) {
        console::printOut(commands::help(positional.value(1)));
        return exit_status::Success;
    }
    const auto found = table.find(command);
    if (found == table.end()) {
        console::printError(QStringLiteral("telmira-cli: unknown command \"%1\"; the commands are show, "
                                           "check, diff, read, write, ports, build, set, find and sheet (see telmira-cli --help)\n")
                                .arg(command));
        return exit_status::BadArguments;
    }
    // Whatever the command: each one's progress goes through one printer.
    console::setQuiet(parser.isSet(quietOption));
    return found->second(positional.mid(1));
}
