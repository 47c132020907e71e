#include "link/serial_port_win32.h"

#include "platform/serial_comm_win32.h"

namespace {

// Large enough for the largest frame, a 516-byte block write.
constexpr DWORD QueueBytes = 520;

constexpr DWORD BitsPerSecond = CBR_19200;

// A byte is ten bits on the line (start, eight data, stop): about 0.52 ms at
// 19200 baud. A write may take twice that per byte, and this much on top for
// the driver, before it counts as stuck: a 516-byte block write, about
// 270 ms on the line, may hold the caller for 566 ms at the most.
constexpr DWORD WriteMsPerByte = 1;
constexpr DWORD WriteSlackMs = 50;

// How often the transmit queue is looked at while waiting for it to empty.
constexpr DWORD DrainPollMs = 5;

HANDLE handleOf(void *handle)
{
    return static_cast<HANDLE>(handle);
}

// The system's own sentence for an error, on one line.
QString systemMessage(DWORD error)
{
    wchar_t *buffer = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                        | FORMAT_MESSAGE_IGNORE_INSERTS;
    // English where the system has it, as the command line's other texts;
    // the user's language otherwise.
    DWORD length = FormatMessageW(flags, nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                  reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    if (length == 0)
        length = FormatMessageW(flags, nullptr, error, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    QString text = length > 0 ? QString::fromWCharArray(buffer, int(length)).simplified()
                              : QStringLiteral("error %1").arg(error);
    if (buffer)
        LocalFree(buffer);
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

} // namespace

Win32SerialPort::Win32SerialPort() : Win32SerialPort(Win32Comm::system()) {}

Win32SerialPort::Win32SerialPort(Win32Comm &comm) : m_comm(comm) {}

Win32SerialPort::~Win32SerialPort()
{
    close();
}

SerialPort::OpenFailure::Kind Win32SerialPort::failureKind(quint32 systemError)
{
    using Kind = SerialPort::OpenFailure::Kind;
    switch (systemError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return Kind::NotFound;
    // Windows has no per-user rights on COM ports: "access denied" is its
    // answer when another program has the port open.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return Kind::Busy;
    default:
        return Kind::Other;
    }
}

QString Win32SerialPort::devicePath(const QString &portName)
{
    if (portName.startsWith(QLatin1String("\\\\")))
        return portName;
    return QStringLiteral("\\\\.\\") + portName;
}

quint32 Win32SerialPort::writeLimitMs(qsizetype count)
{
    return quint32(count) * WriteMsPerByte + WriteSlackMs;
}

bool Win32SerialPort::open(const QString &portName)
{
    close();

    const std::wstring path = devicePath(portName).toStdWString();
    HANDLE handle = m_comm.createFile(path.c_str());
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        m_openFailure = {failureKind(error), systemMessage(error)};
        return false;
    }
    const QString refused = setUp(handle);
    if (!refused.isEmpty()) {
        // A port on another speed than the device's would only ever hear
        // noise: it is reported as one that did not open, with the reason.
        m_comm.closeHandle(handle);
        m_openFailure = {OpenFailure::Kind::Other, refused};
        return false;
    }
    m_handle = handle;
    m_openFailure = {};
    return true;
}

QString Win32SerialPort::setUp(void *port)
{
    const HANDLE handle = handleOf(port);
    const auto failed = [](const char *what) {
        return QStringLiteral("%1: %2").arg(QLatin1String(what), systemMessage(GetLastError()));
    };

    // Large enough for the largest frame. The sizes are the driver's to
    // round up, but a driver that refuses them has the port in a state the
    // tool does not know.
    if (!m_comm.setupComm(handle, QueueBytes, QueueBytes))
        return failed("the port refused its queue sizes");

    // The driver's own record, so that every field the device does not care
    // about keeps a value the driver accepts: a record started from zero has
    // XonChar equal to XoffChar, which drivers may refuse.
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!m_comm.getCommState(handle, &dcb))
        return failed("the port's line settings could not be read");
    // The device's line: 19200 baud, 8 data bits, no parity, one stop bit,
    // no flow control of either kind, RTS raised and DTR lowered; every byte
    // passes unchanged and no line error stops the port.
    dcb.BaudRate = BitsPerSecond;
    dcb.fBinary = TRUE;
    dcb.fParity = TRUE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    // Every refusal counts, none is passed over. Under Wine a pseudo-terminal
    // has no modem lines: Wine itself shrugs off the refused ioctls behind
    // GetCommState (reading them) and SetCommState (raising RTS, lowering
    // DTR) and both succeed, and so does its stub of SetupComm; this adapter
    // makes no modem-line call of its own (EscapeCommFunction,
    // GetCommModemStatus) that Wine would refuse.
    if (!m_comm.setCommState(handle, &dcb))
        return failed("the port refused the device's line settings (19200 baud, 8N1)");

    // A read returns at once with what is waiting, never waiting for more.
    // A write gives up when the bytes have not left in twice their time on
    // the line: the rest of this adapter counts on it.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.WriteTotalTimeoutMultiplier = WriteMsPerByte;
    timeouts.WriteTotalTimeoutConstant = WriteSlackMs;
    if (!m_comm.setCommTimeouts(handle, &timeouts))
        return failed("the port refused its time-outs");

    // Whatever the device sent before this connect is not an answer to it.
    if (!m_comm.purgeComm(handle, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR))
        return failed("the port could not be emptied");
    DWORD errors = 0;
    if (!m_comm.clearCommError(handle, &errors, nullptr))
        return failed("the port's state could not be read");
    return {};
}

void Win32SerialPort::close()
{
    if (m_handle) {
        // Anything still queued is dropped: closing would otherwise wait for
        // the driver to send it, and a stuck driver never does.
        m_comm.purgeComm(handleOf(m_handle), PURGE_TXABORT | PURGE_TXCLEAR);
        m_comm.closeHandle(handleOf(m_handle));
    }
    m_handle = nullptr;
    m_lost = false;
}

void Win32SerialPort::lose()
{
    close();
    m_lost = true;
}

bool Win32SerialPort::isUsable() const
{
    return m_handle != nullptr;
}

void Win32SerialPort::write(const QByteArray &bytes)
{
    if (!isUsable() || bytes.isEmpty())
        return;
    const quint64 deadline = m_comm.tickCount() + writeLimitMs(bytes.size());
    DWORD written = 0;
    // Fails when the port has gone (an adapter pulled out). Fewer bytes than
    // given: the write time-out ran out, the port takes no more in twice the
    // time the line needs, and no frame will reach the device through it.
    if (!m_comm.writeFile(handleOf(m_handle), bytes.constData(), DWORD(bytes.size()), &written)
        || written < DWORD(bytes.size())) {
        lose();
        return;
    }
    waitUntilSent(deadline);
}

void Win32SerialPort::waitUntilSent(quint64 deadline)
{
    // WriteFile may return once the driver has the bytes, but the device's
    // timing counts from the last byte on the line. FlushFileBuffers would
    // wait for it without any time-out, so the transmit queue is watched
    // instead, up to the write's limit: a driver that never reports it
    // empty costs that limit, no more.
    for (;;) {
        DWORD errors = 0;
        COMSTAT status{};
        if (!m_comm.clearCommError(handleOf(m_handle), &errors, &status)) {
            lose();
            return;
        }
        if (status.cbOutQue == 0 || m_comm.tickCount() >= deadline)
            return;
        m_comm.sleep(DrainPollMs);
    }
}

qint64 Win32SerialPort::bytesWaiting()
{
    if (!isUsable())
        return 0;
    DWORD errors = 0;
    COMSTAT status{};
    // Also clears a line error (framing, overrun), which would otherwise
    // stop every further read; a damaged frame fails its checksum. It fails
    // only when the port itself is gone, such as a USB adapter pulled out.
    if (!m_comm.clearCommError(handleOf(m_handle), &errors, &status)) {
        lose();
        return 0;
    }
    return qint64(status.cbInQue);
}

QByteArray Win32SerialPort::read(int maxCount)
{
    if (maxCount <= 0)
        return {};
    const qint64 waiting = bytesWaiting();
    if (waiting <= 0)
        return {};
    QByteArray bytes(int(qMin<qint64>(maxCount, waiting)), '\0');
    DWORD got = 0;
    if (!m_comm.readFile(handleOf(m_handle), bytes.data(), DWORD(bytes.size()), &got)) {
        lose();
        return {};
    }
    bytes.truncate(int(got));
    return bytes;
}

std::unique_ptr<SerialPort> makeSystemSerialPort()
{
    return std::make_unique<Win32SerialPort>();
}
