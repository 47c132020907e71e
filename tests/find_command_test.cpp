// telmira-cli find and --port auto against simulated devices, each on its
// own COM name: the device found among ports that stay silent and get not
// one byte, reads and writes whole on the port found, and what a port that
// gave no hello showed.

#include "link/port_names.h"
#include "link/serial_port.h"
#include "support/simulator_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <vector>

namespace {

// Runs telmira-cli as a child process against telmira-sim devices that startDevices brings up on
// COM1, COM2 and onward, in order, and checks find and --port auto. init gives each test a fresh
// XDG_CONFIG_HOME, so the only port links are this test's own, and writes a fresh copy of the
// sample template. cli() collects a run's exit status and output into a Run. finalLog stops a
// device and returns its log, which tests search for hello answers and for WentNowhere to prove
// that silent ports got no bytes. cleanup stops every simulator after each test.
struct Run
{
    int status = -2;   // -2: did not finish in time
    QString out;
    QString err;
};

// Exit status telmira-cli gives when no hello was heard, whether it searched every port or was
// given one.
constexpr int NoHello = 5;
constexpr int BadArguments = 2;
// Text that follows a port name when the port showed nothing; read and write print it too, after
// their own prefix.
const QString NothingAtAll = QStringLiteral("showed nothing at all (check the device's power and the cable)");
// A simulator log line; tests check that it is absent, to show that no bytes reached a port.
const QString WentNowhere = QStringLiteral("bytes from the tool went nowhere");

} // namespace

class FindCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void badWait_data();
    void badWait();
    void findsTheDeviceAmongSilentPorts();
    void busyPortSkippedAndNamed();
    void nothingHeard_data();
    void nothingHeard();
    void autoReadsWhole();
    void autoWritesWhole();
    void autoStoppedWhileListening_data();
    void autoStoppedWhileListening();
    void readOnASilentPortSaysWhatItShowed_data();
    void readOnASilentPortSaysWhatItShowed();

private:
    Run cli(const QStringList &args, int timeoutMs = 30000);
    // One simulated device on COM<n> for each entry, with those options.
    void startDevices(const QList<QStringList> &options);
    // n is 1-based to match COMn; at() throws for a device that was never started.
    SimulatorProcess &device(int n) { return *m_devices.at(std::size_t(n - 1)); }
    // The whole log of a device, which is stopped for it.
    QString finalLog(int n)
    {
        // Stopping first makes the log complete before it is read.
        device(n).stop();
        return device(n).log();
    }

    QString m_cli;
    QString m_simulator;
    QByteArray m_sample;
    // The sample template, written afresh for each test in m_files.
    QString m_sampleFile;
    // Held by pointer so that init can replace it for each test; the previous directory is removed
    // when it is replaced.
    std::unique_ptr<QTemporaryDir> m_config;
    // Kept for the whole run; XDG_DATA_HOME points at it once, in initTestCase.
    QTemporaryDir m_data;
    std::unique_ptr<QTemporaryDir> m_files;
    // Kept in start order, so index n-1 is the device on COMn.
    std::vector<std::unique_ptr<SimulatorProcess>> m_devices;
};

void FindCommandTest::initTestCase()
{
#ifndef Q_OS_UNIX
    // A skip in initTestCase skips every test in the class.
    QSKIP("the device simulator needs pseudo-terminals");
#endif
    m_cli = qEnvironmentVariable("TELMIRA_CLI");
    QVERIFY2(QFileInfo(m_cli).isExecutable(), "TELMIRA_CLI must name telmira-cli");
    m_simulator = qEnvironmentVariable("TELMIRA_SIM");
    if (m_simulator.isEmpty())
        QSKIP("TELMIRA_SIM does not name the device simulator");
    QFile sample(qEnvironmentVariable("TELMIRA_SAMPLE"));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    m_sample = sample.readAll();
    QVERIFY(m_data.isValid());
    // Child processes started by QProcess inherit this environment, so telmira-cli uses this
    // directory and not the user's own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
}

void FindCommandTest::init()
{
    // Port links of this test only: the COM names not given to a simulator
    // lead to no device unless the machine has one there.
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_files->isValid());
    m_sampleFile = m_files->filePath(QStringLiteral("sample.sbn"));
    QFile sample(m_sampleFile);
    QVERIFY(sample.open(QIODevice::WriteOnly) && sample.write(m_sample) == m_sample.size());
}

void FindCommandTest::cleanup()
{
    // Every simulator is stopped before the list is cleared, so no device process outlives its
    // test.
    for (auto &sim : m_devices)
        sim->stop();
    m_devices.clear();
}

Run FindCommandTest::cli(const QStringList &args, int timeoutMs)
{
    QProcess process;
    process.start(m_cli, args);
    Run run;
    // On timeout the process is killed and reaped, and the Run keeps status -2.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // -1 marks a crash, so -2 (timeout), -1 (crash) and real exit codes never overlap.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void FindCommandTest::startDevices(const QList<QStringList> &options)
{
    for (const QStringList &extra : options) {
        // The name comes from the count of devices already started: the first call gives COM1, the
        // next COM2.
        const QString port = QStringLiteral("COM%1").arg(m_devices.size() + 1);
        auto sim = std::make_unique<SimulatorProcess>();
        QVERIFY2(sim->start(m_simulator, port, extra), "telmira-sim did not come up");
        // The COM name must resolve to this simulator's link, as telmira-cli will resolve it.
        QCOMPARE(systemPortName(port), sim->link());
        m_devices.push_back(std::move(sim));
    }
}

void FindCommandTest::badWait_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("zero") << QStringList{"find", "--wait", "0"};
    QTest::newRow("words") << QStringList{"find", "--wait", "soon"};
    // find takes no file argument, so a file name is also a bad argument.
    QTest::newRow("a file") << QStringList{"find", "x.sbn"};
}

void FindCommandTest::badWait()
{
    QFETCH(QStringList, args);
    const Run run = cli(args);
    QCOMPARE(run.status, BadArguments);
    QVERIFY2(run.err.startsWith(QStringLiteral("telmira-cli find: ")), qPrintable(run.err));
}

void FindCommandTest::findsTheDeviceAmongSilentPorts()
{
    const QStringList off{"--off"};
    // Only COM3 runs a device with a template; the other four are off and stay silent.
    startDevices({off, off, {"--template", qEnvironmentVariable("TELMIRA_SAMPLE")}, off, off});
    const Run run = cli({"find", "--wait", "10"});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out, QStringLiteral("COM3\n"));
    // stderr names every port that was listened on, in order.
    QVERIFY2(run.err.contains(QStringLiteral("COM1, COM2, COM3, COM4, COM5")), qPrintable(run.err));
    // The silent ports were listened to only.
    // Nor was the device answered: it greets on, and a read connects at once.
    const QString out = m_files->filePath(QStringLiteral("read.sbn"));
    const Run read = cli({"read", "--port", "COM3", "-o", out});
    QVERIFY2(read.status == 0, qPrintable(read.err));
    const QString log = finalLog(3);
    // Exactly one answer, the one from the read.
    QCOMPARE(log.count(QStringLiteral("hello answered")), 1);
    QVERIFY(!log.contains(QStringLiteral("switched off and on")));
    for (int n : {1, 2, 4, 5}) {
        const QString silent = finalLog(n);
        // Each silent port logs only that it was off and silent, never that bytes reached it.
        QVERIFY2(silent.contains(QStringLiteral("switched off: silent")), qPrintable(silent));
        QVERIFY2(!silent.contains(WentNowhere), qPrintable(silent));
    }
}

void FindCommandTest::busyPortSkippedAndNamed()
{
    startDevices({{"--off"}, {}});
    // Another program holds COM1.
    const std::unique_ptr<SerialPort> holder = makeSystemSerialPort();
    // The port is opened before telmira-cli runs, so find meets COM1 already held.
    QVERIFY(holder->open(QStringLiteral("COM1")));
    const Run run = cli({"find", "--wait", "10"});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out, QStringLiteral("COM2\n"));
    QVERIFY2(run.err.contains(QStringLiteral("COM1 is busy: another program holds it")), qPrintable(run.err));
    // Released before finalLog stops the device on it.
    holder->close();
    QVERIFY(!finalLog(1).contains(WentNowhere));
}

void FindCommandTest::nothingHeard_data()
{
    QTest::addColumn<QStringList>("device");
    QTest::addColumn<QString>("said");   // a pattern

    // Escaped because the text contains parentheses, which are special in a pattern.
    QTest::newRow("nothing") << QStringList{"--off"} << QRegularExpression::escape("COM1 " + NothingAtAll);
    QTest::newRow("bytes without a frame")
        << QStringList{"--noise"}
        << "COM1 showed \\d+ bytes that never formed a frame, first 55 13 00 7f 41 54 0d 0a 55 13 00 7f "
           "41 54 0d 0a \\(another device, or a wrong cable or adapter\\)";
    QTest::newRow("frames failing their check")
        << QStringList{"--bad-check"}
        << "COM1 showed \\d+ frames? whose check failed, first bytes aa 02 01 00 .*\\(a damaged cable or a "
           "noisy line\\)";
}

void FindCommandTest::nothingHeard()
{
    QFETCH(QStringList, device);
    QFETCH(QString, said);
    startDevices({device, {"--off"}});
    // A 3-second wait, which the message below repeats as "within 3 s".
    const Run run = cli({"find", "--wait", "3"});
    QCOMPARE(run.status, NoHello);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.contains(QStringLiteral("no hello from the device on any port within 3 s")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QRegularExpression(said)), qPrintable(run.err));
    // The second port was off, so its own line must say it showed nothing.
    QVERIFY2(run.err.contains("COM2 " + NothingAtAll), qPrintable(run.err));
    for (int n : {1, 2})
        QVERIFY(!finalLog(n).contains(WentNowhere));
}

void FindCommandTest::autoReadsWhole()
{
    startDevices({{"--off"}, {"--off"}, {"--template", qEnvironmentVariable("TELMIRA_SAMPLE")}});
    const QString out = m_files->filePath(QStringLiteral("auto.sbn"));
    const Run run = cli({"read", "--port", "auto", "-o", out}, 60000);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out, QStringLiteral("Read the settings of the device on COM3 into %1.\n").arg(out));
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray read = file.readAll();
    QCOMPARE(read.size(), qsizetype(4096));
    // The first 2048 bytes must match the sample, and the rest of the 4096-byte file must be 0xFF.
    QCOMPARE(read.left(2048), m_sample.left(2048));
    QCOMPARE(read.mid(2048), QByteArray(2048, '\xff'));
    // The hello heard by the search was answered: no switching off and on.
    const QString log = finalLog(3);
    QVERIFY(!log.contains(QStringLiteral("switched off and on")));
    QCOMPARE(log.count(QStringLiteral("hello answered: connected")), 1);
    for (int n : {1, 2})
        QVERIFY(!finalLog(n).contains(WentNowhere));
}

void FindCommandTest::autoWritesWhole()
{
    startDevices({{"--off"}, {}});
    const QString in = m_sampleFile;
    // "AUTO" in capitals is accepted, as "auto" is in the read test.
    const Run run = cli({"write", "--port", "AUTO", "--verify", in}, 60000);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out, QStringLiteral("Wrote %1 to the device on COM2 and verified it.\n").arg(in));
    // The device must log exactly four acknowledged writes.
    QCOMPARE(finalLog(2).count(QStringLiteral("written: acknowledgement")), 4);
    QVERIFY(!finalLog(1).contains(WentNowhere));
}

void FindCommandTest::autoStoppedWhileListening_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("read") << "read";
    QTest::newRow("write") << "write";
}

// Stopped before any hello: the status says so, never success, and nothing
// went to any port.
void FindCommandTest::autoStoppedWhileListening()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, command);
    startDevices({{"--off"}, {"--off"}});
    const QString out = m_files->filePath(QStringLiteral("device.sbn"));
    const QString in = m_sampleFile;
    QProcess process;
    process.start(m_cli, command == QLatin1String("read") ? QStringList{"read", "--port", "auto", "-o", out}
                                                          : QStringList{"write", "--port", "auto", in});
    QVERIFY(process.waitForStarted());
    QByteArray err;
    // Stderr is collected across polls, because each read drains what was read, until telmira-cli
    // says it is listening (up to 10 s), so SIGINT arrives while it is listening.
    QTRY_VERIFY_WITH_TIMEOUT((err += process.readAllStandardError()).contains("listening for its hello"), 10000);
    ::kill(pid_t(process.processId()), SIGINT);
    QVERIFY(process.waitForFinished(5000));
    // 130 is the usual shell status for a process ended by SIGINT (128 + 2).
    QCOMPARE(process.exitCode(), 130);
    err += process.readAllStandardError();
    QVERIFY2(err.contains(QStringLiteral("telmira-cli %1: interrupted while listening for the device\n")
                              .arg(command)
                              .toUtf8()),
             err.constData());
    QVERIFY(process.readAllStandardOutput().isEmpty());
    // An interrupted read must not leave an output file behind.
    QVERIFY(!QFileInfo::exists(out));
    for (int n : {1, 2})
        QVERIFY(!finalLog(n).contains(WentNowhere));
#endif
}

void FindCommandTest::readOnASilentPortSaysWhatItShowed_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("device");
    QTest::addColumn<QString>("said");

    QTest::newRow("read, nothing") << "read" << QStringList{"--off"}
                                   << QRegularExpression::escape("telmira-cli read: COM1 " + NothingAtAll);
    // The write row matches only up to the first bytes, while the find row also checks the cable
    // hint at the end.
    QTest::newRow("write, frames failing their check")
        << "write" << QStringList{"--bad-check"}
        << "telmira-cli write: COM1 showed \\d+ frames? whose check failed, first bytes aa 02 01 00";
}

void FindCommandTest::readOnASilentPortSaysWhatItShowed()
{
    QFETCH(QString, command);
    QFETCH(QStringList, device);
    QFETCH(QString, said);
    startDevices({device});
    const QStringList args = command == QLatin1String("read")
                                 ? QStringList{"read", "--port", "COM1", "-o", m_files->filePath("out.sbn")}
                                 : QStringList{"write", "--port", "COM1", m_sampleFile};
    const Run run = cli(args, 60000);
    // With one named port, a silent device gives the same status as an unsuccessful search.
    QCOMPARE(run.status, NoHello);
    // The sentence of old, then what the port showed.
    QVERIFY2(run.err.contains(QStringLiteral("no hello from the device on COM1 within 18 s")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QRegularExpression(said)), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(FindCommandTest)
#include "find_command_test.moc"
