// telmira-cli and the ports beyond COM1..COM16: any COM number, any link in
// the ports folder, mistyped COM names, a link whose device has gone, and
// the list that `ports` prints. End to end against telmira-sim registered as
// COM23.

#include "link/port_names.h"
#include "support/simulator_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The exit statuses these tests expect. BadArguments means the port name itself was refused.
// PortNotOpen means the name was accepted but nothing could be opened behind it.
constexpr int BadArguments = 2;
constexpr int PortNotOpen = 4;

// One finished run of telmira-cli. The status stays -1 when the run timed out or ended in a crash,
// so a comparison with any real exit status fails.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

} // namespace

// Each test starts the real binary named by TELMIRA_CLI. init empties the ports folder before
// every test function and every data row, so links made in one row never reach the next.
class CliPortsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void portNames_data();
    void portNames();
    void readsTheDeviceOnCom23();
    void writesTheDeviceBehindAPlainName();
    void portsListsTheOthersAfterTheSixteen();
    void completionOffersTheLinks_data();
    void completionOffersTheLinks();

private:
    // Starts telmira-cli with args and waits up to timeoutMs. On a timeout it kills the process
    // and returns a Run with status -1 and empty output.
    Run cli(const QStringList &args, int timeoutMs = 10000);
    // Replaces whatever entry is called name in the ports folder with a symbolic link to target.
    // The target need not exist, which is how the links to a device that has gone are made.
    void link(const QString &name, const QString &target);

    QString m_cli;
    QString m_simulator;
    QString m_sample;
    // The folders the XDG variables point at, kept for the whole run. m_files holds the output
    // files and the plain file the ports test links to.
    QTemporaryDir m_config;
    QTemporaryDir m_data;
    QTemporaryDir m_files;
};

void CliPortsTest::initTestCase()
{
    // TELMIRA_SIM may be empty; then only the tests that need the simulator skip, while
    // TELMIRA_CLI and TELMIRA_SAMPLE are required.
    m_cli = qEnvironmentVariable("TELMIRA_CLI");
    QVERIFY2(QFileInfo(m_cli).isExecutable(), "TELMIRA_CLI must name telmira-cli");
    m_simulator = qEnvironmentVariable("TELMIRA_SIM");
    m_sample = qEnvironmentVariable("TELMIRA_SAMPLE");
    QVERIFY2(QFileInfo(m_sample).isFile(), "TELMIRA_SAMPLE must name the sample template");
    // Port links and backups of this run only; the program and the
    // simulator inherit both.
    QVERIFY(m_config.isValid() && m_data.isValid() && m_files.isValid());
    // The variables are set in this process before any child is started, so every QProcess started
    // later inherits them.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
}

void CliPortsTest::init()
{
    // Removing and recreating the folder before each row keeps a COM23 or modem link from an
    // earlier row from changing what a name reaches.
    QDir(portLinkFolder()).removeRecursively();
    QVERIFY(QDir().mkpath(portLinkFolder()));
}

Run CliPortsTest::cli(const QStringList &args, int timeoutMs)
{
    QProcess process;
    process.start(m_cli, args);
    Run run;
    // A program that hangs is killed and waited for so it does not outlive the test. The Run
    // returned keeps status -1, which makes the caller's status comparison fail.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash counts as -1, not as whatever exitCode() holds after an abnormal exit.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void CliPortsTest::link(const QString &name, const QString &target)
{
    const QString path = portLinkFolder() + QLatin1Char('/') + name;
    // QFile::link fails when the path already exists, so an entry left by an earlier call is
    // removed first.
    QFile::remove(path);
    QVERIFY2(QFile::link(target, path), qPrintable(path));
}

void CliPortsTest::portNames_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("linkName");   // a link made first, to linkTarget
    QTest::addColumn<QString>("linkTarget");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");        // a pattern stderr must match ("~" is the ports folder)

    // The tail shared by every refusal message. The trailing "\\n$" makes the rows using it demand
    // that standard error ends right after this text.
    const QString forms = "a port is COMn, such as COM1, COM16 or COM23, the name of a link in ~, or a "
                          "device such as /dev/ttyUSB0\\n$";
    // Rows with an empty linkName make no link. "COM 7", "COM7x", "COM" and "com0" are refused
    // with BadArguments before any port is tried.
    QTest::newRow("COM 7") << "COM 7" << "" << "" << BadArguments << "^telmira-cli read: \"COM 7\" is no port name: " + forms;
    QTest::newRow("COM7x") << "COM7x" << "" << "" << BadArguments << "^telmira-cli read: \"COM7x\" is no port name: " + forms;
    QTest::newRow("COM") << "COM" << "" << "" << BadArguments << "\"COM\" is no port name: " + forms;
    QTest::newRow("com0") << "com0" << "" << "" << BadArguments << "\"com0\" is no port name";
    // A link the user named COM7x turns the same mistyped text into a port name. The link is
    // taken, and the status becomes PortNotOpen because its target is not there.
    QTest::newRow("the user's link named COM7x") << "COM7x" << "COM7x" << "/nonexistent/ttyACM4" << PortNotOpen
                                                << "Cannot open COM7x \\(~/COM7x\\): no such device";
    // The lower-case com23 is reported as COM23. The path in parentheses is where a COM23 link
    // would be, although this row makes none.
    QTest::newRow("COM23 that is nowhere")
        << "com23" << "" << "" << PortNotOpen
        << "^telmira-cli read: Cannot open COM23 \\(~/COM23\\): no such device; check the cable";
    // Numbers far above sixteen are still port names: COM300 fails to open rather than being
    // refused.
    QTest::newRow("COM300 that is nowhere") << "COM300" << "" << "" << PortNotOpen << "Cannot open COM300 \\(";
    // A link whose target is missing gets the longer message, which names the target and tells
    // what to do.
    QTest::newRow("a COM23 link whose device has gone")
        << "COM23" << "COM23" << "/dev/pts/9999" << PortNotOpen
        << "^telmira-cli read: Cannot open COM23 \\(~/COM23\\): no such device: the link points to "
           "/dev/pts/9999, which is not there; plug the adapter in, or point the link at the port";
    QTest::newRow("a COM3 link whose device has gone, nothing else there")
        << "COM3" << "COM3" << "/nonexistent/ttyACM3" << PortNotOpen
        << "the link points to /nonexistent/ttyACM3, which is not there";
    QTest::newRow("a plain name whose link's device has gone")
        << "modem" << "modem" << "/nonexistent/ttyACM4" << PortNotOpen
        << "Cannot open modem \\(~/modem\\): no such device: the link points to /nonexistent/ttyACM4";
}

void CliPortsTest::portNames()
{
    QFETCH(QString, port);
    QFETCH(QString, linkName);
    QFETCH(QString, linkTarget);
    QFETCH(int, status);
    QFETCH(QString, err);
#ifdef Q_OS_UNIX
    // Where /dev/ttyUSB2 or /dev/ttyS2 exists, the COM3 row could open a real port instead of
    // failing with the expected message, so it is skipped there.
    if (port == QLatin1String("COM3") && (QFileInfo::exists("/dev/ttyUSB2") || QFileInfo::exists("/dev/ttyS2")))
        QSKIP("COM3 opens a serial port of this machine");
#endif
    if (!linkName.isEmpty())
        link(linkName, linkTarget);
    // "~" in the expected pattern becomes the ports folder. It is escaped so that characters such
    // as '.' or '+' in the temporary path match only themselves.
    err.replace(QLatin1Char('~'), QRegularExpression::escape(portLinkFolder()));

    // A refused name or a failed port must leave no output file behind, which the last assertion
    // checks.
    const QString out = m_files.filePath("d.sbn");
    const Run run = cli({"read", "--port", port, "-o", out});
    QCOMPARE(run.status, status);
    QVERIFY2(QRegularExpression(err).match(run.err).hasMatch(), qPrintable(run.err));
    // Nobody is asked to switch the device off and on for a port that failed.
    QVERIFY2(!run.err.contains(QLatin1String("switch the device")), qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(out));
}

void CliPortsTest::readsTheDeviceOnCom23()
{
#ifndef Q_OS_UNIX
    QSKIP("the device simulator needs pseudo-terminals");
#endif
    if (m_simulator.isEmpty())
        QSKIP("TELMIRA_SIM does not name the device simulator");
    SimulatorProcess device;
    QVERIFY2(device.start(m_simulator, QStringLiteral("com23"), {"--template", m_sample}),
             "telmira-sim did not come up");
    // The simulator is started as "com23" yet must register its pseudo-terminal as the link COM23
    // in the ports folder.
    QCOMPARE(device.link(), portLinkFolder() + QStringLiteral("/COM23"));

    const QString out = m_files.filePath("com23.sbn");
    // 30 s leaves room for a whole read from the simulator, against the 10 s default.
    const Run run = cli({"read", "--port", "com23", "-o", out}, 30000);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out, QStringLiteral("Read the settings of the device on COM23 into %1.\n").arg(out));
    QFile read(out);
    QVERIFY(read.open(QIODevice::ReadOnly));
    QFile sample(m_sample);
    QVERIFY(sample.open(QIODevice::ReadOnly));
    // Only the first 2048 bytes of the file read and the sample template are compared.
    QCOMPARE(read.read(2048), sample.read(2048));
    QVERIFY(device.stop());
}

void CliPortsTest::writesTheDeviceBehindAPlainName()
{
#ifndef Q_OS_UNIX
    QSKIP("the device simulator needs pseudo-terminals");
#endif
    if (m_simulator.isEmpty())
        QSKIP("TELMIRA_SIM does not name the device simulator");
    SimulatorProcess device;
    // bench-adapter is a plain name, not COMn. With --save the simulator writes what it holds into
    // saved, which is read only after the simulator is stopped.
    const QString saved = m_files.filePath("device.sbn");
    QVERIFY2(device.start(m_simulator, QStringLiteral("bench-adapter"), {"--save", saved}),
             "telmira-sim did not come up");
    const Run run = cli({"write", "--port", "bench-adapter", "--verify", m_sample}, 40000);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QLatin1String("to the device on bench-adapter and verified it")), qPrintable(run.out));
    // Stopped before saved is opened, so the file is complete when it is compared.
    QVERIFY(device.stop());
    QFile written(saved);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QFile sample(m_sample);
    QVERIFY(sample.open(QIODevice::ReadOnly));
    QCOMPARE(written.read(2048), sample.read(2048));
}

void CliPortsTest::portsListsTheOthersAfterTheSixteen()
{
    // An empty regular file gives the COM23 and COM3 links a target that exists, while COM40
    // points at a path that is not there.
    const QString adapter = m_files.filePath("ttyACM0");
    QFile device(adapter);
    QVERIFY(device.open(QIODevice::WriteOnly));
    device.close();
    link(QStringLiteral("COM23"), adapter);
    link(QStringLiteral("COM3"), adapter);
    link(QStringLiteral("COM40"), QStringLiteral("/nonexistent/pts/3"));

    const Run run = cli({"ports"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QString());
    QStringList names;
    for (int n = 1; n <= 16; ++n)
        names.append(QStringLiteral("COM%1").arg(n));
    names += extraPortNames();
    // extraPortNames() must list COM23, whose target exists, and leave out COM40, whose target
    // does not.
    QVERIFY2(names.contains(QStringLiteral("COM23")) && !names.contains(QStringLiteral("COM40")),
             qPrintable(names.join(' ')));
    // The expected text is built with the library's own extraPortNames() and describePorts(). Each
    // name is padded to the longest one, then two blanks and its text follow. For example, with
    // COM16 or COM23 five characters wide, COM1 becomes "COM1 " followed by "  ".
    qsizetype width = 0;
    for (const QString &name : std::as_const(names))
        width = qMax(width, name.size());
    const QStringList texts = describePorts(names);
    QString expected;
    for (qsizetype i = 0; i < names.size(); ++i)
        expected += names.at(i).leftJustified(width) + "  " + texts.at(i) + "\n";
    QCOMPARE(run.out, expected);
    const QStringList lines = run.out.split('\n');
    // The sixteenth line is COM16 and the next starts with COM23, so the extra names come straight
    // after the sixteen.
    QCOMPARE(lines.at(15).left(5), QStringLiteral("COM16"));
    QVERIFY2(lines.at(16).startsWith(QStringLiteral("COM23 ")), qPrintable(run.out));
    // canonicalFilePath resolves the temporary path the way the program shows the link's target.
    // "dowiązanie" is the word the program prints before the link's path.
    QVERIFY2(lines.at(16).contains(
                 QStringLiteral("%1 (dowiązanie %2/COM23)").arg(QFileInfo(adapter).canonicalFilePath(), portLinkFolder())),
             qPrintable(run.out));
}

void CliPortsTest::completionOffersTheLinks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("replies");

    // The candidates are COM1..COM16 and the names in the ports folder, so "com2" gives COM2 and
    // the COM23 link and no other COM2x name.
    QTest::newRow("com2: COM2 and the link COM23") << "com2" << QStringList{"COM2", "COM23"};
    QTest::newRow("a plain name begun") << "mo" << QStringList{"modem"};
    // COM3 is both one of the sixteen and a link, and must be offered once.
    QTest::newRow("COM3 once, though linked") << "COM3" << QStringList{"COM3"};
    // The ".COM23.telmira-sim" file made below is a hidden entry of the ports folder; a "." typed
    // must not offer it.
    QTest::newRow("no hidden claims") << "." << QStringList();
}

void CliPortsTest::completionOffersTheLinks()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, replies);
    // QFINDTESTDATA returns an empty string when the completion script cannot be found.
    const QString script = QFINDTESTDATA("../cli/telmira-cli.bash");
    QVERIFY2(!script.isEmpty(), "cli/telmira-cli.bash not found");
    const QString bash = QStandardPaths::findExecutable("bash");
    if (bash.isEmpty())
        QSKIP("no bash here");
    // All three links point at /dev/null, since completion only needs their names.
    link(QStringLiteral("COM23"), QStringLiteral("/dev/null"));
    link(QStringLiteral("COM3"), QStringLiteral("/dev/null"));
    link(QStringLiteral("modem"), QStringLiteral("/dev/null"));
    QFile claim(portLinkFolder() + QStringLiteral("/.COM23.telmira-sim"));
    QVERIFY(claim.open(QIODevice::WriteOnly));
    claim.close();

    QProcess process;
    // bash -c takes the script as $1 and "bash" as $0. After shift, the remaining words follow
    // telmira-cli in COMP_WORDS, and COMP_CWORD points at the last word, the one being completed.
    // The replies are then printed one per line.
    process.start(bash, QStringList{"-c",
                                    "source \"$1\"; shift; COMP_WORDS=(telmira-cli \"$@\"); "
                                    "COMP_CWORD=$#; _telmira_cli; printf '%s\\n' \"${COMPREPLY[@]}\"",
                                    "bash", script, "read", "--port", typed});
    QVERIFY(process.waitForFinished(10000));
    // Empty standard error: an error from the sourced script or the completion function would show
    // here.
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
    QStringList got = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Sorting makes the comparison independent of the order in COMPREPLY.
    got.sort();
    QCOMPARE(got, replies);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(CliPortsTest)
#include "cli_ports_test.moc"
