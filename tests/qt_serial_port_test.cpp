/*
 * Drives QtSerialPort against a pseudo-terminal: the Pty helper keeps the master side, while the
 * port opens the slave through a COM5 link that init registers in a temporary ports folder, so the
 * test reads and writes as the device. The checks cover how COM names turn into system names and
 * descriptions, bytes passing unchanged both ways, reads capped at frames::ReceiveMax, input from
 * before the open dropped, and opens failing as NotFound, Busy or PermissionDenied. Other cases
 * hold the port through a second name, a lock alone or the exclusive flag, or cut it off by
 * closing the master, then reopen it. Off Unix the class has only one skipped slot.
 */
#include "link/frames.h"
#include "link/port_names.h"
#include "link/qt_serial_port.h"

#include <QtTest>

#ifdef Q_OS_UNIX

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A pseudo-terminal stands in for the cable: the adapter opens the slave
// side, the test plays the device on the master side.
class Pty
{
public:
    Pty()
    {
        // Non-blocking, so a read after poll never waits; grantpt and unlockpt must succeed before
        // the slave can be opened, and on any failure m_slave stays empty and isOpen() is false.
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        if (const char *name = ptsname(m_master))
            m_slave = QString::fromLocal8Bit(name);
    }
    ~Pty() { closeMaster(); }
    // A copy would close the same master descriptor a second time.
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    bool isOpen() const { return m_master >= 0 && !m_slave.isEmpty(); }
    QString slavePath() const { return m_slave; }

    // Setting -1 keeps a later call or the destructor from closing it again; closing the master
    // hangs up the slave, which is how the tests unplug the adapter.
    void closeMaster()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

    bool send(const QByteArray &bytes) const
    {
        // True only when the whole buffer was accepted in a single write.
        return ::write(m_master, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    // What arrived from the adapter, waiting up to timeoutMs for count bytes.
    QByteArray receive(int count, int timeoutMs = 2000) const
    {
        QByteArray got;
        QDeadlineTimer deadline(timeoutMs);
        // Reads until count bytes have come or the deadline passes; each poll waits at most the
        // time left, and a timeout, an error or end of file returns what has arrived so far. If 2
        // of 4 bytes come and then nothing, the two are returned after about 2000 ms.
        while (got.size() < count && !deadline.hasExpired()) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, int(deadline.remainingTime())) <= 0)
                break;
            char chunk[1024];
            const ssize_t n = ::read(m_master, chunk, sizeof chunk);
            if (n <= 0)
                break;
            got.append(chunk, qsizetype(n));
        }
        return got;
    }

private:
    int m_master = -1;
    QString m_slave;
};

qint64 cpuMicroseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User plus system CPU time of this process in microseconds: 1 s of user time and 0.25 s of
    // system time give 1250000.
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000
           + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
}

QByteArray counting(int size)
{
    QByteArray bytes(size, '\0');
    // Byte i is (i*37 + 11) mod 256 once cast to char: i = 0 gives 11, i = 1 gives 48, i = 7 gives
    // 270 - 256 = 14. Since 37 is odd, each run of 256 bytes holds every byte value once.
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 37 + 11);
    return bytes;
}

} // namespace

class QtSerialPortTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void linkFolderFollowsConfigHome();
    void systemName_data();
    void systemName();
    void description_data();
    void description();
    void opensDespiteMissingModemLines();
    void writtenBytesArrive();
    void readTakesAtMostWhatIsAsked();
    void bytesFromBeforeTheOpenAreDropped();
    void missingPortDoesNotOpen();
    void portHeldElsewhereDoesNotOpen();
    void portWithoutPermissionDoesNotOpen();
    void twoNamesOfOnePortOpenOnce_data();
    void twoNamesOfOnePortOpenOnce();
    void portHeldExclusivelyElsewhereIsLeftAlone_data();
    void portHeldExclusivelyElsewhereIsLeftAlone();
    void unpluggedAdapterStopsTheLink();
    void reopenedAfterLossSendsAndReceives_data();
    void reopenedAfterLossSendsAndReceives();

private:
    void registerAs(const QString &comName, const QString &target);
    // "@" stands for the pseudo-terminal's own device path.
    QString nameOf(const QString &name) const;

    QTemporaryDir m_config;
    // Replaced in init and again in reopenedAfterLossSendsAndReceives; the old Pty's destructor
    // closes its master.
    std::unique_ptr<Pty> m_pty;
};

void QtSerialPortTest::initTestCase()
{
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    QVERIFY(QDir().mkpath(portLinkFolder()));
}

void QtSerialPortTest::init()
{
    // Each earlier link is removed; QDir::System is added so that links whose target is gone, such
    // as one to a closed pseudo-terminal, are listed and removed too.
    for (const QString &name : QDir(portLinkFolder()).entryList(QDir::System | QDir::Files))
        QFile::remove(portLinkFolder() + QLatin1Char('/') + name);
    m_pty = std::make_unique<Pty>();
    QVERIFY(m_pty->isOpen());
    // COM5 always points at the current test's slave.
    registerAs(QStringLiteral("COM5"), m_pty->slavePath());
}

void QtSerialPortTest::registerAs(const QString &comName, const QString &target)
{
    const QString link = portLinkFolder() + QLatin1Char('/') + comName;
    // QFile::link fails when the link name already exists, so any old link is removed first.
    QFile::remove(link);
    QVERIFY(QFile::link(target, link));
}

QString QtSerialPortTest::nameOf(const QString &name) const
{
    return name == QLatin1String("@") ? m_pty->slavePath() : name;
}

void QtSerialPortTest::linkFolderFollowsConfigHome()
{
    QCOMPARE(portLinkFolder(), m_config.path() + QStringLiteral("/telmira/ports"));
}

void QtSerialPortTest::systemName_data()
{
    QTest::addColumn<QString>("comName");
    QTest::addColumn<QString>("linkTarget");      // empty: no link
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("mustExist");   // the row needs this machine's devices
    QTest::addColumn<QStringList>("mustNotExist");

    const QString folder = portLinkFolder();
    // With a COM5 link in place the system name is the link's path, not the device it points to.
    QTest::newRow("link registered") << QStringLiteral("COM5") << QString()
                                     << folder + QStringLiteral("/COM5") << QStringList() << QStringList();
    // With no link and no matching device, COM15 still resolves to its link's path; as the row
    // shows, COM15 is checked against devices numbered 14.
    QTest::newRow("nothing there: the link's name")
        << QStringLiteral("COM15") << QString() << folder + QStringLiteral("/COM15") << QStringList()
        << QStringList{QStringLiteral("/dev/ttyUSB14"), QStringLiteral("/dev/ttyS14")};
    // A link whose target is gone gives way to /dev/ttyS0; the row needs /dev/ttyUSB0 absent,
    // since the expected text of description_data lists the USB device before ttyS.
    QTest::newRow("dead link gives way to the serial port")
        << QStringLiteral("COM1") << QStringLiteral("/nonexistent/pts/99") << QStringLiteral("/dev/ttyS0")
        << QStringList{QStringLiteral("/dev/ttyS0")} << QStringList{QStringLiteral("/dev/ttyUSB0")};
    QTest::newRow("not a COM name") << QStringLiteral("/dev/ttyACM0") << QString()
                                    << QStringLiteral("/dev/ttyACM0") << QStringList() << QStringList();
    // COM0 is not a COM name, so it is passed on unchanged.
    QTest::newRow("COM0 is no COM name") << QStringLiteral("COM0") << QString() << QStringLiteral("COM0")
                                         << QStringList() << QStringList();
}

void QtSerialPortTest::systemName()
{
    QFETCH(QString, comName);
    QFETCH(QString, linkTarget);
    QFETCH(QString, expected);
    QFETCH(QStringList, mustExist);
    QFETCH(QStringList, mustNotExist);

    // Rows whose answer depends on this machine's devices are skipped rather than failed.
    for (const QString &path : mustExist) {
        if (!QFileInfo::exists(path))
            QSKIP(qPrintable(path + QStringLiteral(" is missing on this machine")));
    }
    for (const QString &path : mustNotExist) {
        if (QFileInfo::exists(path))
            QSKIP(qPrintable(path + QStringLiteral(" exists on this machine")));
    }
    if (!linkTarget.isEmpty())
        registerAs(comName, linkTarget);

    QCOMPARE(systemPortName(comName), expected);
}

void QtSerialPortTest::description_data()
{
    QTest::addColumn<QString>("comName");
    QTest::addColumn<QString>("linkTarget");      // empty: no link; "unreadable": a file nobody may open
    QTest::addColumn<QString>("expected");        // "@" stands for the pseudo-terminal's path
    QTest::addColumn<bool>("exact");              // otherwise the start of the text
    QTest::addColumn<QStringList>("mustExist");
    QTest::addColumn<QStringList>("mustNotExist");

    const QString folder = portLinkFolder();
    QTest::newRow("linked pseudo-terminal")
        << QStringLiteral("COM5") << QString() << QStringLiteral("@ (dowiązanie %1/COM5)").arg(folder)
        << true << QStringList() << QStringList();
    QTest::newRow("nothing there")
        << QStringLiteral("COM15") << QString()
        << QStringLiteral("Brak urządzenia (nie ma: %1/COM15, /dev/ttyUSB14, /dev/ttyS14)").arg(folder)
        << true << QStringList() << QStringList{QStringLiteral("/dev/ttyUSB14"), QStringLiteral("/dev/ttyS14")};
    QTest::newRow("dead link: the serial port behind it")
        << QStringLiteral("COM1") << QStringLiteral("/nonexistent/pts/99") << QStringLiteral("/dev/ttyS0")
        << false << QStringList{QStringLiteral("/dev/ttyS0")} << QStringList{QStringLiteral("/dev/ttyUSB0")};
    QTest::newRow("a device the user may not open")
        << QStringLiteral("COM6") << QStringLiteral("unreadable")
        << QStringLiteral(", brak uprawnień do otwarcia") << false << QStringList() << QStringList();
}

void QtSerialPortTest::description()
{
    QFETCH(QString, comName);
    QFETCH(QString, linkTarget);
    QFETCH(QString, expected);
    QFETCH(bool, exact);
    QFETCH(QStringList, mustExist);
    QFETCH(QStringList, mustNotExist);

    for (const QString &path : mustExist) {
        if (!QFileInfo::exists(path))
            QSKIP(qPrintable(path + QStringLiteral(" is missing on this machine")));
    }
    for (const QString &path : mustNotExist) {
        if (QFileInfo::exists(path))
            QSKIP(qPrintable(path + QStringLiteral(" exists on this machine")));
    }
    QTemporaryDir files;
    if (linkTarget == QLatin1String("unreadable")) {
        // Root passes permission bits, so the file could be opened and the row would not hold.
        if (::geteuid() == 0)
            QSKIP("root may open any device");
        linkTarget = files.filePath(QStringLiteral("ttyACM0"));
        QFile device(linkTarget);
        QVERIFY(device.open(QIODevice::WriteOnly));
        device.close();
        // Clearing every permission bit leaves the file unopenable for the test's user.
        QVERIFY(device.setPermissions({}));
        expected.prepend(QFileInfo(linkTarget).canonicalFilePath()
                         + QStringLiteral(" (dowiązanie %1/%2)").arg(portLinkFolder(), comName));
        exact = true;
    }
    if (!linkTarget.isEmpty())
        registerAs(comName, linkTarget);
    expected.replace(QLatin1Char('@'), QFileInfo(m_pty->slavePath()).canonicalFilePath());

    // COM5 is described first, so the row's own port is texts.at(1).
    const QStringList texts = describePorts({QStringLiteral("COM5"), comName});
    QCOMPARE(texts.size(), 2);
    if (exact)
        QCOMPARE(texts.at(1), expected);
    else
        QVERIFY2(texts.at(1).startsWith(expected) && !texts.at(1).contains(QStringLiteral("dowiązanie")),
                 qPrintable(texts.at(1)));
}

void QtSerialPortTest::opensDespiteMissingModemLines()
{
    QtSerialPort port;
    QVERIFY(!port.isUsable());
    QVERIFY(port.open(QStringLiteral("COM5")));
    QVERIFY(port.isUsable());
    // A successful open leaves no failure kind.
    QCOMPARE(port.openFailure().kind, SerialPort::OpenFailure::Kind::None);
    // A second connect on the same port closes the first open before it.
    QVERIFY(port.open(QStringLiteral("COM5")));
    QVERIFY(port.isUsable());
    port.close();
    // After close the port is no longer usable.
    QVERIFY(!port.isUsable());
}

void QtSerialPortTest::writtenBytesArrive()
{
    QtSerialPort port;
    QVERIFY(port.open(QStringLiteral("COM5")));
    port.write(frames::readRequest(2));
    // The request must reach the master as exactly these four bytes.
    QCOMPARE(m_pty->receive(4), QByteArray::fromHex("AA030201"));

    // A whole block write, every byte value passing unchanged.
    QByteArray frame = frames::helloAnswer() + counting(513);
    port.write(frame);
    QCOMPARE(m_pty->receive(int(frame.size())), frame);
}

void QtSerialPortTest::readTakesAtMostWhatIsAsked()
{
    QtSerialPort port;
    QVERIFY(port.open(QStringLiteral("COM5")));
    // With nothing sent yet, read returns at once and empty.
    QVERIFY(port.read(frames::ReceiveMax).isEmpty());

    const QByteArray sent = counting(600);
    QVERIFY(m_pty->send(sent));
    // QTRY_COMPARE polls until all 600 bytes are buffered or its timeout runs out.
    QTRY_COMPARE(port.bytesWaiting(), qint64(600));

    // One read returns at most ReceiveMax bytes: 521 of the 600, leaving 79 for the next read,
    // after which nothing remains.
    QCOMPARE(port.read(frames::ReceiveMax), sent.left(521));
    QCOMPARE(port.bytesWaiting(), qint64(79));
    QCOMPARE(port.read(frames::ReceiveMax), sent.mid(521));
    QVERIFY(port.read(frames::ReceiveMax).isEmpty());
}

// A device that was greeting before the connect must not have its old hellos
// taken as an answer to the new one.
void QtSerialPortTest::bytesFromBeforeTheOpenAreDropped()
{
    // These bytes wait in the terminal before any open; the open must throw them away.
    QVERIFY(m_pty->send(QByteArray::fromHex("AA0101AA0101AA01")));
    QtSerialPort port;
    QVERIFY(port.open(QStringLiteral("COM5")));
    // 200 ms gives any leftover input time to show up before the port is checked as empty.
    QTest::qWait(200);
    QCOMPARE(port.bytesWaiting(), qint64(0));
    QVERIFY(port.read(frames::ReceiveMax).isEmpty());

    // Bytes sent after the open arrive whole.
    QVERIFY(m_pty->send(QByteArray::fromHex("AA020103")));
    QTRY_COMPARE(port.bytesWaiting(), qint64(4));
    QCOMPARE(port.read(frames::ReceiveMax), QByteArray::fromHex("AA020103"));
}

void QtSerialPortTest::missingPortDoesNotOpen()
{
    // On a machine with these devices COM15 would open, so the row is skipped.
    if (QFileInfo::exists(QStringLiteral("/dev/ttyUSB14")) || QFileInfo::exists(QStringLiteral("/dev/ttyS14")))
        QSKIP("this machine has a port that COM15 would open");

    QtSerialPort port;
    QVERIFY(port.open(QStringLiteral("COM5")));
    // The failed open also ends the earlier COM5 open, so the port is no longer usable.
    QVERIFY(!port.open(QStringLiteral("COM15")));
    QVERIFY(!port.isUsable());
    QCOMPARE(port.openFailure().kind, SerialPort::OpenFailure::Kind::NotFound);
    QVERIFY(!port.openFailure().detail.isEmpty());
    // A port whose open failed reads nothing back.
    port.write(frames::helloAnswer());
    QVERIFY(port.read(frames::ReceiveMax).isEmpty());
}

void QtSerialPortTest::portHeldElsewhereDoesNotOpen()
{
    QtSerialPort holder;
    // The holder keeps COM5 open; a second opener gets Busy with a reason while the holder stays
    // usable.
    QVERIFY(holder.open(QStringLiteral("COM5")));

    QtSerialPort port;
    QVERIFY(!port.open(QStringLiteral("COM5")));
    QVERIFY(!port.isUsable());
    QVERIFY(holder.isUsable());
    QCOMPARE(port.openFailure().kind, SerialPort::OpenFailure::Kind::Busy);
    QVERIFY(!port.openFailure().detail.isEmpty());

    // Once the other side lets go, the same name opens.
    holder.close();
    QVERIFY(port.open(QStringLiteral("COM5")));
    QCOMPARE(port.openFailure().kind, SerialPort::OpenFailure::Kind::None);
    QVERIFY(port.openFailure().detail.isEmpty());
    port.write(frames::readRequest(0));
    // The port opened after the holder's release talks to the same device.
    QCOMPARE(m_pty->receive(4), QByteArray::fromHex("AA030003"));
}

void QtSerialPortTest::portWithoutPermissionDoesNotOpen()
{
    if (geteuid() == 0)
        QSKIP("root opens any device");
    // With every permission bit removed from the slave the open must fail; the bits are put back
    // before the checks, since a failing check returns from the function at once.
    QVERIFY(QFile::setPermissions(m_pty->slavePath(), QFileDevice::Permissions()));
    QtSerialPort port;
    const bool opened = port.open(QStringLiteral("COM5"));
    QFile::setPermissions(m_pty->slavePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(!opened);
    QCOMPARE(port.openFailure().kind, SerialPort::OpenFailure::Kind::PermissionDenied);
}

// Every name of one port takes one lock: the second open is refused, however
// the port is named, and the first keeps the device's answers to itself.
void QtSerialPortTest::twoNamesOfOnePortOpenOnce_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("lockAlone");   // the exclusive flag cleared after the first open

    QTest::newRow("its link, then its device") << "COM5" << "@" << false;
    QTest::newRow("its device, then its link") << "@" << "COM5" << false;
    QTest::newRow("two links to it") << "COM5" << "COM6" << false;
    // As when another program that keeps to lock files alone holds the port.
    QTest::newRow("its link, then its device, by the lock alone") << "COM5" << "@" << true;
}

void QtSerialPortTest::twoNamesOfOnePortOpenOnce()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, lockAlone);
    // A second link to the same slave, used by the row with two links.
    registerAs(QStringLiteral("COM6"), m_pty->slavePath());

    QtSerialPort holder;
    QVERIFY(holder.open(nameOf(first)));
    if (lockAlone) {
#ifdef TIOCNXCL
        // The slave is opened once more to clear the exclusive flag the first open set, so only
        // the lock file can refuse the second open; a non-root user cannot open a terminal held
        // exclusively, hence the skip.
        const int fd = ::open(QFile::encodeName(m_pty->slavePath()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            QSKIP("only root opens a terminal held exclusively");
        QCOMPARE(::ioctl(fd, TIOCNXCL), 0);
        ::close(fd);
#else
        QSKIP("no exclusive flag to clear on this system");
#endif
    }

    QtSerialPort port;
    // Refused as Busy whatever name is used, while bytes from the device still reach the first
    // holder.
    QVERIFY(!port.open(nameOf(second)));
    QVERIFY(!port.isUsable());
    QCOMPARE(port.openFailure().kind, SerialPort::OpenFailure::Kind::Busy);
    QVERIFY(holder.isUsable());
    QVERIFY(m_pty->send(QByteArray::fromHex("AA0101")));
    QTRY_COMPARE(holder.bytesWaiting(), qint64(3));
    QCOMPARE(holder.read(frames::ReceiveMax), QByteArray::fromHex("AA0101"));

    holder.close();
    // Once the holder closes, the name that was refused opens.
    QVERIFY(port.open(nameOf(second)));
}

// A port another program opened for its exclusive use is refused, as root
// too, and the other program's flag stays set after the refusal.
void QtSerialPortTest::portHeldExclusivelyElsewhereIsLeftAlone_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("through its link") << "COM5";
    QTest::newRow("through its device") << "@";
}

void QtSerialPortTest::portHeldExclusivelyElsewhereIsLeftAlone()
{
#ifndef TIOCGEXCL
    QSKIP("this system cannot tell whether a terminal is held exclusively");
#else
    QFETCH(QString, name);
    // The test plays the other program: it opens the slave itself and marks it exclusive with
    // TIOCEXCL.
    const int other = ::open(QFile::encodeName(m_pty->slavePath()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY(other >= 0);
    const auto closeOther = qScopeGuard([other] { ::close(other); });
    QCOMPARE(::ioctl(other, TIOCEXCL), 0);
    // Gives -1 when TIOCGEXCL fails, so comparing the result with 1 also fails.
    const auto flagOfOther = [other] {
        int exclusive = -1;
        return ::ioctl(other, TIOCGEXCL, &exclusive) == 0 ? exclusive : -1;
    };

    QtSerialPort port;
    // Two attempts in a row: a refused open must not clear the other program's flag, not even when
    // it is repeated.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QVERIFY(!port.open(nameOf(name)));
        QVERIFY(!port.isUsable());
        QCOMPARE(port.openFailure().kind, SerialPort::OpenFailure::Kind::Busy);
        QVERIFY(!port.openFailure().detail.isEmpty());
        QCOMPARE(flagOfOther(), 1);
    }
    // Closing a port that never opened leaves the flag set, and a write on it sends nothing:
    // within 200 ms not one byte reaches the master.
    port.close();
    QCOMPARE(flagOfOther(), 1);
    port.write(frames::helloAnswer());
    QVERIFY(m_pty->receive(1, 200).isEmpty());
#endif
}

void QtSerialPortTest::unpluggedAdapterStopsTheLink()
{
    QtSerialPort port;
    QVERIFY(port.open(QStringLiteral("COM5")));
    QVERIFY(m_pty->send(QByteArray::fromHex("AA0101")));
    QTRY_COMPARE(port.bytesWaiting(), qint64(3));
    QCOMPARE(port.read(frames::ReceiveMax), QByteArray::fromHex("AA0101"));

    QVERIFY(!port.isLost());
    // The hangup reaches the port asynchronously; QTRY_VERIFY waits until it stops being usable.
    m_pty->closeMaster();
    QTRY_VERIFY(!port.isUsable());
    // Told apart from a port never opened: the link reports it at once.
    QVERIFY(port.isLost());

    // A lost port must not busy-wait: during a 500 ms wait it may use under 100000 µs of CPU, one
    // fifth of the time.
    const qint64 before = cpuMicroseconds();
    QTest::qWait(500);
    const qint64 spent = cpuMicroseconds() - before;
    QVERIFY2(spent < 100000, qPrintable(QStringLiteral("%1 us of CPU in 500 ms").arg(spent)));

    // After the loss, reads return nothing, writes change nothing and the port stays lost.
    QVERIFY(port.read(frames::ReceiveMax).isEmpty());
    port.write(frames::helloAnswer());
    QVERIFY(!port.isUsable());
    QVERIFY(port.isLost());
}

void QtSerialPortTest::reopenedAfterLossSendsAndReceives_data()
{
    QTest::addColumn<bool>("closedFirst");   // the tool closes the lost port before the new open
    QTest::newRow("closed, then opened") << true;
    QTest::newRow("opened again") << false;
}

// A reconnect after the adapter is plugged in again works without
// restarting the tool: the same adapter opens the port afresh, and what it
// sends and receives passes.
void QtSerialPortTest::reopenedAfterLossSendsAndReceives()
{
    QFETCH(bool, closedFirst);
    QtSerialPort port;
    QVERIFY(port.open(QStringLiteral("COM5")));
    m_pty->closeMaster();
    QTRY_VERIFY(port.isLost());
    QTest::qWait(50);

    // Plugged in again: the same name, a new device behind it.
    m_pty = std::make_unique<Pty>();
    QVERIFY(m_pty->isOpen());
    registerAs(QStringLiteral("COM5"), m_pty->slavePath());
    if (closedFirst) {
        port.close();
        // Closing clears the lost state before the new open.
        QVERIFY(!port.isLost());
    }
    // Without the close, open must replace the lost port itself.
    QVERIFY2(port.open(QStringLiteral("COM5")), qPrintable(port.openFailure().detail));
    QVERIFY(port.isUsable());
    QVERIFY(!port.isLost());
    // Still usable 100 ms later, so no loss left over from the old device is reported against the
    // new one.
    QTest::qWait(100);
    QVERIFY(port.isUsable());

    port.write(frames::readRequest(1));
    // The master gets the request unchanged.
    QCOMPARE(m_pty->receive(4), frames::readRequest(1));
    // 521 bytes come back from a single read, the same count as the first read in
    // readTakesAtMostWhatIsAsked.
    const QByteArray frame = counting(521);
    QVERIFY(m_pty->send(frame));
    QTRY_COMPARE(port.bytesWaiting(), qint64(frame.size()));
    QCOMPARE(port.read(frames::ReceiveMax), frame);
}

#else

class QtSerialPortTest : public QObject
{
    Q_OBJECT

private slots:
    // Without pseudo-terminals the class keeps one slot that only skips.
    void pseudoTerminalsOnly() { QSKIP("needs a pseudo-terminal"); }
};

#endif

QTEST_GUILESS_MAIN(QtSerialPortTest)
#include "qt_serial_port_test.moc"
