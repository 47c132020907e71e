// telmira-cli as a script runs it: a separate process, its output, its exit
// status. show and diff on crafted templates; read and write end to end
// against telmira-sim on a pseudo-terminal.

#include "link/port_names.h"
#include "link/qt_serial_port.h"
#include "settings/cp1250.h"
#include "settings/device_image.h"
#include "settings/image_layout.h"
#include "support/simulator_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

using namespace layout;

namespace {

// Exit statuses, as the man page gives them.
constexpr int Different = 1;
// These values are compared with the exit code of a run that ended normally.
constexpr int BadArguments = 2;
constexpr int BadFile = 3;
constexpr int PortNotOpen = 4;
constexpr int NoHello = 5;
constexpr int TimedOut = 6;
constexpr int VerifyMismatch = 7;
constexpr int OutputNotWritten = 8;
constexpr int PortLost = 9;
// 130 and 143 are 128 plus the signal number, 2 for SIGINT and 15 for SIGTERM, the usual shell
// convention for a process ended by a signal.
constexpr int Interrupted = 130;
constexpr int Terminated = 143;

// One finished run, as in cli_ports_test. Its status stays -1 on a timeout or a crash.
struct Run
{
    int status = -1;
    QString out;
    QString err;
    // Kept undecoded because "-o -" writes a binary image to standard output, which UTF-8 decoding
    // would change.
    QByteArray bytes;   // standard output as it came
};

// A setting's line in show: caption, blanks, value.
QString lineOf(const QString &caption, const QString &value)
{
    // Caption and value are escaped and matched as a whole line: any leading blanks, at least one
    // blank between them, and nothing after the value. For example, lineOf("dni", "\"7\"") matches
    // "   dni   \"7\"" but not that line with the check-failed note after it.
    return QStringLiteral("(?m)^ *%1 +%2$").arg(QRegularExpression::escape(caption),
                                                QRegularExpression::escape(value));
}

// Fills area bytes at base with text, padding with '\0' when the text is shorter and cutting it
// when longer. It stores at checkAt the XOR of all area bytes, starting from ChecksumSeed.
// Example: "AB" in an area of 4 gives ChecksumSeed ^ 'A' ^ 'B' ^ 0 ^ 0.
void putText(QByteArray &image, std::size_t base, const QByteArray &text, std::size_t area,
             std::size_t checkAt)
{
    std::uint8_t check = ChecksumSeed;
    for (std::size_t i = 0; i < area; ++i) {
        const char c = i < std::size_t(text.size()) ? text.at(qsizetype(i)) : '\0';
        image[qsizetype(base + i)] = c;
        check ^= std::uint8_t(c);
    }
    image[qsizetype(checkAt)] = char(check);
}

void putSlot(QByteArray &image, int slot, const QByteArray &text)
{
    // A message slot: its text is SlotTextArea bytes long, and its check byte sits at SlotCheck
    // within the slot.
    putText(image, Slot[slot], text, SlotTextArea, Slot[slot] + SlotCheck);
}

void flip(QByteArray &image, qsizetype offset)
{
    // Toggling the lowest bit changes one byte and nothing else. Inside a checked field this makes
    // the field's check fail.
    image[offset] = char(image.at(offset) ^ 0x01);
}

} // namespace

// Each test runs the real binary as a separate process. init gives every test function and row a
// fresh m_files and an empty data folder. A simulator started by startDevice is stopped by
// cleanup.
class CliTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void arguments_data();
    void arguments();
    void show_data();
    void show();
    void showJson();
    void diff_data();
    void diff();
    void diffJson();
    void filesRefusedBeforeThePortOpens_data();
    void filesRefusedBeforeThePortOpens();
    void portThatDoesNotOpen();

    void readKeepsTheFileAndABackup_data();
    void readKeepsTheFileAndABackup();
    void writeAndVerify_data();
    void writeAndVerify();
    void deviceAnsweringLateAndTwice();
    void portHeldThroughItsDevice();
    void silentDevice_data();
    void silentDevice();
    void interruptedReadLeavesNoFile();
    void transferEndsWithItsOwnStatus_data();
    void transferEndsWithItsOwnStatus();
    void readWhoseFileCannotBeWritten();

    void portNames_data();
    void portNames();
    void fieldNamesCountFromZero();
    void check_data();
    void check();
    void templatesThroughPipes_data();
    void templatesThroughPipes();
    void outputRefusedBeforeThePortOpens_data();
    void outputRefusedBeforeThePortOpens();
    void ports();
    void bashCompletion_data();
    void bashCompletion();
    void completionIsInstalled();
    void countdownWhileWaitingForTheHello_data();
    void countdownWhileWaitingForTheHello();
    void readToStandardOutput_data();
    void readToStandardOutput();
    void quietReadTellsOnlyWhatItRemoved();
    void pulledAdapterIsToldAtOnce_data();
    void pulledAdapterIsToldAtOnce();

private:
    Run cli(const QStringList &args, int timeoutMs = 10000);
    // The same with a process the caller has set up (input, output, user).
    Run cliIn(QProcess &process, const QStringList &args, int timeoutMs = 10000);
    // Writes bytes into m_files under name and returns the path. It returns an empty string when
    // the file cannot be opened or not every byte is written.
    QString file(const QString &name, const QByteArray &bytes);
    // Starts telmira-sim on the next COM name with the given extra arguments, or skips the test
    // where there is no simulator.
    void startDevice(const QStringList &extra);
    // Lists the files in the backups folder under the data folder.
    QStringList backups() const;

    QString m_cli;
    QString m_simulator;
    QByteArray m_sample;
    QTemporaryDir m_config;
    QTemporaryDir m_data;
    // A pointer so that init can replace the folder for each row. QTemporaryDir removes its folder
    // when destroyed, so replacing it deletes the previous row's files.
    std::unique_ptr<QTemporaryDir> m_files;
    // m_nextPort counts the devices started in this run; m_port is the COM name of the latest one.
    int m_nextPort = 0;
    QString m_port;
    std::unique_ptr<SimulatorProcess> m_device;
};

void CliTest::initTestCase()
{
    m_cli = qEnvironmentVariable("TELMIRA_CLI");
    QVERIFY2(QFileInfo(m_cli).isExecutable(), "TELMIRA_CLI must name telmira-cli");
    m_simulator = qEnvironmentVariable("TELMIRA_SIM");
    QFile sample(qEnvironmentVariable("TELMIRA_SAMPLE"));
    QVERIFY2(sample.open(QIODevice::ReadOnly), "TELMIRA_SAMPLE must name the sample template");
    m_sample = sample.readAll();
    // Every crafted image below starts from the sample and relies on it being exactly ImageSize
    // bytes.
    QCOMPARE(m_sample.size(), qsizetype(ImageSize));

    // Port links and backups of this run only, never the user's own; the
    // program and the simulator inherit both.
    QVERIFY(m_config.isValid() && m_data.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
}

void CliTest::init()
{
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_files->isValid());
    // The data folder is emptied so that backups() counts only the backups made by this row's
    // runs.
    QDir(m_data.path()).removeRecursively();
    QDir().mkpath(m_data.path());
}

void CliTest::cleanup()
{
    // cleanup runs after each test function and row, even after a failed check, so a simulator
    // never holds its link into the next test.
    if (m_device)
        m_device->stop();
    m_device.reset();
}

Run CliTest::cli(const QStringList &args, int timeoutMs)
{
    QProcess process;
    return cliIn(process, args, timeoutMs);
}

Run CliTest::cliIn(QProcess &process, const QStringList &args, int timeoutMs)
{
    // The program is telmira-cli unless the caller named a copy of it.
    process.start(process.program().isEmpty() ? m_cli : process.program(), args);
    Run run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // The raw bytes are kept before conversion, since converting them to a QString is lossy for a
    // binary image.
    run.bytes = process.readAllStandardOutput();
    run.out = QString::fromUtf8(run.bytes);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString CliTest::file(const QString &name, const QByteArray &bytes)
{
    const QString path = m_files->filePath(name);
    QFile out(path);
    // A short write counts as a failure, so a returned path always holds every byte asked for.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return QString();
    return path;
}

void CliTest::startDevice(const QStringList &extra)
{
#ifndef Q_OS_UNIX
    QSKIP("the device simulator needs pseudo-terminals");
#endif
    if (m_simulator.isEmpty())
        QSKIP("TELMIRA_SIM does not name the device simulator");
    // A fresh name for each device, round COM1..COM16, the only names there are.
    m_port = QStringLiteral("COM%1").arg(m_nextPort++ % 16 + 1);
    m_device = std::make_unique<SimulatorProcess>();
    QVERIFY2(m_device->start(m_simulator, m_port, extra), "telmira-sim did not come up");
    // The library's mapping of m_port must equal the link the simulator made, so telmira-cli and
    // the simulator meet on the same pseudo-terminal.
    QCOMPARE(systemPortName(m_port), m_device->link());
}

QStringList CliTest::backups() const
{
    // Hidden files are listed too, so a leftover hidden file in the backups folder would be
    // counted.
    return QDir(m_data.path() + QStringLiteral("/telmira/backups")).entryList(QDir::Files | QDir::Hidden);
}

// ---- arguments ---------------------------------------------------------------

void CliTest::arguments_data()
{
    // Each row runs telmira-cli with args alone; there is no simulator and no real port.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");   // a pattern stdout must match
    QTest::addColumn<QString>("err");   // a pattern stderr must match

    // "^$" matches an empty text, or one holding a lone newline, so usage errors must leave
    // standard output empty.
    QTest::newRow("no command") << QStringList() << BadArguments << "^$" << "Usage: telmira-cli COMMAND";
    QTest::newRow("unknown command") << QStringList{"flash"} << BadArguments << "^$"
                                     << "unknown command \"flash\"";
    // '.' does not match a newline here, so "diff A B" must be on the line right after the one
    // holding "show FILE".
    QTest::newRow("help") << QStringList{"--help"} << 0 << "show FILE .*\\n.*diff A B" << "^$";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "^telmira-cli \\d+\\.\\d+" << "^$";
    QTest::newRow("help of read") << QStringList{"read", "--help"} << 0
                                  << "Usage: telmira-cli read --port PORT -o FILE" << "^$";
    QTest::newRow("help of write") << QStringList{"write", "-h"} << 0 << "--verify" << "^$";
    QTest::newRow("show without a file") << QStringList{"show"} << BadArguments << "^$"
                                         << "^telmira-cli show: 1 file name expected, 0 given";
    QTest::newRow("diff of one file") << QStringList{"diff", "a.sbn"} << BadArguments << "^$"
                                      << "2 file names expected, 1 given";
    QTest::newRow("unknown option") << QStringList{"show", "--yaml", "a.sbn"} << BadArguments << "^$"
                                    << "Unknown option 'yaml'";
    QTest::newRow("read without a port") << QStringList{"read", "-o", "x.sbn"} << BadArguments << "^$"
                                         << "--port PORT is needed";
    QTest::newRow("read without a file") << QStringList{"read", "--port", "COM1"} << BadArguments << "^$"
                                         << "-o FILE is needed";
    QTest::newRow("write without a port") << QStringList{"write", "a.sbn"} << BadArguments << "^$"
                                          << "--port PORT is needed";
    // A name too many is refused, not ignored: it may be the file meant.
    const QString sample = qEnvironmentVariable("TELMIRA_SAMPLE");
    // "\\S" only asks for some message. The status is what shows that an extra file name is
    // refused.
    QTest::newRow("show of two files") << QStringList{"show", sample, sample} << BadArguments << "^$"
                                       << "\\S";
    QTest::newRow("write of two files")
        << QStringList{"write", "--port", "/nonexistent/ttyUSB9", sample, sample} << BadArguments << "^$"
        << "\\S";
    // The pattern is anchored at both ends, so standard error must be exactly this one line.
    QTest::newRow("unknown option, one full stop")
        << QStringList{"show", "--yaml", "a.sbn"} << BadArguments << "^$"
        << "^telmira-cli show: Unknown option 'yaml'; see telmira-cli show --help\n$";
    // An option before the command is reported under "telmira-cli:" with no command name, and the
    // hint points at the general --help.
    QTest::newRow("unknown option before the command")
        << QStringList{"--yaml", "show"} << BadArguments << "^$"
        << "^telmira-cli: Unknown option 'yaml'; see telmira-cli --help\n$";
    // "\\s+" between the words lets the help text wrap there.
    QTest::newRow("help of read names SIGTERM and SIGHUP")
        << QStringList{"read", "--help"} << 0 << "130 interrupted \\(143 for\\s+SIGTERM, 129 for SIGHUP\\)" << "^$";
    QTest::newRow("help of write names SIGTERM and SIGHUP")
        << QStringList{"help", "write"} << 0 << "130 interrupted\\s+\\(143 for\\s+SIGTERM, 129 for SIGHUP\\)"
        << "^$";
    QTest::newRow("help lists the new commands")
        << QStringList{"--help"} << 0 << "diff A B .*\\n.*check FILE .*\\n(.*\\n)*.*ports .*\\n(.*\\n)*.*--quiet" << "^$";
    QTest::newRow("help of check") << QStringList{"help", "check"} << 0
                                   << "Usage: telmira-cli check FILE\\n(.*\\n)*Exit status: 0 every field passes, 1"
                                   << "^$";
    QTest::newRow("help of ports") << QStringList{"ports", "--help"} << 0 << "Usage: telmira-cli ports" << "^$";
    QTest::newRow("ports takes no file") << QStringList{"ports", "a.sbn"} << BadArguments << "^$"
                                         << "0 file names expected, 1 given";
    QTest::newRow("check without a file") << QStringList{"check"} << BadArguments << "^$"
                                          << "1 file name expected, 0 given";
    // -q before the command still prints the error. The missing folder is found before COM1 is
    // tried, so the status is OutputNotWritten rather than PortNotOpen.
    QTest::newRow("--quiet before the command")
        << QStringList{"-q", "read", "--port", "COM1", "-o", "/nonexistent/folder/device.sbn"} << OutputNotWritten
        << "^$" << "^telmira-cli read: cannot write \\S+: the folder /nonexistent/folder does not exist\n$";
}

void CliTest::arguments()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    // Each pattern only has to match somewhere in its output, unless it is anchored.
    const Run run = cli(args);
    QCOMPARE(run.status, status);
    QVERIFY2(QRegularExpression(out).match(run.out).hasMatch(), qPrintable(run.out));
    QVERIFY2(QRegularExpression(err).match(run.err).hasMatch(), qPrintable(run.err));
}

// ---- show ----------------------------------------------------------------------

void CliTest::show_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QStringList>("lines");      // patterns, each must match
    QTest::addColumn<QStringList>("absent");     // patterns none may match

    // The note the show text appends to a value whose check failed.
    const QString failed = QStringLiteral("  <- check failed: fall-back value");
    QTest::newRow("sample")
        << m_sample
        << QStringList{lineOf("Centrum SMS", "\"48601000310\""),
                       lineOf("Numer użytkownika 1", "\"48601234567\""),
                       lineOf("Numer użytkownika 3", "\"\""),
                       // Input mask 0xF3: every input has its column, wej1 first.
                       "(?m)^ +wej1 +wej2 +wej3 +wej4 +wej5 +wej6 +wej7 +wej8\\n"
                       " +\\[x\\] +\\[x\\] +\\[x\\] +\\[x\\] +\\[ \\] +\\[ \\] +\\[x\\] +\\[x\\]$",
                       lineOf("wyjście nr 1", "TAK"),
                       lineOf("sekund", "\"30\""),
                       lineOf("Informacja czasowa", "[x]"),
                       lineOf("dni", "\"7\""),
                       lineOf("U2", "[x]  [ ]  [ ]  [ ]  [ ]  [ ]  [ ]  [ ]  [x] [ ]"),
                       lineOf("Nagłówek komunikatu", "\"DOM: \""),
                       lineOf("6+", "\"Czujnik dymu - pozar w kotlowni!\""),
                       lineOf("Wysyłanie wiadomości testowej ", "[x]"),
                       lineOf("Index użytkownika  (1...4)", "\"1\"")}
        << QStringList{"check failed"};

    QByteArray image = m_sample;
    flip(image, 59);    // user 2's check byte
    flip(image, 352);   // an entry of user 3's SMS row
    // The summary names the failing fields by their JSON paths, counting from 0: user 2 is
    // userNumbers[1], and user 3's SMS row is smsMasks[2].
    QTest::newRow("bad checks")
        << image
        << QStringList{lineOf("Numer użytkownika 2", "\"\"" + failed),
                       lineOf("U3", "[x]  [x]  [x]  [x]  [x]  [x]  [x]  [x]  [x] [x]" + failed),
                       lineOf("Numer użytkownika 1", "\"48601234567\""),
                       "(?m)^2 fields failed their check and show the fall-back value: "
                       "userNumbers\\[1\\], smsMasks\\[2\\]$"}
        << QStringList();

    image = m_sample;
    // cp1250::fromUnicode gives the Polish letters the one-byte encoding the image uses.
    putSlot(image, 0, cp1250::fromUnicode(QStringLiteral("Dom Żółć: ")));
    putSlot(image, 3, cp1250::fromUnicode(QStringLiteral("Brama \"wjazdowa\" \\ ")) + "\x1b[2J");
    QTest::newRow("Polish letters, quotes, a terminal escape")
        << image
        << QStringList{lineOf("Nagłówek komunikatu", "\"Dom Żółć: \""),
                       lineOf("1+", "\"Brama \\\"wjazdowa\\\" \\\\ \\x1b[2J\"")}
        << QStringList{"\\x{1b}", "check failed"};

    // An all-0xFF image: 42 fields fail and show their fall-back values. The checkbox "Informuj o
    // stanie konta" shows "[ ]" without the note, which the absent pattern asserts.
    QTest::newRow("blank device")
        << QByteArray(int(ImageSize), char(0xFF))
        << QStringList{lineOf("Definicja dobowego limitu SMS", "\"20\"" + failed),
                       lineOf("0+", "\"Zanik zasilania\"" + failed),
                       lineOf("Informuj o stanie konta", "[ ]"),
                       "(?m)^42 fields failed their check"}
        << QStringList{lineOf("Informuj o stanie konta", "[ ]" + failed)};
}

void CliTest::show()
{
    QFETCH(QByteArray, image);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);

    const Run run = cli({"show", file("t.sbn", image)});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QString());
    // Every pattern must match somewhere in standard output; the failure message prints the
    // pattern and the whole output.
    for (const QString &line : lines)
        QVERIFY2(QRegularExpression(line).match(run.out).hasMatch(), qPrintable(line + "\n" + run.out));
    for (const QString &line : absent)
        QVERIFY2(!QRegularExpression(line).match(run.out).hasMatch(), qPrintable(line));
}

void CliTest::showJson()
{
    QByteArray image = m_sample;
    flip(image, 1743);   // inside alarm message 12's text
    putSlot(image, 0, cp1250::fromUnicode(QStringLiteral("Łódź: ")));
    const Run run = cli({"show", "--json", file("t.sbn", image)});
    QCOMPARE(run.status, 0);
    QJsonParseError error;
    // QJsonDocument::fromJson returns an empty document on a parse error, so the error code is
    // checked rather than trusting the object.
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);

    // Reads a field entry as an object holding its "value" and "valid".
    const auto field = [](const QJsonValue &v) { return v.toObject(); };
    QCOMPARE(field(json["smsCentreNumber"])["value"].toString(), QStringLiteral("48601000310"));
    QCOMPARE(field(json["smsCentreNumber"])["valid"].toBool(), true);
    QCOMPARE(json["userNumbers"].toArray().size(), 4);
    // userNumbers[1] keeps the sample's number; neither change to this image touches it.
    QCOMPARE(field(json["userNumbers"].toArray().at(1))["value"].toString(), QStringLiteral("48509876543"));
    QCOMPARE(field(json["messageHeader"])["value"].toString(), QStringLiteral("Łódź: "));
    QCOMPARE(json["alarmMessages"].toArray().size(), 13);
    // Index 11 is alarm message 12, since the array counts from 0. The flipped byte sets its valid
    // to false.
    const QJsonObject alarm12 = field(json["alarmMessages"].toArray().at(11));
    QCOMPARE(alarm12["valid"].toBool(), false);
    QCOMPARE(alarm12["value"].toString(), QStringLiteral("Aktywacja wejscia nr 7"));
    QCOMPARE(field(json["output1Auto"])["value"].toBool(), true);
    QCOMPARE(field(json["output1Seconds"])["value"].toString(), QStringLiteral("30"));
    QCOMPARE(field(json["testMode"])["value"].toInt(), 1);
    // The byte at offset 160 is read as unsigned, so a mask such as 0xF3 compares as 243 rather
    // than a negative number.
    QCOMPARE(field(json["inputMask"])["value"].toInt(), int(std::uint8_t(m_sample.at(160))));
    const QJsonArray smsMasks = json["smsMasks"].toArray();
    QCOMPARE(smsMasks.size(), 4);
    // smsMasks[1] is ten 0/1 entries, the same row that show prints for U2 as "[x]  [ ] ... [x] [
    // ]".
    QCOMPARE(field(smsMasks.at(1))["value"].toArray(),
             QJsonArray({1, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
    QCOMPARE(json["ringMasks"].toArray().size(), 4);
    // Every field of the record that the windows show, and nothing else (the
    // intervals' own flags are the "valid" of the intervals).
    QStringList keys = json.keys();
    QStringList expected{"smsCentreNumber", "userNumbers", "output1Permanent", "output2Permanent",
                         "output1Auto", "output2Auto", "output1Seconds", "output2Seconds",
                         "dailySmsLimit", "echoOn", "inputMask", "balanceCheckCode", "balanceReportOn",
                         "balanceBySmsOn", "balanceSmsInterval", "balanceByDaysOn", "balanceDayInterval",
                         "testMode", "testUserIndex", "messageHeader", "alarmMessages", "testMessage",
                         "smsMasks", "ringMasks"};
    // Both lists are sorted, so the comparison does not depend on the order of the object's keys.
    keys.sort();
    expected.sort();
    QCOMPARE(keys, expected);
}

// ---- diff ----------------------------------------------------------------------

void CliTest::diff_data()
{
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("lines");

    // Equal files give status 0 and print nothing.
    QTest::newRow("equal") << m_sample << 0 << QStringList{"^$"};

    QByteArray b = m_sample;
    // UserNumber counts from 1 here: UserNumber[3] is shown as user 3, while diffJson's
    // UserNumber[4] is userNumbers[3]. DigitTextCheck is both the area's length and the offset of
    // its check byte.
    putText(b, UserNumber[3], "48700111222", DigitTextCheck, UserNumber[3] + DigitTextCheck);
    putSlot(b, 7, cp1250::fromUnicode(QStringLiteral("Alarm - garaż")));
    // Slot 7 appears as "3+" in the "Definicje wejść" group; the sample holds "Alarm - garaz"
    // there.
    QTest::newRow("settings")
        << b << Different
        << QStringList{"(?m)^Settings that differ +\\S*a\\.sbn +\\S*b\\.sbn$",
                       "(?m)^Definiowanie numerów użytkowników / Numer użytkownika 3 +\"\" +\"48700111222\"$",
                       "(?m)^Definicje wejść / 3\\+ +\"Alarm - garaz\" +\"Alarm - garaż\"$"};

    b = m_sample;
    // Byte 140 and bytes 3000..3002 are never written by the tool. Adjacent bytes are grouped into
    // one range line, and a-side bytes are printed before b-side bytes, FF against 42.
    flip(b, 140);
    for (int i = 3000; i < 3003; ++i)
        b[i] = '\x42';
    QTest::newRow("the device's own bytes")
        << b << Different
        << QStringList{"(?m)^Bytes the tool never writes that differ",
                       "(?m)^  140 \\(1 byte\\): [0-9A-F]{2} \\| [0-9A-F]{2}$",
                       "(?m)^  3000..3002 \\(3 bytes\\): FF FF FF \\| 42 42 42$"};

    b = m_sample;
    b[1829] = '\x07';   // behind alarm message 12's text: no setting reads it
    QTest::newRow("a byte no setting reads")
        << b << Different
        << QStringList{"(?m)^Other bytes that differ, no setting changed with them",
                       "(?m)^  1829 \\(1 byte\\): 00 \\| 07$"};

    b = m_sample;
    // User 2's check byte: side b shows the fall-back "" for user 2's number.
    flip(b, 59);
    QTest::newRow("a check that fails on one side")
        << b << Different
        << QStringList{"(?m)^Definiowanie numerów użytkowników / Numer użytkownika 2 +\"48509876543\" +"
                       "\"\" \\(fall-back\\)$"};

    b = m_sample;
    flip(b, DailySmsLimit + ShortTextCheck);   // its fall-back is the sample's own "20"
    QTest::newRow("a check that fails on one side, the same text shown")
        << b << Different
        << QStringList{"(?m)^Definiowanie pozostałych parametrów / Definicja dobowego limitu SMS +\"20\" +\"20\""};
}

void CliTest::diff()
{
    QFETCH(QByteArray, second);
    QFETCH(int, status);
    QFETCH(QStringList, lines);

    // a.sbn is always the sample and b.sbn the row's image; diff exits with Different when they
    // differ.
    const Run run = cli({"diff", file("a.sbn", m_sample), file("b.sbn", second)});
    QCOMPARE(run.status, status);
    QCOMPARE(run.err, QString());
    for (const QString &line : lines)
        QVERIFY2(QRegularExpression(line).match(run.out).hasMatch(), qPrintable(line + "\n" + run.out));
}

void CliTest::diffJson()
{
    QByteArray b = m_sample;
    // UserNumber[4] is reported under the path userNumbers[3].
    putText(b, UserNumber[4], "48700111222", DigitTextCheck, UserNumber[4] + DigitTextCheck);
    // Byte 4000 is 0xFF in the sample. It is reported as a one-byte range with first and last both
    // 4000, and values 255 on side a and 0 on side b.
    b[4000] = '\0';
    const Run run = cli({"diff", "--json", file("a.sbn", m_sample), file("b.sbn", b)});
    QCOMPARE(run.status, Different);
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
    QCOMPARE(json["equal"].toBool(), false);
    const QJsonArray settings = json["settings"].toArray();
    QCOMPARE(settings.size(), 1);
    QCOMPARE(settings.at(0)["field"].toString(), QStringLiteral("userNumbers[3]"));
    QCOMPARE(settings.at(0)["a"]["value"].toString(), QString());
    QCOMPARE(settings.at(0)["b"]["value"].toString(), QStringLiteral("48700111222"));
    QCOMPARE(json["neverWrittenBytes"].toArray(),
             QJsonArray({QJsonObject{{"first", 4000}, {"last", 4000}, {"a", QJsonArray{255}}, {"b", QJsonArray{0}}}}));

    // A file that is not there: diff(1)'s trouble status, also with --json.
    const Run missing = cli({"diff", "--json", file("a.sbn", m_sample), m_files->filePath("none.sbn")});
    // Status 2 marks trouble rather than a difference, as diff(1) does.
    QCOMPARE(missing.status, BadArguments);
    QVERIFY2(missing.err.contains("cannot read"), qPrintable(missing.err));
    QCOMPARE(missing.out, QString());
}

// ---- files refused -----------------------------------------------------------

void CliTest::filesRefusedBeforeThePortOpens_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("bytes");     // empty: no file at all
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");

    // These two flips make smsCentreNumber and alarmMessages[4] fail their checks, as the expected
    // messages name.
    QByteArray damaged = m_sample;
    flip(damaged, 19);
    flip(damaged, 1125);
    QTest::newRow("write: checks fail")
        << "write" << damaged << QStringList() << BadFile
        << "these fields fail their check .*: smsCentreNumber, alarmMessages\\[4\\]; --force";
    QTest::newRow("write: blank image")
        << "write" << QByteArray(int(ImageSize), char(0xFF)) << QStringList() << BadFile
        << "smsCentreNumber, userNumbers\\[0\\], .*, ringMasks\\[3\\]; --force";
    // The length must be exactly 4096: both 4095 and 4097 bytes are refused with BadFile.
    QTest::newRow("write: short file") << "write" << m_sample.left(4095) << QStringList() << BadFile
                                       << "is 4095 bytes long; a template is exactly 4096 bytes";
    QTest::newRow("write: long file") << "write" << m_sample + "x" << QStringList() << BadFile
                                      << "is 4097 bytes long";
    QTest::newRow("write: missing file") << "write" << QByteArray() << QStringList() << BadFile
                                         << "cannot read .*none\\.sbn";
    // With --force the failed checks only warn. The port is then tried and fails with PortNotOpen,
    // which shows that the file was accepted.
    QTest::newRow("write: forced past its checks to a port that is not there")
        << "write" << damaged << QStringList{"--force"} << PortNotOpen
        << "warning: these fields fail their check: smsCentreNumber, alarmMessages\\[4\\]";
    QTest::newRow("show: long file") << "show" << m_sample + "x" << QStringList() << BadFile
                                     << "is 4097 bytes long";
    QTest::newRow("show: missing file") << "show" << QByteArray() << QStringList() << BadFile
                                        << "cannot read";
    QTest::newRow("read: no folder for the file")
        << "read" << QByteArray() << QStringList{"-o", "/nonexistent/folder/device.sbn"}
        << OutputNotWritten << "the folder /nonexistent/folder does not exist";
}

// Nothing is sent to a device for a file that would not go right: the port
// named does not even exist, so a status 4 would show it was tried.
void CliTest::filesRefusedBeforeThePortOpens()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, extra);
    QFETCH(int, status);
    QFETCH(QString, err);

    // show takes no port. read takes no file argument, only the -o FILE from extra. Empty bytes
    // become the path of none.sbn, which is never written.
    QStringList args{command};
    if (command != QLatin1String("show"))
        args << "--port" << "/nonexistent/ttyUSB9";
    if (command != QLatin1String("read"))
        args << (bytes.isEmpty() ? m_files->filePath("none.sbn") : file("t.sbn", bytes));
    const Run run = cli(args + extra);
    QCOMPARE(run.status, status);
    QVERIFY2(QRegularExpression(err).match(run.err).hasMatch(), qPrintable(run.err));
    // No refusal prints anything on standard output.
    QCOMPARE(run.out, QString());
}

void CliTest::portThatDoesNotOpen()
{
    // A path that does not exist gives PortNotOpen with "no such device" and leaves no output
    // file.
    const Run missing = cli({"read", "--port", "/nonexistent/ttyUSB9", "-o", m_files->filePath("d.sbn")});
    QCOMPARE(missing.status, PortNotOpen);
    QVERIFY2(missing.err.contains("Cannot open /nonexistent/ttyUSB9: no such device"), qPrintable(missing.err));
    QVERIFY(!QFileInfo::exists(m_files->filePath("d.sbn")));

    // A port another program holds.
    startDevice({});
    // The holder keeps m_port open until the function returns, so telmira-cli finds it busy.
    QtSerialPort holder;
    QVERIFY(holder.open(m_port));
    const Run busy = cli({"read", "--port", m_port, "-o", m_files->filePath("d.sbn")});
    QCOMPARE(busy.status, PortNotOpen);
    // The busy message names both the COM name and the link it stands for.
    QVERIFY2(busy.err.contains(QStringLiteral("Cannot open %1 (%2): the port is busy").arg(m_port, m_device->link())),
             qPrintable(busy.err));
    QVERIFY(!QFileInfo::exists(m_files->filePath("d.sbn")));
}

// ---- against the simulator --------------------------------------------------------

void CliTest::readKeepsTheFileAndABackup_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::newRow("clean line") << QStringList();
    // The row name gives the fault --drop 3 causes. The read must still end with status 0 and the
    // same file.
    QTest::newRow("reply of block 2 lost") << QStringList{"--drop", "3"};
}

void CliTest::readKeepsTheFileAndABackup()
{
    QFETCH(QStringList, faults);
    startDevice(QStringList{"--template", qEnvironmentVariable("TELMIRA_SAMPLE")} + faults);
    const QString out = m_files->filePath("device.sbn");
    const Run run = cli({"read", "--port", m_port, "-o", out}, 30000);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out, QStringLiteral("Read the settings of the device on %1 into %2.\n").arg(m_port, out));
    // Standard error carries the prompt to switch the device off and on; standard output carries
    // only the result line.
    QVERIFY(run.err.contains("switch the device off and on"));
    // Not a terminal: one line per block.
    for (int n = 0; n < 4; ++n)
        QVERIFY(run.err.contains(QStringLiteral("Reading: block %1 done (%2 of 4)").arg(n).arg(n + 1)));

    QFile read(out);
    QVERIFY(read.open(QIODevice::ReadOnly));
    // The file read is the sample's first LinkBytes bytes followed by LinkBytes bytes of 0xFF.
    const QByteArray expected = m_sample.left(int(LinkBytes)) + QByteArray(int(LinkBytes), char(0xFF));
    QCOMPARE(read.readAll(), expected);
    // Only device.sbn is in the folder, so no temporary or hidden file is left beside the output.
    QCOMPARE(QDir(m_files->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"device.sbn"});

    const QStringList kept = backups();
    QCOMPARE(kept.size(), 1);
    // The backup's name is its time stamp, written as digits in the pattern yyyy-MM-dd_HH-mm-ss,
    // with .sbn after it.
    QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.sbn$").match(kept.first()).hasMatch(),
             qPrintable(kept.first()));
    QFile backup(m_data.path() + "/telmira/backups/" + kept.first());
    QVERIFY(backup.open(QIODevice::ReadOnly));
    QCOMPARE(backup.readAll(), expected);
    // The program tells the full path of the backup on standard error.
    QVERIFY(run.err.contains("backup saved as " + backup.fileName()));
}

void CliTest::writeAndVerify_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<bool>("verify");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");

    // --corrupt 2 damages an acknowledgement; without --verify the write still ends with 0.
    QTest::newRow("acknowledgement of block 1 damaged")
        << QStringList{"--corrupt", "2"} << false << 0 << QString();
    QTest::newRow("verified") << QStringList() << true << 0 << QString();
    // The expected numbers fit blocks of 512 bytes: block 1, offset 256, is 1*512+256 = 768, and
    // the block 3 row's 1792 is 3*512+256.
    QTest::newRow("device stores block 1 wrong")
        << QStringList{"--mangle-store", "2"} << true << VerifyMismatch
        << "verify failed: byte 768 \\(block 1, offset 256\\) is 0x[0-9a-f]{2} on the device but 0x[0-9a-f]{2} in ";
    QTest::newRow("device stores block 3 wrong")
        << QStringList{"--mangle-store", "4"} << true << VerifyMismatch << "\\b1792\\b";
}

void CliTest::writeAndVerify()
{
    QFETCH(QStringList, faults);
    QFETCH(bool, verify);
    QFETCH(int, status);
    QFETCH(QString, err);

    const QString saved = m_files->filePath("device-after.sbn");
    // --save makes the simulator write what it holds to saved when it stops.
    startDevice(QStringList{"--save", saved} + faults);   // a blank device
    const QString path = file("sample.sbn", m_sample);
    QStringList args{"write", "--port", m_port, path};
    if (verify)
        args << "--verify";
    const Run run = cli(args, 40000);
    QCOMPARE(run.status, status);
    if (status == 0) {
        QCOMPARE(run.out, verify ? QStringLiteral("Wrote %1 to the device on %2 and verified it.\n").arg(path, m_port)
                                 : QStringLiteral("Wrote %1 to the device on %2.\n").arg(path, m_port));
    } else {
        QVERIFY2(QRegularExpression(err).match(run.err).hasMatch(), qPrintable(run.err));
        QCOMPARE(run.out, QString());
    }
    // It waits up to 2 s for the simulator to log "block 3 written" exactly once, in every row,
    // including the rows whose verify fails.
    QTRY_COMPARE_WITH_TIMEOUT(m_device->count("block 3 written"), 1, 2000);
    // The read-back is a read like any other: it is kept.
    QCOMPARE(backups().size(), verify ? 1 : 0);

    QVERIFY(m_device->stop());
    QFile device(saved);
    QVERIFY(device.open(QIODevice::ReadOnly));
    // The device holds the sample's first LinkBytes bytes exactly when the run succeeded; a
    // mismatch row must leave them different.
    const QByteArray held = device.readAll().left(int(LinkBytes));
    QCOMPARE(held == m_sample.left(int(LinkBytes)), status == 0);
}

// A device that answers every request, each answer after the next poll: the
// request the tool repeats there is answered too, and that answer comes in
// while the next block is asked for.
void CliTest::deviceAnsweringLateAndTwice()
{
    // The same lateness is given to both devices of this test.
    const QStringList late{"--late-all", "1500"};
    const QByteArray expected = m_sample.left(int(LinkBytes)) + QByteArray(int(LinkBytes), char(0xFF));

    startDevice(QStringList{"--template", qEnvironmentVariable("TELMIRA_SAMPLE")} + late);
    const QString out = m_files->filePath("device.sbn");
    const Run read = cli({"read", "--port", m_port, "-o", out}, 40000);
    QVERIFY2(read.status == 0, qPrintable(read.err));
    QFile readFile(out);
    QVERIFY(readFile.open(QIODevice::ReadOnly));
    QCOMPARE(readFile.readAll(), expected);
    const QStringList kept = backups();
    QCOMPARE(kept.size(), 1);
    QFile backup(m_data.path() + "/telmira/backups/" + kept.first());
    QVERIFY(backup.open(QIODevice::ReadOnly));
    QCOMPARE(backup.readAll(), expected);
    // The device did answer the repeated request.
    QTRY_COMPARE_WITH_TIMEOUT(m_device->count("read request for block 1: reply"), 2, 2000);

    const QString saved = m_files->filePath("device-after.sbn");
    // Assigning a new SimulatorProcess destroys the one from the read, and the new device gets the
    // next COM name.
    startDevice(QStringList{"--save", saved} + late);   // a blank device
    const QString path = file("sample.sbn", m_sample);
    // 60 s allows for a write and a read-back with every answer late.
    const Run write = cli({"write", "--port", m_port, path, "--verify"}, 60000);
    QVERIFY2(write.status == 0, qPrintable(write.err));
    QCOMPARE(write.out, QStringLiteral("Wrote %1 to the device on %2 and verified it.\n").arg(path, m_port));
    QVERIFY(m_device->stop());
    QFile device(saved);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QCOMPARE(device.readAll().left(int(LinkBytes)), m_sample.left(int(LinkBytes)));
}

// Another program holds the device behind the COMn link through the
// device's own path: the port is busy, and the other program's exclusive
// flag stays as it was.
void CliTest::portHeldThroughItsDevice()
{
    startDevice({});
    // canonicalFilePath resolves the COMn link to the pseudo-terminal itself, so the holder opens
    // the device without going through the link.
    const QString device = QFileInfo(m_device->link()).canonicalFilePath();
    const QString out = m_files->filePath("d.sbn");
    const QString busyText = QStringLiteral("Cannot open %1 (%2): the port is busy").arg(m_port, m_device->link());
    {
        QtSerialPort holder;
        QVERIFY(holder.open(device));
        const Run busy = cli({"read", "--port", m_port, "-o", out});
        QCOMPARE(busy.status, PortNotOpen);
        QVERIFY2(busy.err.contains(busyText), qPrintable(busy.err));
    }
#if defined(TIOCEXCL) && defined(TIOCGEXCL)
    // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal, and
    // O_NONBLOCK keeps open from waiting. TIOCEXCL then makes further opens fail with EBUSY,
    // except for root.
    const int other = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY(other >= 0);
    QCOMPARE(::ioctl(other, TIOCEXCL), 0);
    const Run busy = cli({"read", "--port", m_port, "-o", out});
    // The flag is read back after telmira-cli gave up. 1 means the program left the other holder's
    // exclusive mode as it was.
    int exclusive = -1;
    QCOMPARE(::ioctl(other, TIOCGEXCL, &exclusive), 0);
    ::close(other);
    QCOMPARE(busy.status, PortNotOpen);
    QVERIFY2(busy.err.contains(busyText), qPrintable(busy.err));
    QCOMPARE(exclusive, 1);
#endif
    // No output file is left after either busy run.
    QVERIFY(!QFileInfo::exists(out));
}

void CliTest::silentDevice_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");

    // --silent-after lets the simulator answer that many frames and then go quiet.
    QTest::newRow("read: quiet after the hello") << "read" << QStringList{"--silent-after", "1"} << TimedOut
                                                 << "the read timed out: the device stopped answering";
    QTest::newRow("write: quiet after block 0") << "write" << QStringList{"--silent-after", "2"} << TimedOut
                                                << "the write timed out.*\\n.*partly written configuration";
    // The same fault as the first row, but the test sends a frame first so that the one frame
    // allowed is used before telmira-cli connects.
    QTest::newRow("never a hello") << "read" << QStringList{"--silent-after", "1"} << NoHello
                                   << "no hello from the device on COM\\d+ within 18 s";
}

void CliTest::silentDevice()
{
    QFETCH(QString, command);
    QFETCH(QStringList, faults);
    QFETCH(int, status);
    QFETCH(QString, err);

    startDevice(faults);
    if (status == NoHello) {
        // The device already took its one frame: it stays quiet, hello included.
        QtSerialPort earlier;
        QVERIFY(earlier.open(m_port));
        // One frame from another opener uses up the single frame the simulator answers.
        earlier.write(QByteArray::fromHex("AA0101"));
        // Waits for the simulator to log that it went silent, then closes the port so telmira-cli
        // can open it.
        QTRY_COMPARE_WITH_TIMEOUT(m_device->count("silent from now on"), 1, 5000);
        earlier.close();
    }
    QStringList args{command, "--port", m_port};
    if (command == QLatin1String("read"))
        args << "-o" << m_files->filePath("device.sbn");
    else
        args << file("sample.sbn", m_sample);
    const Run run = cli(args, 40000);
    QCOMPARE(run.status, status);
    QVERIFY2(QRegularExpression(err).match(run.err).hasMatch(), qPrintable(run.err));
    // None of these failures may leave an output file or a backup.
    QVERIFY(!QFileInfo::exists(m_files->filePath("device.sbn")));
    QVERIFY(backups().isEmpty());
}

void CliTest::interruptedReadLeavesNoFile()
{
#ifndef Q_OS_UNIX
    QSKIP("sends SIGINT");
#else
    // --late 400 slows the answers, so the signal arrives while the read is under way.
    startDevice({"--template", qEnvironmentVariable("TELMIRA_SAMPLE"), "--late", "400"});
    QProcess process;
    process.start(m_cli, {"read", "--port", m_port, "-o", m_files->filePath("device.sbn")});
    QVERIFY(process.waitForStarted());
    // Well into the read: connected, some blocks in.
    QTRY_COMPARE_WITH_TIMEOUT(m_device->count("read request for block 1"), 1, 10000);
    ::kill(pid_t(process.processId()), SIGINT);
    // NormalExit with status 130 shows that the program caught SIGINT and exited itself; being
    // ended by the signal would give CrashExit.
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), Interrupted);
    QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains("interrupted during the read"));
    // Not even a partial or temporary file is left in the folder.
    QCOMPARE(QDir(m_files->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(backups().isEmpty());
#endif
}

// A transfer cut short ends with the status of what cut it, never with a
// result on standard output; a read-back cut short is not compared.
void CliTest::transferEndsWithItsOwnStatus_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QString>("signalAfter");   // the simulator's line to wait for
    QTest::addColumn<int>("signalNumber");      // 0: none
    QTest::addColumn<int>("status");

    // Each signal is sent once the simulator has logged the line in signalAfter.
    QTest::newRow("read, SIGTERM") << QStringList{"read"} << QStringList() << "read request for block 1"
                                   << int(SIGTERM) << Terminated;
    QTest::newRow("write, SIGTERM") << QStringList{"write"} << QStringList() << "block 1 written"
                                    << int(SIGTERM) << Terminated;
    QTest::newRow("verify: read-back interrupted")
        << QStringList{"write", "--verify"} << QStringList() << "read request for block 1" << int(SIGINT)
        << Interrupted;
    // The hello answer, four blocks, two read requests: then nothing.
    QTest::newRow("verify: device falls silent in the read-back")
        << QStringList{"write", "--verify"} << QStringList{"--silent-after", "7"} << QString() << 0
        << TimedOut;
}

void CliTest::transferEndsWithItsOwnStatus()
{
    QFETCH(QStringList, command);
    QFETCH(QStringList, faults);
    QFETCH(QString, signalAfter);
    QFETCH(int, signalNumber);
    QFETCH(int, status);
#ifndef Q_OS_UNIX
    QSKIP("sends signals");
#else
    startDevice(faults);
    const QString out = m_files->filePath("device.sbn");
    QStringList args = command + QStringList{"--port", m_port};
    // read gets "-o out"; write and write --verify get a copy of the sample.
    args += command.constFirst() == QLatin1String("read") ? QStringList{"-o", out}
                                                         : QStringList{file("sample.sbn", m_sample)};
    QProcess process;
    process.start(m_cli, args);
    QVERIFY(process.waitForStarted());
    // The signal waits until the simulator shows the transfer is under way, up to 15 s.
    if (signalNumber != 0) {
        QTRY_COMPARE_WITH_TIMEOUT(m_device->count(signalAfter), 1, 15000);
        ::kill(pid_t(process.processId()), signalNumber);
    }
    QVERIFY(process.waitForFinished(40000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);
    // Standard output stays empty: an interrupted or timed-out transfer prints no result.
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QVERIFY(!QFileInfo::exists(out));
    QVERIFY(backups().isEmpty());
#endif
}

// The output's folder goes away while the device is read: every check made
// before the port opened passed, and the save itself fails.
void CliTest::readWhoseFileCannotBeWritten()
{
    startDevice({"--template", qEnvironmentVariable("TELMIRA_SAMPLE")});
    // The output goes into a subfolder that is removed while the read is under way.
    QDir folder(m_files->filePath("out"));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const QString out = folder.filePath("device.sbn");
    QProcess process;
    process.start(m_cli, {"read", "--port", m_port, "-o", out});
    QVERIFY(process.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(m_device->count("read request for block 1"), 1, 15000);
    // Removed after block 1 was requested, long after every check of the output made before the
    // port opened.
    QVERIFY(folder.removeRecursively());

    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), OutputNotWritten);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    // The program does not recreate the folder when its save fails.
    QVERIFY(!QFileInfo::exists(folder.path()));
    // What was read is not lost.
    QCOMPARE(backups().size(), 1);
}

// ---- mended after review from outside ---------------------------------------------

void CliTest::portNames_data()
{
    QTest::addColumn<QStringList>("args");   // "read --port ..." follows: -o d.sbn
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");        // a pattern stderr must match
    QTest::addColumn<QString>("absent");     // a pattern it must not match

    // The absent pattern "com7" is case-sensitive: the message must show only the COM7 form.
    QTest::newRow("com7 in lower case") << QStringList{"com7"} << PortNotOpen << "Cannot open COM7 \\(" << "com7";
    // "^$x" can never match, since nothing can follow the end, so these rows assert nothing
    // absent.
    QTest::newRow("Com16") << QStringList{"Com16"} << PortNotOpen << "Cannot open COM16 \\(" << "^$x";
    // Any COM number may be a port; one that is nowhere is a missing port.
    QTest::newRow("COM17 is nowhere") << QStringList{"COM17"} << PortNotOpen
                                      << "^telmira-cli read: Cannot open COM17 \\(.*/COM17\\): no such device"
                                      << "^$x";
    QTest::newRow("COM0 is no port name") << QStringList{"COM0"} << BadArguments
                                          << "^telmira-cli read: \"COM0\" is no port name: a port is COMn"
                                          << "^$x";
    QTest::newRow("a device path") << QStringList{"/nonexistent/ttyUSB9"} << PortNotOpen
                                   << "Cannot open /nonexistent/ttyUSB9: no such device" << "^$x";
    // Nobody is asked to switch the device off and on for a port that failed.
    QTest::newRow("no prompt before a port that did not open")
        << QStringList{"COM9"} << PortNotOpen << "Cannot open COM9" << "switch the device|hello";
}

void CliTest::portNames()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, err);
    QFETCH(QString, absent);

    const QString out = m_files->filePath("d.sbn");
    const Run run = cli(QStringList{"read", "--port"} + args + QStringList{"-o", out});
    QCOMPARE(run.status, status);
    QVERIFY2(QRegularExpression(err).match(run.err).hasMatch(), qPrintable(run.err));
    QVERIFY2(!QRegularExpression(absent).match(run.err).hasMatch(), qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(out));
}

// A field named in a message is the same path as in the JSON: both count
// from 0, so userNumbers[1] is user 2 everywhere.
void CliTest::fieldNamesCountFromZero()
{
    QByteArray image = m_sample;
    flip(image, 59);   // user 2's check byte
    const QString path = file("t.sbn", image);

    const Run checked = cli({"check", path});
    // check exits with 1 when a field fails, and its line ends with the failing field's path.
    QCOMPARE(checked.status, 1);
    QVERIFY2(checked.out.endsWith(": userNumbers[1]\n"), qPrintable(checked.out));

    const Run json = cli({"show", "--json", path});
    QCOMPARE(json.status, 0);
    const QJsonArray users = QJsonDocument::fromJson(json.out.toUtf8()).object()["userNumbers"].toArray();
    // Only users.at(1) is invalid, the same index the check message names.
    QCOMPARE(users.at(1)["valid"].toBool(), false);
    QCOMPARE(users.at(0)["valid"].toBool(), true);
    QCOMPARE(users.at(2)["valid"].toBool(), true);

    // write refuses the file with BadFile before the port, which does not exist, is tried.
    const Run refused = cli({"write", "--port", "/nonexistent/ttyUSB9", path});
    QCOMPARE(refused.status, BadFile);
    QVERIFY2(refused.err.contains("would get their fall-back values: userNumbers[1]; --force"),
             qPrintable(refused.err));
}

void CliTest::check_data()
{
    QTest::addColumn<QByteArray>("bytes");   // empty: no file at all
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QByteArray damaged = m_sample;
    flip(damaged, 19);
    flip(damaged, 1125);
    // "\\S+t\\.sbn" matches the full path of the file, which check prints before its verdict.
    QTest::newRow("every field passes") << m_sample << 0 << "^\\S+t\\.sbn: every field passes its check\\n$" << "^$";
    QTest::newRow("two fields fail")
        << damaged << 1
        << "^\\S+t\\.sbn: 2 fields fail their check and would get their fall-back values: smsCentreNumber, "
           "alarmMessages\\[4\\]\\n$"
        << "^$";
    // Only byte 19 is changed here, so one field fails and the message uses the singular form.
    QTest::newRow("one field fails") << QByteArray(m_sample).replace(19, 1, "\x01") << 1
                                     << "1 field fails its check and would get its fall-back value: smsCentreNumber\\n$"
                                     << "^$";
    QTest::newRow("blank device") << QByteArray(int(ImageSize), char(0xFF)) << 1 << "^\\S+: 42 fields fail" << "^$";
    // A file of the wrong length is BadFile, with nothing on standard output.
    QTest::newRow("short file") << m_sample.left(100) << BadFile << "^$"
                                << "^telmira-cli check: \\S+ is 100 bytes long; a template is exactly 4096 bytes\\n$";
    QTest::newRow("missing file") << QByteArray() << BadFile << "^$" << "cannot read \\S+none\\.sbn";
}

void CliTest::check()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    const Run run = cli({"check", bytes.isEmpty() ? m_files->filePath("none.sbn") : file("t.sbn", bytes)});
    QCOMPARE(run.status, status);
    QVERIFY2(QRegularExpression(out).match(run.out).hasMatch(), qPrintable(run.out));
    QVERIFY2(QRegularExpression(err).match(run.err).hasMatch(), qPrintable(run.err));
}

void CliTest::templatesThroughPipes_data()
{
    QTest::addColumn<QStringList>("args");   // FILE stands for a copy of the sample
    QTest::addColumn<QByteArray>("input");   // sent through a pipe
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("show -") << QStringList{"show", "-"} << m_sample << 0
                            << lineOf("Centrum SMS", "\"48601000310\"") << "^$";
    QTest::newRow("show /dev/stdin") << QStringList{"show", "/dev/stdin"} << m_sample << 0
                                     << lineOf("Numer użytkownika 1", "\"48601234567\"") << "^$";
    QTest::newRow("check -") << QStringList{"check", "-"} << m_sample << 0
                             << "^standard input: every field passes its check\\n$" << "^$";
    QTest::newRow("diff - FILE, equal") << QStringList{"diff", "-", "FILE"} << m_sample << 0 << "^$" << "^$";
    // Byte 3000 lies among the bytes the tool never writes. The section header names both sides,
    // with standard input shown as "standard input".
    QTest::newRow("diff FILE -, different")
        << QStringList{"diff", "FILE", "-"} << QByteArray(m_sample).replace(3000, 1, "B") << Different
        << "never writes that differ \\(\\S+sample\\.sbn \\| standard input\\)" << "^$";
    // Naming standard input twice is refused, because it can be read only once.
    QTest::newRow("diff - -") << QStringList{"diff", "-", "-"} << m_sample << BadArguments << "^$"
                              << "standard input can be read only once";
    // A doubled sample: the message says "more than 4096 bytes" rather than giving an exact
    // length.
    QTest::newRow("more than 4096 bytes") << QStringList{"show", "-"} << m_sample + m_sample << BadFile << "^$"
                                          << "^telmira-cli show: standard input holds more than 4096 bytes; "
                                             "a template is exactly 4096 bytes\\n$";
    // /dev/stdin is named as itself, with its exact length of 100 bytes.
    QTest::newRow("100 bytes") << QStringList{"show", "/dev/stdin"} << m_sample.left(100) << BadFile << "^$"
                               << "/dev/stdin is 100 bytes long";
    // PortNotOpen shows that the template from standard input passed and the port was tried.
    QTest::newRow("write -: the file is taken, the port tried")
        << QStringList{"write", "--port", "/nonexistent/ttyUSB9", "-"} << m_sample << PortNotOpen << "^$"
        << "Cannot open /nonexistent/ttyUSB9";
    // A short template from standard input is refused with BadFile; with --force it becomes a
    // warning and the port is tried.
    QTest::newRow("write -, short and forced")
        << QStringList{"write", "--force", "--port", "/nonexistent/ttyUSB9", "-"} << m_sample.left(4095)
        << PortNotOpen << "^$" << "warning: standard input is 4095 bytes long; a template is exactly 4096 bytes; "
                                  "written all the same \\(--force\\)";
    QTest::newRow("write -, short") << QStringList{"write", "--port", "/nonexistent/ttyUSB9", "-"}
                                    << m_sample.left(4095) << BadFile << "^$"
                                    << "standard input is 4095 bytes long; .*--force writes it all the same";
}

void CliTest::templatesThroughPipes()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    // Only an argument that is exactly "FILE" is replaced with the path of the sample's copy.
    args.replaceInStrings(QRegularExpression("^FILE$"), file("sample.sbn", m_sample));
    QProcess process;
    process.start(m_cli, args);
    QVERIFY(process.waitForStarted());
    // A pipe has no size: the program has to read it to its end.
    process.write(input);
    // Closing the write channel ends the input. Without it, a program reading to the end would
    // wait until the timeout.
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);
    const QString stdOut = QString::fromUtf8(process.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(QRegularExpression(out).match(stdOut).hasMatch(), qPrintable(stdOut));
    QVERIFY2(QRegularExpression(err).match(stdErr).hasMatch(), qPrintable(stdErr));
}

void CliTest::outputRefusedBeforeThePortOpens_data()
{
    QTest::addColumn<QString>("output");   // made by the test
    QTest::addColumn<QString>("err");

    // /dev/null exists already; for the other rows, output is a key that tells the test what to
    // make.
    QTest::newRow("/dev/null") << "/dev/null"
                               << "cannot write /dev/null: it is not a regular file but a device, a pipe or a socket";
    QTest::newRow("a FIFO") << "fifo" << "cannot write \\S+/fifo: it is not a regular file";
    // The message must end with the system's error text and a newline, and nothing else.
    QTest::newRow("a read-only file") << "read-only file" << "cannot write \\S+/read-only\\.sbn: Permission denied\\n$";
    QTest::newRow("a read-only folder") << "read-only folder"
                                        << "cannot write \\S+/locked/d\\.sbn: the folder \\S+/locked takes no new "
                                           "file: Permission denied\\n$";
}

// The device is read (and switched off and on) only when its settings can
// be kept: the port named does not exist, so a status 4 would show that it
// was tried. Permissions are a normal user's: root passes every one.
void CliTest::outputRefusedBeforeThePortOpens()
{
#ifndef Q_OS_LINUX
    QSKIP("FIFOs and another user are Linux's");
#else
    QFETCH(QString, output);
    QFETCH(QString, err);

    QString path = output;
    // The temporary folder is opened to everyone, so that user 65534 can reach the FIFO, the files
    // and the program's copy when the test runs as root.
    QVERIFY(::chmod(QFile::encodeName(m_files->path()).constData(), 0777) == 0);
    if (output == QLatin1String("fifo")) {
        path = m_files->filePath("fifo");
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0666) == 0);
    } else if (output == QLatin1String("read-only file")) {
        path = file("read-only.sbn", m_sample);
        // Read-only permission bits: the program's trial write must fail with Permission denied.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    } else if (output == QLatin1String("read-only folder")) {
        QVERIFY(QDir(m_files->path()).mkdir("locked"));
        // 0555 lets the folder be entered and listed but takes no new file.
        QVERIFY(::chmod(QFile::encodeName(m_files->filePath("locked")).constData(), 0555) == 0);
        path = m_files->filePath("locked/d.sbn");
    }

    QProcess process;
    // Root passes every permission check, so as root the program runs as user and group 65534.
    if (::geteuid() == 0) {
        // Root runs it as nobody, from a copy nobody can reach wherever the
        // build folder is.
        const QString copy = m_files->filePath("telmira-cli");
        // The copy lies in m_files, which the chmod above made reachable.
        QVERIFY(QFile::copy(m_cli, copy));
        process.setProgram(copy);
        // The modifier runs in the child before exec. setgroups and setgid come before setuid,
        // because after setuid the process may no longer change them. Any failure exits with 99,
        // which fails the status comparison.
        process.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
        });
    }
    // The port does not exist, so PortNotOpen would show that the device was tried before the
    // output was checked.
    const Run run = cliIn(process, {"read", "--port", "/nonexistent/ttyUSB9", "-o", path});
    QCOMPARE(run.status, OutputNotWritten);
    QVERIFY2(QRegularExpression(err).match(run.err).hasMatch(), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    // Nothing left behind by the trial write.
    if (output == QLatin1String("read-only file"))
        QVERIFY(QDir(m_files->path()).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^\\.")).isEmpty());
#endif
}

// The port box's tooltips, as lines of text.
void CliTest::ports()
{
    // An empty regular file gives the COM3 link a target that exists.
    const QString adapter = file("adapter", QByteArray());
    QVERIFY(QDir().mkpath(portLinkFolder()));
    const QString link = portLinkFolder() + QStringLiteral("/COM3");
    QFile::remove(link);
    QVERIFY(QFile::link(adapter, link));

    const Run run = cli({"ports"});
    // The link is present while telmira-cli runs and again while extraPortNames() and
    // describePorts() compute the expected text, and is removed after each.
    QFile::remove(link);
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QString());
    QStringList names;
    for (int n = 1; n <= 16; ++n)
        names.append(QStringLiteral("COM%1").arg(n));
    QFile::link(adapter, link);
    // The ports none of the sixteen reaches come after them.
    names += extraPortNames();
    qsizetype width = 0;
    for (const QString &name : std::as_const(names))
        width = qMax(width, name.size());
    const QStringList texts = describePorts(names);
    QFile::remove(link);
    QString expected;
    for (int i = 0; i < names.size(); ++i)
        expected += names.at(i).leftJustified(width) + "  " + texts.at(i) + "\n";
    QCOMPARE(run.out, expected);
    // The widest of COM1..COM16 is five characters, so "COM3" is padded to "COM3 " and followed by
    // two blanks, hence the three blanks in the pattern.
    QVERIFY2(run.out.contains(QStringLiteral("COM3   %1 (dowiązanie %2)").arg(QFileInfo(adapter).canonicalFilePath(), link)),
             qPrintable(run.out));
}

void CliTest::bashCompletion_data()
{
    QTest::addColumn<QStringList>("words");   // after telmira-cli; the last is being typed
    QTest::addColumn<QStringList>("replies");

    // An empty word offers every command and the global options; the list is sorted to match the
    // sorted replies.
    QTest::newRow("commands") << QStringList{""}
                              << QStringList{"--help", "--quiet", "--version", "build", "check", "diff", "find",
                                             "help", "ports", "read", "set", "sheet", "show", "write"};
    QTest::newRow("a command begun") << QStringList{"ch"} << QStringList{"check"};
    QTest::newRow("options of find") << QStringList{"find", "--"} << QStringList{"--help", "--quiet", "--wait"};
    // "A" gives "auto", so port completion ignores case for that word too.
    QTest::newRow("the port found by its hello") << QStringList{"write", "--port", "A"} << QStringList{"auto"};
    // "com1" gives COM1 and COM10..COM16, all in upper case.
    QTest::newRow("COM names in any case")
        << QStringList{"read", "--port", "com1"}
        << QStringList{"COM1", "COM10", "COM11", "COM12", "COM13", "COM14", "COM15", "COM16"};
    // --port is given already, as -p.
    QTest::newRow("options of write") << QStringList{"write", "-p", "COM1", "--"}
                                      << QStringList{"--force", "--help", "--quiet", "--verify"};
    // notes.txt is not offered: only .sbn templates and folders are.
    QTest::newRow("templates and folders") << QStringList{"show", ""} << QStringList{"a.sbn", "sub"};
    QTest::newRow("the output of read") << QStringList{"read", "--port", "COM1", "-o", ""}
                                        << QStringList{"a.sbn", "sub"};
    QTest::newRow("help COMMAND") << QStringList{"help", "p"} << QStringList{"ports"};
    QTest::newRow("options of build") << QStringList{"build", "a.json", "--"}
                                      << QStringList{"--base", "--help", "--output"};
    QTest::newRow("the base of build") << QStringList{"build", "a.json", "--base", ""}
                                       << QStringList{"a.sbn", "sub"};
    QTest::newRow("the template of set") << QStringList{"set", ""} << QStringList{"a.sbn", "sub"};
    // set offers field paths ending in "=", here the four users counted from 0.
    QTest::newRow("settings of set") << QStringList{"set", "a.sbn", "echoOn=false", "user"}
                                     << QStringList{"userNumbers[0]=", "userNumbers[1]=", "userNumbers[2]=",
                                                    "userNumbers[3]="};
    // An option given is not offered again: Tab after "ports --help" adds nothing.
    QTest::newRow("ports") << QStringList{"ports", ""} << QStringList{"--help"};
    QTest::newRow("ports --help") << QStringList{"ports", "--help", ""} << QStringList();
    QTest::newRow("read, its options given") << QStringList{"read", "-p", "COM1", "--output", "a.sbn", ""}
                                             << QStringList{"--help", "--quiet"};
    QTest::newRow("options of sheet") << QStringList{"sheet", "a.sbn", "--"} << QStringList{"--help", "--output"};
    // PDFs and folders, not templates.
    QTest::newRow("the output of sheet") << QStringList{"sheet", "a.sbn", "-o", ""} << QStringList{"sub"};
}

void CliTest::bashCompletion()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, replies);

    const QString script = QFINDTESTDATA("../cli/telmira-cli.bash");
    QVERIFY2(!script.isEmpty(), "cli/telmira-cli.bash not found");
    const QString bash = QStandardPaths::findExecutable("bash");
    if (bash.isEmpty())
        QSKIP("no bash here");
    // a.sbn, notes.txt and the folder sub are what file completion can see.
    file("a.sbn", m_sample);
    file("notes.txt", "x");
    QVERIFY(QDir(m_files->path()).mkdir("sub"));

    QProcess process;
    // Completion of file names works from the working folder, here m_files.
    process.setWorkingDirectory(m_files->path());
    process.start(bash, QStringList{"-c",
                                    "source \"$1\"; shift; COMP_WORDS=(telmira-cli \"$@\"); "
                                    "COMP_CWORD=$#; _telmira_cli; printf '%s\\n' \"${COMPREPLY[@]}\"",
                                    "bash", script} + words);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
    QStringList got = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    got.sort();
    QCOMPARE(got, replies);
}

// The package carries what the build installs.
void CliTest::completionIsInstalled()
{
#ifndef Q_OS_LINUX
    QSKIP("bash completion is installed on Linux");
#else
    const QString cmake = QStandardPaths::findExecutable("cmake");
    if (cmake.isEmpty())
        QSKIP("no cmake here");
    // The build folder is taken as the parent of the folder holding telmira-cli.
    const QString build = QFileInfo(QFileInfo(m_cli).absolutePath()).absolutePath();
    QProcess install;
    // Installing under m_files/usr touches nothing outside the temporary folder.
    install.start(cmake, {"--install", build, "--prefix", m_files->filePath("usr")});
    QVERIFY(install.waitForFinished(60000));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
    QFile installed(m_files->filePath("usr/share/bash-completion/completions/telmira-cli"));
    QVERIFY(installed.open(QIODevice::ReadOnly));
    QFile source(QFINDTESTDATA("../cli/telmira-cli.bash"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    // The installed completion file must be byte for byte the script in the source tree.
    QCOMPARE(installed.readAll(), source.readAll());
#endif
}

void CliTest::countdownWhileWaitingForTheHello_data()
{
    QTest::addColumn<bool>("terminal");
    QTest::newRow("on a terminal") << true;
    QTest::newRow("in a log") << false;
}

// A port on which no hello ever comes: a pseudo-terminal nobody answers on.
void CliTest::countdownWhileWaitingForTheHello()
{
#ifndef Q_OS_LINUX
    QSKIP("needs pseudo-terminals");
#else
    QFETCH(bool, terminal);

    // Opens a pseudo-terminal master without blocking. If granting or unlocking fails, it closes
    // the master and returns -1.
    const auto openPty = []() {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master >= 0 && (::grantpt(master) != 0 || ::unlockpt(master) != 0)) {
            ::close(master);
            return -1;
        }
        return master;
    };
    const int device = openPty();
    QVERIFY(device >= 0);
    // The port is the slave side. The test never writes to the master, so no hello ever comes.
    const QString port = QString::fromLocal8Bit(::ptsname(device));
    // A second pseudo-terminal serves as the program's standard error on a terminal; the test
    // reads what is drawn there from its master.
    const int screen = terminal ? openPty() : -1;
    int screenSide = -1;
    if (terminal) {
        QVERIFY(screen >= 0);
        screenSide = ::open(::ptsname(screen), O_RDWR | O_NOCTTY);
        QVERIFY(screenSide >= 0);
    }

    QProcess process;
    // dup2 runs in the child before exec, making standard error the terminal. screenSide is
    // captured by value.
    process.setChildProcessModifier([screenSide] {
        if (screenSide >= 0)
            ::dup2(screenSide, STDERR_FILENO);
    });
    process.start(m_cli, {"read", "--port", port, "-o", m_files->filePath("d.sbn")});
    QVERIFY(process.waitForStarted());
    // The parent's copy is closed after the start; the child keeps its own.
    if (screenSide >= 0)
        ::close(screenSide);

    QByteArray shown;
    const auto take = [&] {
        if (terminal) {
            // The master is non-blocking, so read returns -1 once nothing new is there, ending the
            // loop. Everything read adds to shown.
            char buffer[512];
            for (ssize_t n; (n = ::read(screen, buffer, sizeof buffer)) > 0;)
                shown.append(buffer, n);
        } else {
            shown += process.readAllStandardError();
        }
        return shown;
    };
    if (terminal) {
        // Redrawn in place as the seconds go by.
        QTRY_VERIFY_WITH_TIMEOUT(take().contains("\rtelmira-cli: waiting for the hello, 16 s left "), 10000);
        QVERIFY2(shown.contains("\rtelmira-cli: waiting for the hello, 18 s left \r"
                                "telmira-cli: waiting for the hello, 17 s left \r"),
                 shown.constData());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(take().contains("waiting up to 18 s for its hello"), 10000);
        // Three seconds in which any line printed each second would show up.
        QTest::qWait(3000);
    }
    ::kill(pid_t(process.processId()), SIGINT);
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitCode(), Interrupted);
    take();
    if (!terminal) {
        // A log: the wait is said once, with its length, not every second.
        QCOMPARE(shown.count('\n'), 2);
        QVERIFY(!shown.contains("s left"));
    }
    ::close(device);
    if (screen >= 0)
        ::close(screen);
#endif
}

void CliTest::readToStandardOutput_data()
{
    QTest::addColumn<bool>("fullDisk");      // standard output is /dev/full
    QTest::addColumn<bool>("backupKept");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");

    // "-o -" sends the image to standard output, and the closing message goes to standard error.
    QTest::newRow("to a pipe") << false << true << 0
                               << "telmira-cli: read the settings of the device on COM\\d+ to standard output\\n$";
    // /dev/full makes every write fail with "No space left on device".
    QTest::newRow("to a full disk, the backup kept")
        << true << true << OutputNotWritten
        << "\\ntelmira-cli read: cannot write standard output: No space left on device; the output was lost; "
           "the settings read are in the backup \\S+/telmira/backups/\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d\\.sbn\\n$";
    // Where the settings are is said only when they are there.
    QTest::newRow("to a full disk, no backup either")
        << true << false << OutputNotWritten
        << "no backup of this read: (.*\\n)*telmira-cli read: cannot write standard output: No space left on "
           "device; the output was lost; no backup of this read was kept either, so the settings read are not on the disk: read the "
           "device again\\n$";
}

void CliTest::readToStandardOutput()
{
    QFETCH(bool, fullDisk);
    QFETCH(bool, backupKept);
    QFETCH(int, status);
    QFETCH(QString, err);

    // A plain file at the backups folder's path keeps the program from making the folder, so no
    // backup is kept.
    const QString blocked = m_data.path() + "/telmira/backups";
    if (!backupKept) {
        QVERIFY(QDir().mkpath(m_data.path() + "/telmira"));
        QVERIFY(!file("in-the-way", "x").isEmpty());
        QVERIFY(QFile::rename(m_files->filePath("in-the-way"), blocked));
    }
    startDevice({"--template", qEnvironmentVariable("TELMIRA_SAMPLE")});
    QProcess process;
    process.setWorkingDirectory(m_files->path());
    // With standard output redirected to /dev/full, run.bytes stays empty.
    if (fullDisk)
        process.setStandardOutputFile("/dev/full");
    const Run run = cliIn(process, {"read", "--port", m_port, "-o", "-"}, 30000);
    QCOMPARE(run.status, status);
    QVERIFY2(QRegularExpression(err).match(run.err).hasMatch(), qPrintable(run.err));
    if (status == 0) {
        // The image and nothing else: messages go to standard error.
        const QByteArray expected = m_sample.left(int(LinkBytes)) + QByteArray(int(LinkBytes), char(0xFF));
        // An exact comparison is possible only because run.bytes is not decoded.
        QCOMPARE(run.bytes, expected);
    }
    // No file named "-" or anything else.
    QCOMPARE(QDir(m_files->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // One backup when the folder could be made, none when the file was in the way.
    QCOMPARE(backups().size(), backupKept ? 1 : 0);
    if (!backupKept)
        QFile::remove(blocked);
}

// Quiet, a read says nothing on standard error but what must be heard: a
// backup it removed is named even then.
void CliTest::quietReadTellsOnlyWhatItRemoved()
{
    // Fifty backups one minute apart in the past and one 800 days old. After the read, 50 + 1 + 1
    // - 1 = 51 are left: the new one added and the old one removed.
    const QString folder = m_data.path() + "/telmira/backups";
    QVERIFY(QDir().mkpath(folder));
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 1; i <= 50; ++i)
        QVERIFY(!file("b", "x").isEmpty()
                && QFile::rename(m_files->filePath("b"),
                                 folder + now.addSecs(-60 * i).toString("/yyyy-MM-dd_HH-mm-ss'.sbn'")));
    // The names follow the program's time-stamp pattern, so they are taken as its backups.
    const QString old = folder + now.addDays(-800).toString("/yyyy-MM-dd_HH-mm-ss'.sbn'");
    QVERIFY(!file("b", "x").isEmpty() && QFile::rename(m_files->filePath("b"), old));

    startDevice({"--template", qEnvironmentVariable("TELMIRA_SAMPLE")});
    const QString out = m_files->filePath("device.sbn");
    // With -q and a lower-case port, standard output still gets the result line, using the COM
    // name in upper case.
    const Run run = cli({"read", "-q", "--port", m_port.toLower(), "-o", out}, 30000);
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("Read the settings of the device on %1 into %2.\n").arg(m_port, out));
    QCOMPARE(run.err, QStringLiteral("telmira-cli: removed the old backup %1\n").arg(old));
    QVERIFY(!QFileInfo::exists(old));
    QCOMPARE(backups().size(), 51);
}

void CliTest::pulledAdapterIsToldAtOnce_data()
{
    QTest::addColumn<QStringList>("command");
    // Each row's comment gives the frames sent before the line closes.
    QTest::addColumn<int>("frames");   // the simulator's line closes after these
    QTest::addColumn<QString>("err");

    // The hello answer and the request for block 0.
    QTest::newRow("read") << QStringList{"read"} << 2 << "was lost during the read";
    // The hello answer and block 0.
    QTest::newRow("write") << QStringList{"write"} << 2
                           << "was lost during the write.*\\n.*partly written configuration";
    // The hello answer, four blocks, two read requests.
    QTest::newRow("verify: in the read-back") << QStringList{"write", "--verify"} << 7
                                              << "was lost during the read-back";
}

// An adapter pulled out during a transfer (the simulator closes its line, as
// an unplugged adapter does) is told as such when it happens, with its own
// status, not after the time-out as a device that stopped answering.
void CliTest::pulledAdapterIsToldAtOnce()
{
    QFETCH(QStringList, command);
    QFETCH(int, frames);
    QFETCH(QString, err);

    startDevice({"--vanish-after", QString::number(frames)});
    const QString out = m_files->filePath("device.sbn");
    QStringList args = command + QStringList{"--port", m_port};
    args += command.constFirst() == QLatin1String("read") ? QStringList{"-o", out}
                                                         : QStringList{file("sample.sbn", m_sample)};
    // The elapsed time shows that the loss is told when it happens, not after a time-out.
    QElapsedTimer clock;
    clock.start();
    const Run run = cli(args, 40000);
    const qint64 took = clock.elapsed();
    QCOMPARE(run.status, PortLost);
    QVERIFY2(QRegularExpression("the port COM\\d+ " + err).match(run.err).hasMatch(), qPrintable(run.err));
    QVERIFY2(run.err.contains("the adapter or cable was disconnected"), qPrintable(run.err));
    // The simulator's own log confirms that it closed the line.
    QTRY_VERIFY_WITH_TIMEOUT(m_device->count("vanishing") > 0, 3000);
    // A transfer's time-out is 15.3 s; the whole run here takes a few.
    QVERIFY2(took < 9000, qPrintable(QStringLiteral("%1 ms").arg(took)));
    QCOMPARE(run.out, QString());
    // A read cut short leaves no output file.
    QVERIFY(!QFileInfo::exists(out));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(CliTest)

#include "cli_test.moc"
