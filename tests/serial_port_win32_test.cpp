// The Win32 port adapter against two COM ports joined by a null-modem cable:
// the adapter under test on one end, a second adapter playing the device on
// the other. tools/windows/test.sh joins two Linux pseudo-terminals under
// Wine and names them in TELMIRA_NULL_MODEM ("COM5,COM6").

#include "link/frames.h"
#include "link/open_failure_text.h"

#include <QtTest>

#ifdef Q_OS_WIN

#include "platform/serial_port_win32.h"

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
