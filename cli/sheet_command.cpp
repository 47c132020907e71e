/*
 * Renders a template's settings as a PDF sheet for the sheet command. The arguments are checked
 * first: exactly one template path, an -o target that is a file or "-" for standard output, not
 * the template itself and not a terminal. The template is then read into a DeviceImage, decoded
 * into DeviceSettings and its fields checked. A SettingsReport built from both, together with the
 * failed checks and the template's name as its origin, feeds SettingsSheet. The sheet's PDF bytes
 * go either to saveSheet or straight to standard output.
 */
#include "cli/commands.h"

#include "cli/console.h"
#include "cli/exit_status.h"
#include "settings/settings_report.h"
#include "cli/template_input.h"
#include "platform/terminal.h"
#include "settings/decoding.h"
#include "settings/device_image.h"
#include "settings/field_checks.h"
#include "sheet/settings_sheet.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

const QString Command = QStringLiteral("sheet");

void complain(const QString &text)
{
    console::printError(QStringLiteral("telmira-cli %1: %2\n").arg(Command, text));
}

// Standard output is switched to binary mode before any byte goes out, as a PDF is bytes, not
// text. A short write or a failed flush is reported with the file's error string.
bool writeStandardOutput(const QByteArray &bytes, QString &error)
{
    platform::setBinaryMode(stdout);
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered) || out.write(bytes) != bytes.size()
        || !out.flush()) {
        error = out.errorString();
        return false;
    }
    return true;
}

} // namespace

namespace commands {

int sheet(const QStringList &args)
{
    QCommandLineParser parser;
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")}, QString(),
                                    QStringLiteral("SHEET"));
    parser.addOption(output);
    // The parser treats the first entry as the program name, so a placeholder goes before the
    // command's own arguments.
    if (!parser.parse(QStringList{QStringLiteral("telmira-cli")} + args)) {
        complain(console::clause(parser.errorText()) + QStringLiteral("; see telmira-cli sheet --help"));
        return exit_status::BadArguments;
    }
    if (parser.isSet(helpOption)) {
        console::printOut(help(Command));
        return exit_status::Success;
    }
    const QStringList positional = parser.positionalArguments();
    // The count is reported, so two paths give "1 file name expected, 2 given".
    if (positional.size() != 1) {
        complain(QStringLiteral("1 file name expected, %1 given; see telmira-cli sheet --help")
                     .arg(positional.size()));
        return exit_status::BadArguments;
    }
    const QString path = positional.constFirst();
    const QString outPath = parser.value(output);
    // An -o given with an empty value counts as missing.
    if (outPath.isEmpty()) {
        complain(QStringLiteral("-o SHEET.pdf is needed (- for standard output); see telmira-cli sheet --help"));
        return exit_status::BadArguments;
    }
    const bool toStandardOutput = isStandardStream(outPath);
    // A slip of the hand must not put a PDF in place of the template.
    if (!toStandardOutput && !isStandardStream(path) && QFileInfo::exists(outPath)
        && QFileInfo(outPath).canonicalFilePath() == QFileInfo(path).canonicalFilePath()) {
        // Reached only when the output already exists, since canonicalFilePath is empty for a
        // missing file; comparing canonical paths also catches links and other spellings of the
        // same file.
        complain(QStringLiteral("%1 is the template itself; name another file for the sheet").arg(outPath));
        return exit_status::BadArguments;
    }
    // Refused before the template is read, so no work is done for output that could not be used.
    if (toStandardOutput && platform::standardOutputIsTerminal()) {
        complain(QStringLiteral("cannot write standard output: it is a terminal; send it to a file or a pipe"));
        return exit_status::OutputNotWritten;
    }

    DeviceImage image;
    QString error;
    if (!readTemplateFile(path, image, error)) {
        complain(error);
        return exit_status::BadFile;
    }
    DeviceSettings settings;
    decodeAll(image, settings);
    const FieldChecks checks = checkFields(image);
    const SettingsReport report(settings, checks);
    SettingsSheet::Origin origin;
    origin.kind = SettingsSheet::Origin::TemplateFile;
    // Only the file name goes on the sheet, not its folder.
    origin.name = isStandardStream(path) ? QStringLiteral("(standard input)") : QFileInfo(path).fileName();
    const SettingsSheet sheet(report, checks.failed(), origin, SettingsSheet::Language::English);
    const QByteArray pdf = sheet.pdf();
    // An empty PDF is taken to mean the drawing failed, and nothing is written.
    if (pdf.isEmpty()) {
        complain(QStringLiteral("cannot write %1: the sheet could not be drawn").arg(outPath));
        return exit_status::OutputNotWritten;
    }

    const QString outName = toStandardOutput ? QStringLiteral("standard output") : outPath;
    const bool written = toStandardOutput ? writeStandardOutput(pdf, error) : saveSheet(outPath, pdf, &error);
    if (!written) {
        complain(QStringLiteral("cannot write %1: %2").arg(outName, error));
        return exit_status::OutputNotWritten;
    }
    // The confirmation is only for a file: on standard output any text would mix with the PDF
    // bytes.
    if (!toStandardOutput)
        console::printOut(QStringLiteral("Wrote the settings sheet of %1 to %2 (%3 page%4).\n")
                              .arg(displayName(path), outPath)
                              .arg(sheet.pageCount())
                              .arg(sheet.pageCount() == 1 ? QString() : QStringLiteral("s")));
    return exit_status::Success;
}

} // namespace commands
