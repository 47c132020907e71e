#include "cli/commands.h"

#include "cli/console.h"
#include "cli/device_session.h"
#include "cli/exit_status.h"
#include "cli/progress_printer.h"
#include "cli/settings_report.h"
#include "cli/template_diff.h"
#include "cli/template_input.h"
#include "link/link_controller.h"
#include "link/open_failure_text.h"
#include "link/serial_port.h"
#include "settings/backup_store.h"
#include "settings/decoding.h"
#include "settings/device_image.h"
#include "settings/field_checks.h"
#include "settings/template_file.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonDocument>

namespace {

using Outcome = DeviceSession::Outcome;

// The connect time-out the controller counts, in seconds, for the user.
constexpr int ConnectSeconds = (LinkController::ConnectLimit + 1) * 300 / 1000;

void complain(const QString &command, const QString &text)
{
    console::printError(QStringLiteral("telmira-cli %1: %2\n").arg(command, text));
}

// Parses a command's arguments. Returns -1 to go on, or the exit status:
// 0 after --help, BadArguments (or diff's 2) after a mistake.
int parse(const QString &command, QCommandLineParser &parser, const QStringList &args, int positionals)
{
    const QCommandLineOption helpOption = parser.addHelpOption();
    if (!parser.parse(QStringList{QStringLiteral("telmira-cli")} + args)) {
        complain(command, parser.errorText() + QStringLiteral("; see telmira-cli %1 --help").arg(command));
        return exit_status::BadArguments;
    }
    if (parser.isSet(helpOption)) {
        console::printOut(commands::help(command));
        return exit_status::Success;
    }
    const qsizetype given = parser.positionalArguments().size();
    if (given != positionals) {
        complain(command, QStringLiteral("%1 file name%2 expected, %3 given; see telmira-cli %4 --help")
                              .arg(positionals)
                              .arg(positionals == 1 ? QString() : QStringLiteral("s"))
                              .arg(given)
                              .arg(command));
        return exit_status::BadArguments;
    }
    return -1;
}

bool portGiven(const QString &command, const QCommandLineParser &parser, const QCommandLineOption &port)
{
    if (!parser.value(port).isEmpty())
        return true;
    complain(command, QStringLiteral("--port PORT is needed (COM1 to COM16, or a device such as "
                                     "/dev/ttyUSB0); see telmira-cli %1 --help")
                          .arg(command));
    return false;
}

int interruptedStatus()
{
    return 128 + console::caughtSignal();
}

// One sentence for every way a connect, read or write can end badly, and the
// status that goes with it.
int failed(const QString &command, Outcome outcome, const QString &portName, const SerialPort &port,
           const QString &during)
{
    switch (outcome) {
    case Outcome::Done:
        return exit_status::Success;
    case Outcome::PortNotOpen:
        complain(command, openFailureText(portName, port.openFailure()));
        return exit_status::PortNotOpen;
    case Outcome::NoHello:
        complain(command, QStringLiteral("no hello from the device on %1 within %2 s; check the cable "
                                         "and the port, then switch the device off and on right "
                                         "after starting the command")
                              .arg(portName)
                              .arg(ConnectSeconds));
        return exit_status::NoHello;
    case Outcome::TimedOut:
        complain(command, QStringLiteral("the %1 timed out: the device stopped answering").arg(during));
        return exit_status::TimedOut;
    case Outcome::LinkBroken:
        complain(command, QStringLiteral("the device stopped answering during the %1").arg(during));
        return exit_status::TimedOut;
    case Outcome::Interrupted:
        complain(command, QStringLiteral("interrupted during the %1").arg(during));
        return interruptedStatus();
    }
    return exit_status::TimedOut;
}

Outcome connectDevice(DeviceSession &session, ProgressPrinter &progress, const QString &portName)
{
    progress.say(QStringLiteral("switch the device off and on now; waiting up to %1 s for its hello on %2")
                     .arg(ConnectSeconds)
                     .arg(portName));
    const Outcome outcome = session.connectDevice(portName);
    if (outcome == Outcome::Done)
        progress.say(QStringLiteral("connected"));
    return outcome;
}

// Fails early, before the port is opened and the device read for nothing.
bool outputWritable(const QString &path, QString &error)
{
    const QFileInfo file(path);
    if (file.isDir()) {
        error = QStringLiteral("%1 is a folder").arg(path);
        return false;
    }
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir()) {
        error = QStringLiteral("the folder %1 does not exist").arg(folder.filePath());
        return false;
    }
    if (!folder.isWritable()) {
        error = QStringLiteral("the folder %1 is not writable").arg(folder.filePath());
        return false;
    }
    return true;
}

} // namespace

namespace commands {

int show(const QStringList &args)
{
    const QString command = QStringLiteral("show");
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"));
    parser.addOption(json);
    if (const int status = parse(command, parser, args, 1); status >= 0)
        return status;

    const QString path = parser.positionalArguments().constFirst();
    DeviceImage image;
    QString error;
    if (!readTemplateFile(path, image, error)) {
        complain(command, error);
        return exit_status::BadFile;
    }
    DeviceSettings settings;
    decodeAll(image, settings);
    const FieldChecks checks = checkFields(image);
    const SettingsReport report(settings, checks);
    if (parser.isSet(json)) {
        console::printOut(QString::fromUtf8(QJsonDocument(report.json()).toJson(QJsonDocument::Indented)));
        return exit_status::Success;
    }
    QString out = report.text();
    const QStringList failedFields = checks.failed();
    if (!failedFields.isEmpty())
        out += QStringLiteral("\n%1 field%2 failed %3 check and show%4 the fall-back value: %5\n")
                   .arg(failedFields.size())
                   .arg(failedFields.size() == 1 ? QString() : QStringLiteral("s"))
                   .arg(failedFields.size() == 1 ? QStringLiteral("its") : QStringLiteral("their"))
                   .arg(failedFields.size() == 1 ? QStringLiteral("s") : QString())
                   .arg(failedFields.join(QStringLiteral(", ")));
    console::printOut(out);
    return exit_status::Success;
}

int diff(const QStringList &args)
{
    const QString command = QStringLiteral("diff");
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"));
    parser.addOption(json);
    if (const int status = parse(command, parser, args, 2); status >= 0)
        return status;

    const QStringList paths = parser.positionalArguments();
    DeviceImage a;
    DeviceImage b;
    QString error;
    if (!readTemplateFile(paths.at(0), a, error) || !readTemplateFile(paths.at(1), b, error)) {
        complain(command, error);
        return exit_status::BadArguments;   // diff(1): 2 for trouble
    }
    const TemplateDiff difference(a, b);
    if (parser.isSet(json))
        console::printOut(QString::fromUtf8(QJsonDocument(difference.json()).toJson(QJsonDocument::Indented)));
    else
        console::printOut(difference.text(paths.at(0), paths.at(1)));
    return difference.equal() ? exit_status::Success : exit_status::Different;
}

int read(const QStringList &args)
{
    const QString command = QStringLiteral("read");
    QCommandLineParser parser;
    const QCommandLineOption port({QStringLiteral("p"), QStringLiteral("port")}, QString(),
                                  QStringLiteral("PORT"));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")}, QString(),
                                    QStringLiteral("FILE"));
    parser.addOption(port);
    parser.addOption(output);
    if (const int status = parse(command, parser, args, 0); status >= 0)
        return status;
    if (!portGiven(command, parser, port))
        return exit_status::BadArguments;
    const QString outPath = parser.value(output);
    if (outPath.isEmpty()) {
        complain(command, QStringLiteral("-o FILE is needed; see telmira-cli read --help"));
        return exit_status::BadArguments;
    }
    QString error;
    if (!outputWritable(outPath, error)) {
        complain(command, QStringLiteral("cannot write %1: %2").arg(outPath, error));
        return exit_status::OutputNotWritten;
    }

    console::catchInterrupts();
    const QString portName = parser.value(port);
    const std::unique_ptr<SerialPort> serial = makeSystemSerialPort();
    ProgressPrinter progress(console::standardErrorIsTerminal());
    DeviceSession session(*serial, progress);
    Outcome outcome = connectDevice(session, progress, portName);
    if (outcome == Outcome::Done)
        outcome = session.readDevice();
    if (outcome != Outcome::Done)
        return failed(command, outcome, portName, *serial, QStringLiteral("read"));

    // Only a complete read gets as far as the file.
    if (!saveTemplate(outPath, session.image())) {
        complain(command, QStringLiteral("cannot write %1; the settings read are in the backup").arg(outPath));
        return exit_status::OutputNotWritten;
    }
    console::printOut(QStringLiteral("Read the settings of the device on %1 into %2.\n").arg(portName, outPath));
    return exit_status::Success;
}

int write(const QStringList &args)
{
    const QString command = QStringLiteral("write");
    QCommandLineParser parser;
    const QCommandLineOption port({QStringLiteral("p"), QStringLiteral("port")}, QString(),
                                  QStringLiteral("PORT"));
    const QCommandLineOption verify(QStringLiteral("verify"));
    const QCommandLineOption force(QStringLiteral("force"));
    parser.addOption(port);
    parser.addOption(verify);
    parser.addOption(force);
    if (const int status = parse(command, parser, args, 1); status >= 0)
        return status;
    if (!portGiven(command, parser, port))
        return exit_status::BadArguments;

    // Everything about the file is settled before the port is opened.
    const QString path = parser.positionalArguments().constFirst();
    const bool forced = parser.isSet(force);
    DeviceImage image;
    QString error;
    if (!readTemplateFile(path, image, error)) {
        if (!forced || !readTemplateFile(path, image, error, true)) {
            complain(command, error + (forced ? QString() : QStringLiteral("; --force writes it all the same")));
            return exit_status::BadFile;
        }
        complain(command, QStringLiteral("warning: %1; written all the same (--force)").arg(error));
    }
    const QStringList failedFields = checkFields(image).failed();
    if (!failedFields.isEmpty()) {
        const QString list = failedFields.join(QStringLiteral(", "));
        if (!forced) {
            complain(command, QStringLiteral("%1 is refused: these fields fail their check and the device "
                                             "would get their fall-back values: %2; --force writes it "
                                             "all the same")
                                  .arg(path, list));
            return exit_status::BadFile;
        }
        complain(command, QStringLiteral("warning: these fields fail their check: %1; written all the "
                                         "same (--force)")
                              .arg(list));
    }

    console::catchInterrupts();
    const QString portName = parser.value(port);
    const std::unique_ptr<SerialPort> serial = makeSystemSerialPort();
    ProgressPrinter progress(console::standardErrorIsTerminal());
    DeviceSession session(*serial, progress);
    Outcome outcome = connectDevice(session, progress, portName);
    if (outcome == Outcome::Done)
        outcome = session.writeDevice(image);
    if (outcome != Outcome::Done) {
        const int status = failed(command, outcome, portName, *serial, QStringLiteral("write"));
        if (outcome == Outcome::TimedOut || outcome == Outcome::LinkBroken || outcome == Outcome::Interrupted)
            complain(command, QStringLiteral("the device may now hold a partly written configuration; "
                                             "write it again"));
        return status;
    }
    if (!parser.isSet(verify)) {
        console::printOut(QStringLiteral("Wrote %1 to the device on %2.\n").arg(path, portName));
        return exit_status::Success;
    }

    outcome = session.readDevice(QStringLiteral("Verifying"));
    if (outcome != Outcome::Done)
        return failed(command, outcome, portName, *serial, QStringLiteral("read-back"));
    const DeviceImage &device = session.image();
    for (std::size_t i = 0; i < layout::LinkBytes; ++i) {
        if (device.at(i) == image.at(i))
            continue;
        complain(command, QStringLiteral("verify failed: byte %1 (block %2, offset %3) is 0x%4 on the "
                                         "device but 0x%5 in %6")
                              .arg(i)
                              .arg(i / layout::BlockSize)
                              .arg(i % layout::BlockSize)
                              .arg(device.at(i), 2, 16, QLatin1Char('0'))
                              .arg(image.at(i), 2, 16, QLatin1Char('0'))
                              .arg(path));
        return exit_status::VerifyMismatch;
    }
    console::printOut(QStringLiteral("Wrote %1 to the device on %2 and verified it.\n").arg(path, portName));
    return exit_status::Success;
}

} // namespace commands
