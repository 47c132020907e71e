// Lock files that other programs leave for a serial port: read in both
// forms, never removed while their process runs, and the port refused.

#include "link/port_lock_files.h"
#include "link/port_names.h"
#include "link/qt_serial_port.h"

#include <QtTest>

#ifdef Q_OS_UNIX

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// The ten right-aligned columns and the newline of the UUCP tradition.
QByteArray classicLock(qint64 pid)
{
    // For pid 1234 this gives six spaces, "1234" and a newline, eleven bytes in all;
    // rightJustified pads to width 10 but does not cut, so a pid of more than ten digits would
    // make a longer line.
    return QByteArray::number(pid).rightJustified(10, ' ') + '\n';
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opens and every byte goes out in one write; Truncate makes a second
    // write of the same lock replace the first, so a shorter pid does not leave the tail of a
    // longer one behind.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a comparison against the expected lock bytes
    // fails instead of stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A process that runs until the test ends it, as the other program.
class OtherProgram
{
public:
    // Starts `sleep 60` as a process the test owns; if the start fails, processId() gives 0, which
    // onlyARunningProcessHolds checks with pid() > 0.
    OtherProgram()
    {
        m_process.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        m_process.waitForStarted();
    }
    ~OtherProgram() { end(); }
    qint64 pid() const { return m_process.processId(); }
    void end()
    {
        // Returning early when nothing runs lets both an explicit end() and the destructor call
        // this.
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        // Waiting after the kill reaps the process, so once end() returns its pid no longer names
        // a running process.
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

// A process id that no process has now: one that has just ended.
qint64 endedPid()
{
    // The process is started, killed and reaped before the pid is returned, so a lock that names
    // it is one whose holder has ended.
    OtherProgram gone;
    const qint64 pid = gone.pid();
    gone.end();
    return pid;
}

} // namespace

class PortLockFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void classicForm_data();
    void classicForm();
    void namesOfALock_data();
    void namesOfALock();
    void onlyARunningProcessHolds();
    void portLockedByAnotherProgram_data();
    void portLockedByAnotherProgram();

private:
    // Set as XDG_CONFIG_HOME, so portLinkFolder() and every link made here lie inside this
    // temporary folder, which goes away with the test object.
    QTemporaryDir m_config;
};

void PortLockFilesTest::initTestCase()
{
    QVERIFY(m_config.isValid());
    // Set before portLinkFolder() is first called, so the folder that mkpath creates is the
    // temporary one and not the user's own configuration.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    QVERIFY(QDir().mkpath(portLinkFolder()));
}

void PortLockFilesTest::classicForm_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("pid");

    QTest::newRow("ten columns and a newline") << classicLock(1234) << qint64(1234);
    // All ten columns taken and no leading space; 4194304123 is more than a signed 32-bit int
    // holds, so the expected pid is a qint64.
    QTest::newRow("ten columns filled") << QByteArray("4194304123\n") << qint64(4194304123);
    // Neither the padding nor the newline is required: plain digits still give the pid.
    QTest::newRow("left-aligned, no newline") << QByteArray("77") << qint64(77);
    // QSerialPort's own: id, program, host. Its own to judge.
    QTest::newRow("QSerialPort's form") << QByteArray("1234\ntelmira\nhost\n") << qint64(0);
    // Here and in the rows below, 0 is the answer for bytes that are not a classic lock at all.
    QTest::newRow("empty") << QByteArray() << qint64(0);
    QTest::newRow("not a number") << QByteArray("      12x4\n") << qint64(0);
    QTest::newRow("binary") << QByteArray("\xd2\x04\x00\x00", 4) << qint64(0);
    // Two groups of digits split by a space: a pid is given only when exactly one number fills the
    // line.
    QTest::newRow("two numbers") << QByteArray("  12 34\n") << qint64(0);
    // 100 spaces, "12" and a newline make 103 bytes, far past the eleven of the classic form, and
    // the pid is refused even though the digits are sound.
    QTest::newRow("far too long") << (QByteArray(100, ' ') + "12\n") << qint64(0);
}

void PortLockFilesTest::classicForm()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, pid);
    // pidOfClassicLock is called without any folder, so each row checks the parsing alone.
    QCOMPARE(PortLockFiles::pidOfClassicLock(bytes), pid);
}

void PortLockFilesTest::namesOfALock_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("a serial port") << "/dev/ttyS0" << QStringList{"LCK..ttyS0"};
    QTest::newRow("a USB adapter") << "/dev/ttyUSB0" << QStringList{"LCK..ttyUSB0"};
    // A device in a subfolder of /dev gets two names, in this order: its bare file name, then its
    // path below /dev with the slash made an underscore; portLockedByAnotherProgram relies on this
    // order through constFirst and constLast.
    QTest::newRow("below /dev") << "/dev/pts/3" << QStringList{"LCK..3", "LCK..pts_3"};
    // A link in the tool's ports folder is named after the link itself, not after the device it
    // points to.
    QTest::newRow("a link of the tool") << "/home/a/.config/telmira/ports/COM5" << QStringList{"LCK..COM5"};
}

void PortLockFilesTest::namesOfALock()
{
    QFETCH(QString, device);
    QFETCH(QStringList, names);
    QCOMPARE(PortLockFiles::lockNames(device), names);
}

void PortLockFilesTest::onlyARunningProcessHolds()
{
    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(first.isValid() && second.isValid());
    // Two folders are searched, and the lock is written only into the second, so a holder is found
    // only if the search goes on past the first.
    const PortLockFiles locks({first.path(), second.path()});
    const QString device = QStringLiteral("/dev/ttyS0");
    // Both folders are still empty, so nothing holds the port.
    QVERIFY(!locks.liveHolder({device}).found());

    OtherProgram other;
    QVERIFY(other.pid() > 0);
    const QString lock = second.filePath(QStringLiteral("LCK..ttyS0"));

    // A well-formed lock whose process has ended does not count as a holder.
    QVERIFY(writeFile(lock, classicLock(endedPid())));
    QVERIFY(!locks.liveHolder({device}).found());

    QVERIFY(writeFile(lock, classicLock(other.pid())));
    // Asked about two devices, of which only the second has a lock, the search still reports that
    // lock together with its file and its pid.
    PortLockFiles::Holder holder = locks.liveHolder({QStringLiteral("/dev/ttyS1"), device});
    QCOMPARE(holder.pid, other.pid());
    QCOMPARE(holder.file, lock);
    QVERIFY(PortLockFiles::describe(holder).contains(lock));
    QVERIFY(PortLockFiles::describe(holder).contains(QString::number(other.pid())));
    // Another port's lock holds nothing here.
    QVERIFY(!locks.liveHolder({QStringLiteral("/dev/ttyS1")}).found());

    // Looking leaves the lock as it was.
    const QByteArray bytes = classicLock(other.pid());
    QCOMPARE(readFile(lock), bytes);
    other.end();
    // Once the process has ended the same lock is stale and holds nothing, yet the check below
    // shows that liveHolder leaves the file in place.
    QVERIFY(!locks.liveHolder({device}).found());
    QCOMPARE(readFile(lock), bytes);
}

void PortLockFilesTest::portLockedByAnotherProgram_data()
{
    QTest::addColumn<bool>("byFileName");   // LCK..N rather than QSerialPort's LCK..pts_N
    QTest::newRow("named as QSerialPort names it") << false;
    QTest::newRow("named after the device's file name") << true;
}

// Against the folder QSerialPort itself locks in: where it found nothing it
// would take, and remove, the other program's lock.
void PortLockFilesTest::portLockedByAnotherProgram()
{
    QFETCH(bool, byFileName);
    // The slave of this pseudo-terminal serves as the locked device; O_NOCTTY keeps it from
    // becoming the test's controlling terminal.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
    // The guard closes the master on every way out, including a failed QVERIFY that returns early.
    const auto closeMaster = qScopeGuard([master] { ::close(master); });
    const QString device = QString::fromLocal8Bit(::ptsname(master));
    const QString link = portLinkFolder() + QStringLiteral("/COM5");
    // The test runs once per data row, so a COM5 link left by the first row is removed before
    // linking again.
    QFile::remove(link);
    QVERIFY(QFile::link(device, link));

    // Where QSerialPort keeps its lock of this port.
    QString folder;
    {
        // Opening through COM5 makes QSerialPort write its own lock; the folder that holds a file
        // with the QSerialPort-form name is the one it locks in, and the port closes at the end of
        // the block, before the other program's lock is written.
        QtSerialPort port;
        QVERIFY(port.open(QStringLiteral("COM5")));
        for (const QString &candidate : PortLockFiles::defaultFolders()) {
            if (folder.isEmpty()
                && QFileInfo::exists(candidate + QStringLiteral("/") + PortLockFiles::lockNames(device).constLast()))
                folder = candidate;
        }
    }
    if (folder.isEmpty())
        QSKIP("QSerialPort keeps its locks in a folder no other program uses here");
    const QStringList names = PortLockFiles::lockNames(device);
    // For /dev/pts/N, constFirst is LCK..N and constLast is LCK..pts_N.
    const QString lock = folder + QLatin1Char('/') + (byFileName ? names.constFirst() : names.constLast());
    // The lock is removed on every exit, so the next row and later runs start without it.
    const auto removeLock = qScopeGuard([lock] { QFile::remove(lock); });

    OtherProgram other;
    QVERIFY(writeFile(lock, classicLock(other.pid())));
    QtSerialPort port;
    // The port is refused whether it is named by its link or by its device path, and each refusal
    // must leave the other program's lock byte for byte as it was.
    for (const QString &name : {QStringLiteral("COM5"), device}) {
        QVERIFY(!port.open(name));
        QVERIFY(!port.isUsable());
        QCOMPARE(port.openFailure().kind, SerialPort::OpenFailure::Kind::Busy);
        QVERIFY2(port.openFailure().detail.contains(lock), qPrintable(port.openFailure().detail));
        QCOMPARE(readFile(lock), classicLock(other.pid()));
    }

    // Its process gone, the lock is stale and the port opens.
    other.end();
    // The lock file still exists, but its pid no longer runs, so it does not stand in the way.
    QVERIFY(port.open(QStringLiteral("COM5")));
    QVERIFY(port.isUsable());
}

QTEST_GUILESS_MAIN(PortLockFilesTest)

#else

class PortLockFilesTest : public QObject
{
    Q_OBJECT
private slots:
    // Without Unix lock files the class keeps a single slot that only skips.
    void lockFilesAreUnix() { QSKIP("lock files are a Unix custom"); }
};

QTEST_GUILESS_MAIN(PortLockFilesTest)

#endif

#include "port_lock_files_test.moc"
