#include "cli/commands.h"

#include "cli/console.h"
#include "cli/device_search.h"
#include "cli/device_session.h"
#include "cli/exit_status.h"
#include "cli/progress_printer.h"
#include "settings/settings_report.h"
#include "cli/template_diff.h"
#include "cli/template_input.h"
#include "link/link_controller.h"
#include "link/open_failure_text.h"
#include "link/port_names.h"
#include "link/serial_port.h"
#include "link/watched_serial_port.h"
#include "platform/terminal.h"
#include "settings/backup_store.h"
#include "settings/decoding.h"
#include "settings/device_image.h"
#include "settings/field_checks.h"
#include "settings/template_file.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cstdio>

namespace {

using Outcome = DeviceSession::Outcome;

constexpr int ConnectSeconds = DeviceSession::ConnectSeconds;
// The port box's COM1 to COM16.
constexpr int ComPorts = 16;

void complain(const QString &command, const QString &text)
{
    console::printError(QStringLiteral("telmira-cli %1: %2\n").arg(command, text));
}

// The names --port takes, for the messages that ask for one.
QString acceptedPortForms()
{
#ifdef Q_OS_WIN
    return QStringLiteral("COMn, such as COM1, COM16 or COM23, or the system's name of a port, "
                          "such as \\\\.\\COM23");
#else
    return QStringLiteral("COMn, such as COM1, COM16 or COM23, the name of a link in %1, or a "
                          "device such as /dev/ttyUSB0")
        .arg(portLinkFolder());
#endif
}

// Parses a command's arguments. Returns -1 to go on, or the exit status:
// 0 after --help, BadArguments (or diff's 2) after a mistake.
int parse(const QString &command, QCommandLineParser &parser, const QStringList &args, int positionals)
{
    const QCommandLineOption helpOption = parser.addHelpOption();
    if (!parser.parse(QStringList{QStringLiteral("telmira-cli")} + args)) {
        complain(command, console::clause(parser.errorText())
                              + QStringLiteral("; see telmira-cli %1 --help").arg(command));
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

// The port named with --port: "com7" in any case is COM7, as in the port
// box, and so is any higher number; a name that begins as a COM name and is
// none is a mistake; anything else is a link's name in the ports folder or a
// device's path, opened as it is. A port that is not there is the open's to
// report, as for any missing port.
bool portArgument(const QString &command, const QCommandLineParser &parser, const QCommandLineOption &port,
                  QString &portName)
{
    const QString given = parser.value(port);
    if (given.isEmpty()) {
        complain(command, QStringLiteral("--port PORT is needed (%1); see telmira-cli %2 --help")
                              .arg(acceptedPortForms(), command));
        return false;
    }
    if (isMistypedComName(given)) {
        complain(command, QStringLiteral("\"%1\" is no port name: a port is %2").arg(given, acceptedPortForms()));
        return false;
    }
    const QString com = canonicalComName(given);
    portName = com.isEmpty() ? given : com;
    return true;
}

// --port auto: the device is found by its hello, on whichever port it is.
bool autoPort(const QCommandLineParser &parser, const QCommandLineOption &port)
{
    return parser.value(port).compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0;
}

// The port to connect on, and the connect: on the port named, watched so that
// a connect without a hello can say what the port showed; or, with --port
// auto, on the port the search heard the hello on, answering that hello.
// Returns the exit status when the search found nothing, -1 otherwise.
int connectOn(const QString &command, bool automatic, QString &portName, ProgressPrinter &progress,
              std::unique_ptr<SerialPort> &serial, std::unique_ptr<DeviceSession> &session,
              Outcome &outcome)
{
    if (!automatic) {
        serial = std::make_unique<WatchedSerialPort>(makeSystemSerialPort());
        session = std::make_unique<DeviceSession>(*serial, progress);
        outcome = session->connectDevice(portName);
        return -1;
    }
    device_search::Result found = device_search::run(command, progress, device_search::DefaultWaitSeconds);
    if (!found.port)
        return found.status;
    serial = std::move(found.port);
    portName = found.name;
    session = std::make_unique<DeviceSession>(*serial, progress);
    outcome = session->connectHeard(portName);
    return -1;
}

// The template named as the command's one file; false once it has said why
// it cannot be had.
bool readOnlyTemplate(const QString &command, const QCommandLineParser &parser, DeviceImage &image)
{
    QString error;
    if (readTemplateFile(parser.positionalArguments().constFirst(), image, error))
        return true;
    complain(command, error);
    return false;
}

int interruptedStatus()
{
    return 128 + console::caughtSignal();
}

// One sentence for every way a connect, read or write can end badly, and the
// status that goes with it. `during` is empty while connecting, before
// anything of a read or write has passed.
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
        if (const auto *watched = dynamic_cast<const WatchedSerialPort *>(&port))
            complain(command, QStringLiteral("%1 showed %2").arg(portName, device_search::seenText(watched->seen())));
        return exit_status::NoHello;
    case Outcome::TimedOut:
        complain(command, QStringLiteral("the %1 timed out: the device stopped answering").arg(during));
        return exit_status::TimedOut;
    case Outcome::LinkBroken:
        complain(command, QStringLiteral("the device stopped answering during the %1").arg(during));
        return exit_status::TimedOut;
    case Outcome::PortLost:
        complain(command, QStringLiteral("the port %1 was lost %2: the adapter or cable was "
                                         "disconnected; plug it in again and run the command again")
                              .arg(portName, during.isEmpty() ? QStringLiteral("while connecting")
                                                              : QStringLiteral("during the ") + during));
        return exit_status::PortLost;
    case Outcome::Interrupted:
        if (during.isEmpty())
            complain(command, QStringLiteral("interrupted while connecting, before any settings were read or "
                                             "written; the device's settings are as they were"));
        else
            complain(command, QStringLiteral("interrupted during the %1").arg(during));
        return interruptedStatus();
    }
    return exit_status::TimedOut;
}

// Fails early, before the port is opened and the device read (and switched
// off and on) for nothing. The reason is the system's own where it has one.
bool outputWritable(const QString &path, QString &error)
{
    if (isStandardStream(path)) {
        if (platform::standardOutputIsTerminal()) {
            error = QStringLiteral("standard output is a terminal; send it to a file or a pipe");
            return false;
        }
        return true;
    }
    const QFileInfo file(path);
    if (file.isDir()) {
        error = QStringLiteral("it is a folder");
        return false;
    }
    // A device, a pipe or a socket never becomes a template; a pipe with no
    // reader would even hold the program up after the read.
    if (file.exists() && !file.isFile()) {
        error = QStringLiteral("it is not a regular file but a device, a pipe or a socket; name a "
                               "file, or - for standard output");
        return false;
    }
    const QString folder = file.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        error = QStringLiteral("the folder %1 does not exist").arg(folder);
        return false;
    }
    // Opened for appending, an existing file is not changed.
    bool writableInPlace = false;
    if (file.exists()) {
        QFile existing(path);
        if (!existing.open(QIODevice::WriteOnly | QIODevice::Append)) {
            error = existing.errorString();
            return false;
        }
        writableInPlace = true;
    }
    // The template is written beside its name first and renamed when whole;
    // a trial of its size there finds a folder that takes no new files and
    // a disk without room. The trial leaves nothing behind.
    QTemporaryFile trial(folder + QStringLiteral("/.telmira-cli-XXXXXX"));
    if (!trial.open()) {
        // The save then writes the existing file in place.
        if (writableInPlace)
            return true;
        error = QStringLiteral("the folder %1 takes no new file: %2").arg(folder, trial.errorString());
        return false;
    }
    const QByteArray bytes(qsizetype(DeviceImage::size()), char(0xFF));
    if (trial.write(bytes) != bytes.size() || !trial.flush()) {
        error = trial.errorString();
        return false;
    }
    return true;
}

// The image on standard output, in one piece once it is complete.
bool writeStandardOutput(const DeviceImage &image, QString &error)
{
    platform::setBinaryMode(stdout);
    QFile out;
    const auto size = qint64(DeviceImage::size());
    if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered)
        || out.write(reinterpret_cast<const char *>(image.data()), size) != size || !out.flush()) {
        error = out.errorString();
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

    DeviceImage image;
    if (!readOnlyTemplate(command, parser, image))
        return exit_status::BadFile;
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

int check(const QStringList &args)
{
    const QString command = QStringLiteral("check");
    QCommandLineParser parser;
    if (const int status = parse(command, parser, args, 1); status >= 0)
        return status;

    const QString path = parser.positionalArguments().constFirst();
    DeviceImage image;
    if (!readOnlyTemplate(command, parser, image))
        return exit_status::BadFile;
    const QStringList failedFields = checkFields(image).failed();
    if (failedFields.isEmpty()) {
        console::printOut(QStringLiteral("%1: every field passes its check\n").arg(displayName(path)));
        return exit_status::Success;
    }
    console::printOut(QStringLiteral("%1: %2 field%3 fail%4 %5 check and would get %5 fall-back value%3: %6\n")
                          .arg(displayName(path))
                          .arg(failedFields.size())
                          .arg(failedFields.size() == 1 ? QString() : QStringLiteral("s"))
                          .arg(failedFields.size() == 1 ? QStringLiteral("s") : QString())
                          .arg(failedFields.size() == 1 ? QStringLiteral("its") : QStringLiteral("their"))
                          .arg(failedFields.join(QStringLiteral(", "))));
    return exit_status::CheckFailed;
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
    if (isStandardStream(paths.at(0)) && isStandardStream(paths.at(1))) {
        complain(command, QStringLiteral("standard input can be read only once; name a file for A or B"));
        return exit_status::BadArguments;
    }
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
        console::printOut(difference.text(displayName(paths.at(0)), displayName(paths.at(1))));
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
    const QCommandLineOption quiet(QStringList{QStringLiteral("q"), QStringLiteral("quiet")});
    parser.addOption(port);
    parser.addOption(output);
    parser.addOption(quiet);
    if (const int status = parse(command, parser, args, 0); status >= 0)
        return status;
    QString portName;
    const bool automatic = autoPort(parser, port);
    if (!automatic && !portArgument(command, parser, port, portName))
        return exit_status::BadArguments;
    const QString outPath = parser.value(output);
    if (outPath.isEmpty()) {
        complain(command, QStringLiteral("-o FILE is needed (- for standard output); see telmira-cli read --help"));
        return exit_status::BadArguments;
    }
    const bool toStandardOutput = isStandardStream(outPath);
    const QString outName = toStandardOutput ? QStringLiteral("standard output") : outPath;
    QString error;
    if (!outputWritable(outPath, error)) {
        complain(command, QStringLiteral("cannot write %1: %2").arg(outName, error));
        return exit_status::OutputNotWritten;
    }

    console::catchInterrupts();
    ProgressPrinter progress(console::standardErrorIsTerminal(), parser.isSet(quiet));
    std::unique_ptr<SerialPort> serial;
    std::unique_ptr<DeviceSession> sessionHolder;
    Outcome outcome = Outcome::Done;
    if (const int status = connectOn(command, automatic, portName, progress, serial, sessionHolder, outcome);
        status >= 0)
        return status;
    DeviceSession &session = *sessionHolder;
    const bool connected = outcome == Outcome::Done;
    if (connected)
        outcome = session.readDevice();
    if (outcome != Outcome::Done)
        return failed(command, outcome, portName, *serial, connected ? QStringLiteral("read") : QString());

    // Only a complete read gets as far as the file.
    const bool written = toStandardOutput ? writeStandardOutput(session.image(), error)
                                          : saveTemplate(outPath, session.image(), &error);
    if (!written) {
        const QString backup = session.backupPath();
        // What went into a pipe before it broke is lost to whoever reads it.
        complain(command, QStringLiteral("cannot write %1: %2; %3%4")
                              .arg(outName, error,
                                   toStandardOutput ? QStringLiteral("the output was lost; ") : QString(),
                                   backup.isEmpty()
                                       ? QStringLiteral("no backup of this read was kept either, so the "
                                                        "settings read are not on the disk: read the "
                                                        "device again")
                                       : QStringLiteral("the settings read are in the backup %1").arg(backup)));
        return exit_status::OutputNotWritten;
    }
    if (toStandardOutput)
        progress.say(QStringLiteral("read the settings of the device on %1 to standard output").arg(portName));
    else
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
    const QCommandLineOption quiet(QStringList{QStringLiteral("q"), QStringLiteral("quiet")});
    parser.addOption(port);
    parser.addOption(verify);
    parser.addOption(force);
    parser.addOption(quiet);
    if (const int status = parse(command, parser, args, 1); status >= 0)
        return status;
    QString portName;
    const bool automatic = autoPort(parser, port);
    if (!automatic && !portArgument(command, parser, port, portName))
        return exit_status::BadArguments;

    // Everything about the file is settled before the port is opened.
    const QString path = parser.positionalArguments().constFirst();
    const QString name = displayName(path);
    const bool forced = parser.isSet(force);
    DeviceImage image;
    QString error;
    QString otherSize;
    // Read once, whatever its size: standard input cannot be read again.
    if (!readTemplateFile(path, image, error, true, &otherSize)) {
        complain(command, error);
        return exit_status::BadFile;
    }
    if (!otherSize.isEmpty()) {
        if (!forced) {
            complain(command, otherSize + QStringLiteral("; --force writes it all the same"));
            return exit_status::BadFile;
        }
        complain(command, QStringLiteral("warning: %1; written all the same (--force)").arg(otherSize));
    }
    const QStringList failedFields = checkFields(image).failed();
    if (!failedFields.isEmpty()) {
        const QString list = failedFields.join(QStringLiteral(", "));
        if (!forced) {
            complain(command, QStringLiteral("%1 is refused: these fields fail their check and the device "
                                             "would get their fall-back values: %2; --force writes it "
                                             "all the same")
                                  .arg(name, list));
            return exit_status::BadFile;
        }
        complain(command, QStringLiteral("warning: these fields fail their check: %1; written all the "
                                         "same (--force)")
                              .arg(list));
    }

    console::catchInterrupts();
    ProgressPrinter progress(console::standardErrorIsTerminal(), parser.isSet(quiet));
    std::unique_ptr<SerialPort> serial;
    std::unique_ptr<DeviceSession> sessionHolder;
    Outcome outcome = Outcome::Done;
    if (const int status = connectOn(command, automatic, portName, progress, serial, sessionHolder, outcome);
        status >= 0)
        return status;
    DeviceSession &session = *sessionHolder;
    const bool connected = outcome == Outcome::Done;
    if (connected)
        outcome = session.writeDevice(image);
    if (outcome != Outcome::Done) {
        const int status =
            failed(command, outcome, portName, *serial, connected ? QStringLiteral("write") : QString());
        // Nothing is sent before the hello: a write stopped then left the device as it was.
        if (connected
            && (outcome == Outcome::TimedOut || outcome == Outcome::LinkBroken || outcome == Outcome::PortLost
                || outcome == Outcome::Interrupted))
            complain(command, QStringLiteral("the device may now hold a partly written configuration; "
                                             "write it again"));
        return status;
    }
    if (!parser.isSet(verify)) {
        console::printOut(QStringLiteral("Wrote %1 to the device on %2.\n").arg(name, portName));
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
                              .arg(name));
        return exit_status::VerifyMismatch;
    }
    console::printOut(QStringLiteral("Wrote %1 to the device on %2 and verified it.\n").arg(name, portName));
    return exit_status::Success;
}

int ports(const QStringList &args)
{
    const QString command = QStringLiteral("ports");
    QCommandLineParser parser;
    if (const int status = parse(command, parser, args, 0); status >= 0)
        return status;

    QStringList names;
    for (int n = 1; n <= ComPorts; ++n)
        names.append(QStringLiteral("COM%1").arg(n));
    // Then the ports none of the sixteen reaches, as the port box lists them.
    names += extraPortNames();
    // The port box's tooltips, one line a port.
    const QStringList texts = describePorts(names);
    qsizetype width = 0;
    for (const QString &name : std::as_const(names))
        width = qMax(width, name.size());
    QString out;
    for (qsizetype i = 0; i < names.size(); ++i)
        out += names.at(i).leftJustified(width) + QStringLiteral("  ") + texts.value(i) + QLatin1Char('\n');
    console::printOut(out);
    return exit_status::Success;
}

} // namespace commands
