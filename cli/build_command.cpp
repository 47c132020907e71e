// telmira-cli build: settings as JSON (show --json's shape) into a template.

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/exit_status.h"
#include "settings/template_builder.h"
#include "cli/template_input.h"
#include "cli/template_output.h"
#include "settings/device_image.h"

#include <QCommandLineParser>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString Command = QStringLiteral("build");
// The JSON of every setting is a few kilobytes; an endless stream ends here.
constexpr qint64 MaxJsonBytes = 1 << 20;

// Every message of this command goes to standard error, prefixed with "telmira-cli build: " and
// ending in a newline.
void complain(const QString &text)
{
    console::printError(QStringLiteral("telmira-cli %1: %2\n").arg(Command, text));
}

// Reads the input through readCommandLineInput, capped at MaxJsonBytes, and accepts only a JSON
// object. On any failure it fills error with a sentence naming the input and returns false,
// leaving object as it was.
bool readJson(const QString &path, QJsonObject &object, QString &error)
{
    const QString name = displayName(path);
    QByteArray bytes;
    if (!readCommandLineInput(path, QStringLiteral("JSON"), MaxJsonBytes, bytes, error))
        return false;
    // Input beyond the cap of 1048576 bytes is refused with its own message before the parser ever
    // sees it.
    if (bytes.size() > MaxJsonBytes) {
        error = QStringLiteral("%1 holds more than %2 bytes, far more than the JSON of every setting")
                    .arg(name)
                    .arg(MaxJsonBytes);
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = QStringLiteral("%1 is not valid JSON: %2 at byte %3")
                    .arg(name, parseError.errorString())
                    .arg(parseError.offset);
        return false;
    }
    // Valid JSON that is an array or a scalar still fails here, since the builder takes settings'
    // names to values.
    if (!document.isObject()) {
        error = QStringLiteral("%1 is not a JSON object keyed by the settings' names, as telmira-cli show "
                               "--json prints it")
                    .arg(name);
        return false;
    }
    object = document.object();
    return true;
}

} // namespace

namespace commands {

// Checks run in a fixed order: the arguments, then the base template, then the JSON, then the
// build. Misuse gives BadArguments, any unreadable input or failed build gives BadFile, and a
// failed write gives OutputNotWritten.
int build(const QStringList &args)
{
    QCommandLineParser parser;
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")}, QString(),
                                    QStringLiteral("TEMPLATE"));
    const QCommandLineOption baseOption(QStringLiteral("base"), QString(), QStringLiteral("TEMPLATE"));
    parser.addOption(output);
    parser.addOption(baseOption);
    // The parser takes the first element as the program's name, so one is put in front of the
    // command's own arguments.
    if (!parser.parse(QStringList{QStringLiteral("telmira-cli")} + args)) {
        complain(console::clause(parser.errorText()) + QStringLiteral("; see telmira-cli build --help"));
        return exit_status::BadArguments;
    }
    if (parser.isSet(helpOption)) {
        console::printOut(help(Command));
        return exit_status::Success;
    }
    const QStringList positional = parser.positionalArguments();
    // Exactly one positional argument is accepted: the JSON. Zero or two fail alike.
    if (positional.size() != 1) {
        complain(QStringLiteral("1 JSON file expected, %1 given; see telmira-cli build --help").arg(positional.size()));
        return exit_status::BadArguments;
    }
    const QString jsonPath = positional.constFirst();
    const QString outPath = parser.value(output);
    // There is no default output, so -o must be given; "-" means standard output.
    if (outPath.isEmpty()) {
        complain(QStringLiteral("-o TEMPLATE is needed (- for standard output); see telmira-cli build --help"));
        return exit_status::BadArguments;
    }
    const bool based = parser.isSet(baseOption);
    const QString basePath = parser.value(baseOption);
    // If both the base and the JSON are "-", this is caught before either is read, since standard
    // input can be consumed only once.
    if (based && isStandardStream(basePath) && isStandardStream(jsonPath)) {
        complain(QStringLiteral("standard input can be read only once; name a file for the JSON or the base"));
        return exit_status::BadArguments;
    }

    // Without --base, base stays a default DeviceImage, and the builder's second argument says so.
    DeviceImage base;
    QString error;
    if (based && !readTemplateFile(basePath, base, error)) {
        complain(error);
        return exit_status::BadFile;
    }
    QJsonObject object;
    if (!readJson(jsonPath, object, error)) {
        complain(error);
        return exit_status::BadFile;
    }

    TemplateBuilder builder(base, !based);
    builder.setJson(object);
    DeviceImage image;
    // Every problem is reported before "nothing written", and the command returns without touching
    // the output.
    if (!builder.build(image)) {
        for (const QString &problem : builder.problems())
            complain(problem);
        complain(QStringLiteral("nothing written"));
        return exit_status::BadFile;
    }
    // Read-back lines and the base's fall-backs are only warnings; the template is still written.
    for (const QString &line : builder.readBack())
        complain(QStringLiteral("warning: ") + line);
    const QStringList fallBacks = builder.baseFallBacks();
    if (!fallBacks.isEmpty())
        complain(QStringLiteral("warning: these fields of %1 fail their check and get their fall-back "
                                "values, as in the windows: %2")
                     .arg(displayName(basePath), fallBacks.join(QStringLiteral(", "))));
    if (!writeTemplateOutput(outPath, image, error)) {
        complain(error);
        return exit_status::OutputNotWritten;
    }
    // On standard output the success line is left out, so the image's bytes are not mixed with
    // text.
    if (!isStandardStream(outPath))
        console::printOut(QStringLiteral("Built %1 from %2.\n").arg(outPath, displayName(jsonPath)));
    return exit_status::Success;
}

} // namespace commands
