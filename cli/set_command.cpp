// telmira-cli set: changes named settings of a template in place, all or
// nothing.

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/exit_status.h"
#include "settings/template_builder.h"
#include "cli/template_input.h"
#include "cli/template_output.h"
#include "settings/device_image.h"

#include <QCommandLineParser>

namespace {

// Used as the prefix of every complaint and as the key that looks up this command's own help text.
const QString Command = QStringLiteral("set");

// Every message, problems and warnings alike, goes to standard error as "telmira-cli set: <text>".
void complain(const QString &text)
{
    console::printError(QStringLiteral("telmira-cli %1: %2\n").arg(Command, text));
}

} // namespace

namespace commands {

int set(const QStringList &args)
{
    QCommandLineParser parser;
    const QCommandLineOption helpOption = parser.addHelpOption();
    // The parser treats the first entry as the program name, so a placeholder goes before the
    // command's own arguments.
    if (!parser.parse(QStringList{QStringLiteral("telmira-cli")} + args)) {
        complain(console::clause(parser.errorText()) + QStringLiteral("; see telmira-cli set --help"));
        return exit_status::BadArguments;
    }
    if (parser.isSet(helpOption)) {
        console::printOut(help(Command));
        return exit_status::Success;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() < 2) {
        complain(QStringLiteral("a template and at least one NAME=VALUE are needed; see telmira-cli set --help"));
        return exit_status::BadArguments;
    }
    const QString path = positional.constFirst();
    // The result is written back to the path it was read from, so a standard stream cannot be the
    // template.
    if (isStandardStream(path)) {
        complain(QStringLiteral("set changes a template file in place; name the file (build makes a new one "
                                "from JSON)"));
        return exit_status::BadArguments;
    }
    const QStringList assignments = positional.mid(1);
    for (const QString &assignment : assignments) {
        // indexOf gives -1 for no '=' and 0 for an empty name, so both are refused: "=5" fails,
        // while "name=" passes with an empty value.
        if (assignment.indexOf(QLatin1Char('=')) <= 0) {
            complain(QStringLiteral("\"%1\" is not NAME=VALUE; see telmira-cli set --help").arg(assignment));
            return exit_status::BadArguments;
        }
    }

    // The file is read only after every assignment has passed the syntax check above.
    DeviceImage base;
    QString error;
    if (!readTemplateFile(path, base, error)) {
        complain(error);
        return exit_status::BadFile;
    }
    // The builder starts from the file's image, so settings not named here come from it.
    TemplateBuilder builder(base, false);
    for (const QString &assignment : assignments) {
        // The split is at the first '=', so a value may itself hold one: "a=b=c" sets "a" to
        // "b=c".
        const qsizetype equals = assignment.indexOf(QLatin1Char('='));
        builder.setArgument(assignment.left(equals), assignment.mid(equals + 1));
    }
    DeviceImage image;
    // A failed build writes nothing: each problem is reported, then a note that the file is
    // unchanged.
    if (!builder.build(image)) {
        for (const QString &problem : builder.problems())
            complain(problem);
        complain(QStringLiteral("%1 is left as it was").arg(path));
        return exit_status::BadFile;
    }
    // Read-back lines are only warnings and do not stop the write.
    for (const QString &line : builder.readBack())
        complain(QStringLiteral("warning: ") + line);
    const QStringList fallBacks = builder.baseFallBacks();
    if (!fallBacks.isEmpty())
        complain(QStringLiteral("warning: these fields of %1 failed their check and now hold their fall-back "
                                "values, as the windows would save them: %2")
                     .arg(path, fallBacks.join(QStringLiteral(", "))));
    // Writing is the last step, reached only after the build succeeded.
    if (!writeTemplateOutput(path, image, error)) {
        complain(error + QStringLiteral("; the file is left as it was"));
        return exit_status::OutputNotWritten;
    }
    // For example, 1 gives "Set 1 field in t.bin." and 3 gives "Set 3 fields in t.bin.".
    console::printOut(QStringLiteral("Set %1 field%2 in %3.\n")
                          .arg(builder.given())
                          .arg(builder.given() == 1 ? QString() : QStringLiteral("s"))
                          .arg(path));
    return exit_status::Success;
}

} // namespace commands
