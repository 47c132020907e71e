#include "link/qt_serial_port.h"

#include "link/port_lock_files.h"
#include "link/port_names.h"
#include "platform/serial_drain.h"
#include "platform/serial_hold.h"

#include <QDeadlineTimer>
#include <QFileInfo>

namespace {

// A 516-byte frame takes about 270 ms at 19200 baud; a port that has not
// taken it in this time is not going to.
constexpr int WriteTimeoutMs = 2000;

// QSerialPort reports a port held by another program and a port the user
// may not open alike, as a permission error.
SerialPort::OpenFailure::Kind failureKind(const QSerialPort &port, const QString &systemName)
{
    using Kind = SerialPort::OpenFailure::Kind;
    switch (port.error()) {
    case QSerialPort::DeviceNotFoundError:
        return Kind::NotFound;
    case QSerialPort::PermissionError: {
        // A device the user may read and write that still refused is locked
        // or held exclusively by someone else.
        const QFileInfo device(systemName);
        return device.isReadable() && device.isWritable() ? Kind::Busy : Kind::PermissionDenied;
    }
    default:
        return Kind::Other;
    }
}

// The device a name stands for, links followed. QSerialPort names its lock
// file after the name it opens, so a COMn link and the device behind it
// would each get a lock of their own and both open, and the two reads would
// split the device's answers between them.
QString deviceOf(const QString &systemName)
{
    const QString device = QFileInfo(systemName).canonicalFilePath();
    // Nothing there: the open fails on the name as given.
    return device.isEmpty() ? systemName : device;
}

} // namespace

QtSerialPort::QtSerialPort(QObject *parent) : QObject(parent)
{
    connect(&m_port, &QSerialPort::errorOccurred, this, &QtSerialPort::onError);
}

QtSerialPort::~QtSerialPort() = default;

bool QtSerialPort::open(const QString &portName)
{
    close();
    ++m_openCount;

    const QString device = deviceOf(systemPortName(portName));
    m_port.setPortName(device);
    m_port.setBaudRate(QSerialPort::Baud19200);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);

    // A lock file of another program's naming a running process: never
    // removed, the port refused.
    if (const auto lock = PortLockFiles().liveHolder({systemPortName(portName), device}); lock.found()) {
        m_openFailure = {OpenFailure::Kind::Busy, PortLockFiles::describe(lock)};
        return false;
    }
    // Refused before QSerialPort touches it: its close would clear the other
    // program's exclusive flag. Kept until QSerialPort has opened.
    const platform::SerialHoldCheck hold(device);
    if (hold.heldByAnother()) {
        m_openFailure = {OpenFailure::Kind::Busy, hold.detail()};
        return false;
    }
    // QSerialPort opens for exclusive use.
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_openFailure = {failureKind(m_port, device), m_port.errorString()};
        return false;
    }
    m_openFailure = {};

    // Set explicitly: on Windows RTS is low after opening. A pseudo-terminal
    // has no modem lines and refuses both calls, which does not matter.
    m_port.setRequestToSend(true);
    m_port.setDataTerminalReady(false);
    // Whatever the device sent before this connect is not an answer to it.
    m_port.clear(QSerialPort::Input);
    m_port.clearError();
    return true;
}

void QtSerialPort::close()
{
    if (m_port.isOpen())
        m_port.close();
    m_port.clearError();
    m_failed = false;
}

bool QtSerialPort::isUsable() const
{
    return m_port.isOpen() && !m_failed;
}

void QtSerialPort::write(const QByteArray &bytes)
{
    if (!isUsable())
        return;
    m_port.write(bytes);
    const QDeadlineTimer deadline(WriteTimeoutMs);
    while (m_port.bytesToWrite() > 0 && !deadline.hasExpired()) {
        if (!m_port.waitForBytesWritten(int(deadline.remainingTime())))
            break;
    }
    if (isUsable())
        platform::waitUntilSent(m_port.handle());
}

QByteArray QtSerialPort::read(int maxCount)
{
    if (!isUsable() || maxCount <= 0)
        return {};
    return m_port.read(qMin<qint64>(maxCount, m_port.bytesAvailable()));
}

qint64 QtSerialPort::bytesWaiting() const
{
    return isUsable() ? m_port.bytesAvailable() : 0;
}

void QtSerialPort::onError(QSerialPort::SerialPortError error)
{
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError
        && error != QSerialPort::WriteError)
        return;
    if (!m_port.isOpen() || m_failed)
        return;
    // An unplugged adapter makes Qt report read errors without end, one core
    // at full load. The first one closes the port and marks it lost, which
    // the link reports at once. The close is queued: the error comes from inside
    // the port's own notifier, which must not be torn down under it.
    m_failed = true;
    const unsigned openCount = m_openCount;
    QMetaObject::invokeMethod(
        this,
        [this, openCount] {
            if (openCount == m_openCount && m_failed)
                m_port.close();
        },
        Qt::QueuedConnection);
}

std::unique_ptr<SerialPort> makeSystemSerialPort()
{
    return std::make_unique<QtSerialPort>();
}
