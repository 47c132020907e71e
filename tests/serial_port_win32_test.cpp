// The Win32 port adapter against two COM ports joined by a null-modem cable:
// the adapter under test on one end, a second adapter playing the device on
// the other. tools/windows/test.sh joins two Linux pseudo-terminals under
// Wine and names them in TELMIRA_NULL_MODEM ("COM5,COM6").

#include "link/frames.h"
#include "link/open_failure_text.h"
#include "settings/device_image.h"

#include <QtTest>

#ifdef Q_OS_WIN

#include "platform/serial_comm_win32.h"
#include "link/serial_port_win32.h"

namespace {

using Kind = SerialPort::OpenFailure::Kind;

QByteArray everyByteValue()
{
    QByteArray bytes(516, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 37 + 11);
    return bytes;
}

// What reached the port, waiting up to timeoutMs for count bytes.
QByteArray receive(Win32SerialPort &port, int count, int timeoutMs = 3000)
{
    QByteArray got;
    QDeadlineTimer deadline(timeoutMs);
    while (got.size() < count && !deadline.hasExpired()) {
        const QByteArray chunk = port.read(count - int(got.size()));
        if (chunk.isEmpty())
            QTest::qWait(10);
        got += chunk;
    }
    return got;
}

// The system's calls, with the faults of drivers that Wine's pseudo-terminals
// cannot show: a call refused, a driver that enforces what the documentation
// allows it to, an adapter pulled out, a transmitter that never empties.
class FaultyComm : public Win32Comm
{
public:
    QString refused;                    // this call fails ("SetCommState", ...)
    DWORD refusal = ERROR_GEN_FAILURE;  // with this error
    // Refuses a record whose XonChar equals its XoffChar, as SetCommState's
    // documentation allows a driver to.
    bool strict = false;
    // Every call on the port fails, as after its USB adapter is pulled out;
    // the port is not there to open.
    bool unplugged = false;
    bool shortWrites = false;   // a write time-out: half of every write taken
    bool neverEmpties = false;  // the transmit queue never reports empty

    DCB applied{};
    COMMTIMEOUTS timeouts{};
    QStringList calls;          // in order, by name

    HANDLE createFile(const wchar_t *path) override
    {
        calls << QStringLiteral("CreateFile");
        if (unplugged) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        return Win32Comm::createFile(path);
    }
    BOOL closeHandle(HANDLE handle) override
    {
        calls << QStringLiteral("CloseHandle");
        return Win32Comm::closeHandle(handle);
    }
    BOOL setupComm(HANDLE handle, DWORD in, DWORD out) override
    {
        return fails("SetupComm") ? FALSE : Win32Comm::setupComm(handle, in, out);
    }
    BOOL getCommState(HANDLE handle, DCB *dcb) override
    {
        return fails("GetCommState") ? FALSE : Win32Comm::getCommState(handle, dcb);
    }
    BOOL setCommState(HANDLE handle, DCB *dcb) override
    {
        if (fails("SetCommState"))
            return FALSE;
        if (strict && dcb->XonChar == dcb->XoffChar) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        applied = *dcb;
        return Win32Comm::setCommState(handle, dcb);
    }
    BOOL setCommTimeouts(HANDLE handle, COMMTIMEOUTS *given) override
    {
        if (fails("SetCommTimeouts"))
            return FALSE;
        timeouts = *given;
        return Win32Comm::setCommTimeouts(handle, given);
    }
    BOOL purgeComm(HANDLE handle, DWORD flags) override
    {
        return fails("PurgeComm") ? FALSE : Win32Comm::purgeComm(handle, flags);
    }
    BOOL clearCommError(HANDLE handle, DWORD *errors, COMSTAT *status) override
    {
        if (fails("ClearCommError") || !Win32Comm::clearCommError(handle, errors, status))
            return FALSE;
        if (neverEmpties && status)
            status->cbOutQue = 100;
        return TRUE;
    }
    BOOL readFile(HANDLE handle, void *buffer, DWORD count, DWORD *got) override
    {
        return fails("ReadFile") ? FALSE : Win32Comm::readFile(handle, buffer, count, got);
    }
    BOOL writeFile(HANDLE handle, const void *buffer, DWORD count, DWORD *written) override
    {
        if (fails("WriteFile"))
            return FALSE;
        return Win32Comm::writeFile(handle, buffer, shortWrites ? count / 2 : count, written);
    }

private:
    bool fails(const char *call)
    {
        const QString name = QLatin1String(call);
        calls << name;
        if (!unplugged && refused != name)
            return false;
        SetLastError(unplugged ? ERROR_BAD_COMMAND : refusal);
        return true;
    }
};

} // namespace

class SerialPortWin32Test : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void devicePath_data();
    void devicePath();
    void failureKind_data();
    void failureKind();
    void opensAndOpensAgain();
    void writtenBytesArrive();
    void readTakesAtMostWhatIsAsked();
    void bytesFromBeforeTheOpenAreDropped();
    void missingPortDoesNotOpen();
    void portHeldElsewhereDoesNotOpen();
    void lineSettingsStartFromTheDriversOwn();
    void refusedSetUpIsAnOpenFailure_data();
    void refusedSetUpIsAnOpenFailure();
    void failingPortIsLostAtOnce_data();
    void failingPortIsLostAtOnce();
    void reopenedAfterLossSendsAndReceives();
    void writeHoldsNoLongerThanItsLimit();

private:
    void needCable() const;

    QString m_ours;     // the tool's end
    QString m_device;   // the device's end
};

void SerialPortWin32Test::initTestCase()
{
    const QStringList ends = qEnvironmentVariable("TELMIRA_NULL_MODEM").split(QLatin1Char(','));
    if (ends.size() == 2) {
        m_ours = ends.at(0);
        m_device = ends.at(1);
    }
}

void SerialPortWin32Test::needCable() const
{
    if (m_ours.isEmpty())
        QSKIP("needs two COM ports joined by a null-modem cable, named in TELMIRA_NULL_MODEM=COMa,COMb");
}

void SerialPortWin32Test::devicePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("COM1") << "COM1" << "\\\\.\\COM1";
    QTest::newRow("COM10 and above need the device namespace") << "COM16" << "\\\\.\\COM16";
    QTest::newRow("already in it") << "\\\\.\\COM3" << "\\\\.\\COM3";
}

void SerialPortWin32Test::devicePath()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(Win32SerialPort::devicePath(name), expected);
}

void SerialPortWin32Test::failureKind_data()
{
    QTest::addColumn<quint32>("error");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("ERROR_FILE_NOT_FOUND") << quint32(2) << Kind::NotFound << "no such device";
    QTest::newRow("ERROR_PATH_NOT_FOUND") << quint32(3) << Kind::NotFound << "no such device";
    // Windows' answer for a port that another program has open.
    QTest::newRow("ERROR_ACCESS_DENIED") << quint32(5) << Kind::Busy << "another program holds it";
    QTest::newRow("ERROR_SHARING_VIOLATION") << quint32(32) << Kind::Busy << "another program holds it";
    QTest::newRow("ERROR_GEN_FAILURE") << quint32(31) << Kind::Other << "the port did not open";
}

void SerialPortWin32Test::failureKind()
{
    QFETCH(quint32, error);
    QFETCH(Kind, kind);
    QFETCH(QString, reason);
    QCOMPARE(Win32SerialPort::failureKind(error), kind);
    const QString text = openFailureText(QStringLiteral("COM3"), {kind, QStringLiteral("the words")});
    QVERIFY2(text.startsWith(QStringLiteral("Cannot open COM3: ")) && text.contains(reason), qPrintable(text));
}

void SerialPortWin32Test::opensAndOpensAgain()
{
    needCable();
    Win32SerialPort port;
    QVERIFY(!port.isUsable());
    QVERIFY(port.open(m_ours));
    QVERIFY(port.isUsable());
    QCOMPARE(port.openFailure().kind, Kind::None);
    // A second connect on the same port closes the first open before it.
    QVERIFY(port.open(m_ours));
    QVERIFY(port.isUsable());
    port.close();
    QVERIFY(!port.isUsable());
}

void SerialPortWin32Test::writtenBytesArrive()
{
    needCable();
    Win32SerialPort device;
    QVERIFY(device.open(m_device));
    Win32SerialPort port;
    QVERIFY(port.open(m_ours));

    port.write(frames::readRequest(2));
    QCOMPARE(receive(device, 4), QByteArray::fromHex("AA030201"));

    // A whole block write: every byte value passes unchanged, line ends and
    // the flow-control characters among them.
    const QByteArray frame = everyByteValue();
    port.write(frame);
    QCOMPARE(receive(device, int(frame.size())), frame);

    // And the other way.
    device.write(frame);
    QCOMPARE(receive(port, int(frame.size())), frame);
}

void SerialPortWin32Test::readTakesAtMostWhatIsAsked()
{
    needCable();
    Win32SerialPort device;
    QVERIFY(device.open(m_device));
    Win32SerialPort port;
    QVERIFY(port.open(m_ours));
    QVERIFY(port.read(frames::ReceiveMax).isEmpty());

    const QByteArray sent = everyByteValue() + everyByteValue().left(84);
    QCOMPARE(sent.size(), qsizetype(600));
    device.write(sent);
    QTRY_COMPARE(port.bytesWaiting(), qint64(600));

    QCOMPARE(port.read(frames::ReceiveMax), sent.left(521));
    QCOMPARE(port.bytesWaiting(), qint64(79));
    QCOMPARE(port.read(frames::ReceiveMax), sent.mid(521));
    QVERIFY(port.read(frames::ReceiveMax).isEmpty());
}

// A device that was greeting before the connect must not have its old hellos
// taken as an answer to the new one.
void SerialPortWin32Test::bytesFromBeforeTheOpenAreDropped()
{
    needCable();
    Win32SerialPort device;
    QVERIFY(device.open(m_device));
    Win32SerialPort port;
    QVERIFY(port.open(m_ours));
    port.close();
    device.write(QByteArray::fromHex("AA0101AA0101AA01"));
    QTest::qWait(200);

    QVERIFY(port.open(m_ours));
    QTest::qWait(200);
    QCOMPARE(port.bytesWaiting(), qint64(0));
    QVERIFY(port.read(frames::ReceiveMax).isEmpty());

    device.write(QByteArray::fromHex("AA020103"));
    QCOMPARE(receive(port, 4), QByteArray::fromHex("AA020103"));
}

void SerialPortWin32Test::missingPortDoesNotOpen()
{
    Win32SerialPort port;
    const QString missing = qEnvironmentVariable("TELMIRA_MISSING_PORT", QStringLiteral("COM15"));
    QVERIFY(!port.open(missing));
    QVERIFY(!port.isUsable());
    QCOMPARE(port.openFailure().kind, Kind::NotFound);
    QVERIFY(!port.openFailure().detail.isEmpty());
    port.write(frames::helloAnswer());
    QVERIFY(port.read(frames::ReceiveMax).isEmpty());
}

void SerialPortWin32Test::portHeldElsewhereDoesNotOpen()
{
    needCable();
    if (qEnvironmentVariableIsSet("TELMIRA_UNDER_WINE"))
        QSKIP("Wine does not refuse a second open of a COM port");
    Win32SerialPort holder;
    QVERIFY(holder.open(m_ours));

    Win32SerialPort port;
    QVERIFY(!port.open(m_ours));
    QVERIFY(!port.isUsable());
    QVERIFY(holder.isUsable());
    QCOMPARE(port.openFailure().kind, Kind::Busy);
    QVERIFY(!port.openFailure().detail.isEmpty());

    // Once the other program lets go, the same name opens.
    holder.close();
    QVERIFY(port.open(m_ours));
    QCOMPARE(port.openFailure().kind, Kind::None);
}

// The record given to SetCommState is the driver's own with the device's
// line written over it: a driver that enforces XonChar != XoffChar takes it,
// where one started from zero would be refused.
void SerialPortWin32Test::lineSettingsStartFromTheDriversOwn()
{
    needCable();
    FaultyComm comm;
    comm.strict = true;
    Win32SerialPort port(comm);
    QVERIFY2(port.open(m_ours), qPrintable(port.openFailure().detail));
    const DCB &dcb = comm.applied;
    QCOMPARE(dcb.DCBlength, DWORD(sizeof(DCB)));
    QVERIFY(dcb.XonChar != dcb.XoffChar);
    QCOMPARE(dcb.BaudRate, DWORD(19200));
    QCOMPARE(int(dcb.ByteSize), 8);
    QCOMPARE(int(dcb.Parity), int(NOPARITY));
    QCOMPARE(int(dcb.StopBits), int(ONESTOPBIT));
    QCOMPARE(DWORD(dcb.fBinary), DWORD(TRUE));
    QCOMPARE(DWORD(dcb.fRtsControl), DWORD(RTS_CONTROL_ENABLE));
    QCOMPARE(DWORD(dcb.fDtrControl), DWORD(DTR_CONTROL_DISABLE));
    const DWORD flags[] = {dcb.fOutxCtsFlow, dcb.fOutxDsrFlow, dcb.fDsrSensitivity, dcb.fOutX, dcb.fInX,
                           dcb.fErrorChar, dcb.fNull, dcb.fAbortOnError};
    for (const DWORD flag : flags)
        QCOMPARE(flag, DWORD(FALSE));

    // Reads return at once; a write ends within its limit.
    QCOMPARE(comm.timeouts.ReadIntervalTimeout, DWORD(MAXDWORD));
    QCOMPARE(comm.timeouts.ReadTotalTimeoutMultiplier, DWORD(0));
    QCOMPARE(comm.timeouts.ReadTotalTimeoutConstant, DWORD(0));
    QVERIFY(comm.timeouts.WriteTotalTimeoutMultiplier > 0 || comm.timeouts.WriteTotalTimeoutConstant > 0);
    const DWORD blockWriteTimeout = comm.timeouts.WriteTotalTimeoutMultiplier * 516
                                    + comm.timeouts.WriteTotalTimeoutConstant;
    QVERIFY(blockWriteTimeout <= Win32SerialPort::writeLimitMs(516));
    // The line needs about 270 ms for a block write.
    QVERIFY(blockWriteTimeout > 270);
}

void SerialPortWin32Test::refusedSetUpIsAnOpenFailure_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("words");
    QTest::newRow("SetupComm") << "SetupComm" << "queue sizes";
    QTest::newRow("GetCommState") << "GetCommState" << "line settings could not be read";
    QTest::newRow("SetCommState") << "SetCommState" << "refused the device's line settings";
    QTest::newRow("SetCommTimeouts") << "SetCommTimeouts" << "time-outs";
    QTest::newRow("PurgeComm") << "PurgeComm" << "emptied";
    QTest::newRow("ClearCommError") << "ClearCommError" << "state could not be read";
}

// A port that cannot be set to the device's line would only ever hear noise:
// it does not count as open, and the system's reason is kept for the user.
void SerialPortWin32Test::refusedSetUpIsAnOpenFailure()
{
    QFETCH(QString, call);
    QFETCH(QString, words);
    needCable();
    FaultyComm comm;
    comm.refused = call;
    comm.refusal = ERROR_INVALID_PARAMETER;
    Win32SerialPort port(comm);
    QVERIFY(!port.open(m_ours));
    QVERIFY(!port.isUsable());
    QVERIFY(!port.isLost());
    QCOMPARE(port.openFailure().kind, Kind::Other);
    const QString detail = port.openFailure().detail;
    QVERIFY2(detail.contains(words), qPrintable(detail));
    // The system's own sentence follows ours.
    QVERIFY2(detail.size() > words.size() + 10, qPrintable(detail));
    // The handle is given back: the port opens once the fault is gone.
    QCOMPARE(comm.calls.count(QStringLiteral("CloseHandle")), 1);
    comm.calls.clear();
    port.write(frames::helloAnswer());
    QVERIFY(port.read(frames::ReceiveMax).isEmpty());
    QCOMPARE(comm.calls, QStringList());
    const QString text = openFailureText(m_ours, port.openFailure());
    QVERIFY2(text.contains(detail), qPrintable(text));

    comm.refused.clear();
    QVERIFY(port.open(m_ours));
    QCOMPARE(port.openFailure().kind, Kind::None);
}

void SerialPortWin32Test::failingPortIsLostAtOnce_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("whileWriting");
    QTest::newRow("ClearCommError while reading") << "ClearCommError" << false;
    QTest::newRow("ReadFile") << "ReadFile" << false;
    QTest::newRow("WriteFile") << "WriteFile" << true;
    QTest::newRow("ClearCommError while waiting for the line") << "ClearCommError" << true;
    // A write time-out: WriteFile succeeds with fewer bytes than given.
    QTest::newRow("a write cut short") << QString() << true;
}

// A port whose handle fails (its adapter pulled out) is given up and told
// lost at the call that saw it, not left to look like a silent device.
void SerialPortWin32Test::failingPortIsLostAtOnce()
{
    QFETCH(QString, call);
    QFETCH(bool, whileWriting);
    needCable();
    FaultyComm comm;
    Win32SerialPort device;
    QVERIFY(device.open(m_device));
    Win32SerialPort port(comm);
    QVERIFY(port.open(m_ours));
    QVERIFY(!port.isLost());
    device.write(QByteArray::fromHex("AA0101"));
    QTRY_COMPARE(port.bytesWaiting(), qint64(3));

    comm.refused = call;
    comm.refusal = ERROR_BAD_COMMAND;
    comm.shortWrites = call.isEmpty();
    comm.calls.clear();
    if (whileWriting)
        port.write(frames::blockWrite(DeviceImage(), 0));
    else
        QVERIFY(port.read(frames::ReceiveMax).isEmpty());
    QVERIFY(port.isLost());
    QVERIFY(!port.isUsable());
    QCOMPARE(comm.calls.count(QStringLiteral("CloseHandle")), 1);

    // Nothing more goes to the failed handle.
    comm.calls.clear();
    port.write(frames::helloAnswer());
    QVERIFY(port.read(frames::ReceiveMax).isEmpty());
    QCOMPARE(comm.calls, QStringList());
    QVERIFY(port.isLost());

    // A close by the tool ends the loss, as a new open does.
    port.close();
    QVERIFY(!port.isLost());
}

// A reconnect after the adapter is plugged in again works without
// restarting the tool: the same adapter object opens the port afresh.
void SerialPortWin32Test::reopenedAfterLossSendsAndReceives()
{
    needCable();
    FaultyComm comm;
    Win32SerialPort device;
    QVERIFY(device.open(m_device));
    Win32SerialPort port(comm);
    QVERIFY(port.open(m_ours));

    comm.unplugged = true;
    QVERIFY(port.read(frames::ReceiveMax).isEmpty());
    QVERIFY(port.isLost());
    QVERIFY(!port.open(m_ours));
    QCOMPARE(port.openFailure().kind, Kind::NotFound);
    QVERIFY(!port.isLost());
    port.close();

    comm.unplugged = false;
    QVERIFY(port.open(m_ours));
    QVERIFY(port.isUsable());
    QVERIFY(!port.isLost());
    port.write(frames::readRequest(1));
    QCOMPARE(receive(device, 4), frames::readRequest(1));
    const QByteArray frame = everyByteValue();
    device.write(frame);
    QCOMPARE(receive(port, int(frame.size())), frame);
}

// Whatever the driver does, a write gives the caller back within its limit,
// a fraction of a second: the windows' thread makes it.
void SerialPortWin32Test::writeHoldsNoLongerThanItsLimit()
{
    needCable();
    QVERIFY(Win32SerialPort::writeLimitMs(516) < 700);
    FaultyComm comm;
    Win32SerialPort device;
    QVERIFY(device.open(m_device));
    Win32SerialPort port(comm);
    QVERIFY(port.open(m_ours));

    comm.neverEmpties = true;
    const QByteArray frame = frames::blockWrite(DeviceImage(), 0);
    QElapsedTimer clock;
    clock.start();
    port.write(frame);
    const qint64 took = clock.elapsed();
    QVERIFY2(took <= qint64(Win32SerialPort::writeLimitMs(frame.size())) + 100,
             qPrintable(QStringLiteral("%1 ms").arg(took)));
    // Waited for the line as long as it may, then went on: the port is not
    // judged lost for a queue the driver never reports empty.
    QVERIFY(took >= 250);
    QVERIFY(port.isUsable());
    QVERIFY(!port.isLost());
    QCOMPARE(receive(device, int(frame.size())), frame);
}

#else

class SerialPortWin32Test : public QObject
{
    Q_OBJECT

private slots:
    void windowsOnly() { QSKIP("the Win32 port adapter is built on Windows only"); }
};

#endif

QTEST_GUILESS_MAIN(SerialPortWin32Test)
#include "serial_port_win32_test.moc"
