// telmira-sim registers itself as a COM port by a link in the tool's port
// folder. That folder is the user's too: a link the simulator did not make
// is never replaced or removed, and a simulator that refuses says why and
// ends with a failure.

#include "link/port_names.h"
#include "support/simulator_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The one port name every test asks for; link() and claim() build their paths from it.
const QString Port = QStringLiteral("COM7");

// What runExpectingRefusal saw: whether the simulator ended within five seconds, its exit code and
// its standard error.
struct Refusal
{
    bool finished = false;
    int exitCode = 0;
    QString err;
};

// What the folder holds under the name: a link's own text, or a file's bytes.
QString whatIsThere(const QString &path)
{
    const QFileInfo info(path);
    // A link is checked before any open, so a link to a missing target reports its target rather
    // than nothing.
    if (info.isSymLink())
        return QStringLiteral("link to ") + info.symLinkTarget();
    QFile file(path);
    // A name that is not there reads as "nothing", which is what the tests expect after a
    // simulator stops.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("nothing");
    return QStringLiteral("file holding ") + QString::fromLatin1(file.readAll());
}

// A process number that no longer runs.
qint64 endedProcess()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    if (!process.waitForStarted(5000))
        return 0;
    // The number is taken while the process still runs, because QProcess reports 0 once it has
    // ended.
    const qint64 pid = process.processId();
    process.waitForFinished(5000);
    return pid;
}

} // namespace

class SimulatorLinkTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void nameNotMadeBySimulatorIsLeftAlone_data();
    void nameNotMadeBySimulatorIsLeftAlone();
    void runningSimulatorKeepsItsName();
    void leftoverOfAnEndedSimulatorIsReplaced();

private:
    Refusal runExpectingRefusal();
    QString link() const { return portLinkFolder() + QLatin1Char('/') + Port; }
    // The hidden claim file beside the link; the "relinked" case writes one by hand.
    QString claim() const { return portLinkFolder() + QStringLiteral("/.") + Port + QStringLiteral(".telmira-sim"); }

    // m_config becomes the children's XDG_CONFIG_HOME; m_files holds the empty file that the
    // user's links point to.
    QTemporaryDir m_config;
    QTemporaryDir m_files;
    QString m_simulator;
};

void SimulatorLinkTest::initTestCase()
{
#ifndef Q_OS_UNIX
    QSKIP("the device simulator needs pseudo-terminals");
#endif
    m_simulator = qEnvironmentVariable("TELMIRA_SIM");
    if (m_simulator.isEmpty())
        QSKIP("TELMIRA_SIM does not name the device simulator");
    // Port links of this run only, never the user's own; the simulators
    // started here inherit it.
    QVERIFY(m_config.isValid() && m_files.isValid());
    // Set in this process's environment, so every QProcess started later inherits it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void SimulatorLinkTest::init()
{
    // Each test starts with an empty port folder: it is removed outright and made again.
    QDir ports(portLinkFolder());
    QVERIFY(ports.removeRecursively());
    QVERIFY(QDir().mkpath(portLinkFolder()));
}

Refusal SimulatorLinkTest::runExpectingRefusal()
{
    QProcess process;
    process.start(m_simulator, {QStringLiteral("--port"), Port});
    Refusal result;
    // If the simulator is still running after five seconds, it is terminated so that it does not
    // outlive the test, and finished stays false so the caller fails.
    result.finished = process.waitForFinished(5000);
    if (!result.finished) {
        process.terminate();
        process.waitForFinished(5000);
    }
    // The exit code and standard error are read even after a terminate.
    result.exitCode = process.exitCode();
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

void SimulatorLinkTest::nameNotMadeBySimulatorIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");

    // The "why" column is the text that standard error must hold beside the link's path.
    QTest::newRow("the user's link to an adapter") << "adapter" << "that telmira-sim did not make";
    QTest::newRow("the user's link to an unplugged adapter") << "unplugged" << "that telmira-sim did not make";
    QTest::newRow("the user's link where a simulator had one") << "relinked" << "that telmira-sim did not make";
    QTest::newRow("a plain file") << "file" << "is not a link";
}

void SimulatorLinkTest::nameNotMadeBySimulatorIsLeftAlone()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);

    const QString adapter = m_files.filePath(QStringLiteral("ttyACM0"));
    QFile device(adapter);
    QVERIFY(device.open(QIODevice::WriteOnly));
    device.close();
    if (kind == QLatin1String("adapter")) {
        QVERIFY(QFile::link(adapter, link()));
    } else if (kind == QLatin1String("unplugged")) {
        // A link to a target that does not exist still counts as the user's and must not be
        // replaced.
        QVERIFY(QFile::link(QStringLiteral("/nonexistent/ttyACM0"), link()));
    } else if (kind == QLatin1String("relinked")) {
        // A simulator ended long ago; the user then pointed the name elsewhere.
        QFile claimFile(claim());
        QVERIFY(claimFile.open(QIODevice::WriteOnly));
        // The claim names an ended process and a terminal, while the link itself points at the
        // adapter, so the claim and the link do not match.
        claimFile.write(QByteArray::number(endedProcess()) + "\n/dev/pts/999\n");
        claimFile.close();
        QVERIFY(QFile::link(adapter, link()));
    } else {
        QFile file(link());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("mine");
    }
    // A snapshot taken before the second simulator runs; it must still match after the refusal.
    const QString before = whatIsThere(link());

    const Refusal result = runExpectingRefusal();
    QVERIFY2(result.finished, "the simulator went on instead of refusing");
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(link()) && result.err.contains(why), qPrintable(result.err));
    QCOMPARE(whatIsThere(link()), before);
}

void SimulatorLinkTest::runningSimulatorKeepsItsName()
{
    SimulatorProcess first;
    // The first simulator takes the name and keeps running.
    QVERIFY(first.start(m_simulator, Port, {}));
    const QString before = whatIsThere(link());

    const Refusal second = runExpectingRefusal();
    QVERIFY2(second.finished, "the second simulator went on instead of refusing");
    QCOMPARE(second.exitCode, 1);
    // The second simulator is refused because the first still runs, and the first's link is
    // unchanged.
    QVERIFY2(second.err.contains(QStringLiteral("still running")), qPrintable(second.err));
    QCOMPARE(whatIsThere(link()), before);

    QVERIFY(first.stop());
    // Stopping the first simulator removes both its link and its claim.
    QCOMPARE(whatIsThere(link()), QStringLiteral("nothing"));
    QVERIFY(!QFileInfo::exists(claim()));
}

void SimulatorLinkTest::leftoverOfAnEndedSimulatorIsReplaced()
{
    // Killed outright, the first simulator leaves its link behind.
    QProcess killed;
    killed.start(m_simulator, {QStringLiteral("--port"), Port, QStringLiteral("--print-link")});
    QVERIFY(killed.waitForStarted(5000));
    // Waits for one full line of output, so the kill comes only after the simulator has written
    // it.
    while (!killed.canReadLine())
        QVERIFY(killed.waitForReadyRead(5000));
    // kill() ends it outright, giving it no chance to remove its link.
    killed.kill();
    QVERIFY(killed.waitForFinished(5000));
    const QString left = whatIsThere(link());
    QVERIFY(left.startsWith(QStringLiteral("link to ")));

    SimulatorProcess next;
    QVERIFY(next.start(m_simulator, Port, {}));
    // QTRY_VERIFY polls the log until the message appears or the default timeout passes.
    QTRY_VERIFY(next.log().contains(QStringLiteral("left by a simulator that has ended")));
    QVERIFY(whatIsThere(link()).startsWith(QStringLiteral("link to ")));
    // exists() follows the link, so the new link must lead to something that exists.
    QVERIFY(QFileInfo(link()).exists());
    QVERIFY(next.stop());
    QCOMPARE(whatIsThere(link()), QStringLiteral("nothing"));
}

QTEST_GUILESS_MAIN(SimulatorLinkTest)
#include "simulator_link_test.moc"
