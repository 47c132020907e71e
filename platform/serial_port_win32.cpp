#include "platform/serial_port_win32.h"

#include "platform/serial_drain.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

// Large enough for the largest frame, a 516-byte block write.
constexpr DWORD QueueBytes = 520;

// A 516-byte frame takes about 270 ms at 19200 baud; a port that has not
// taken it in this time is not going to (an adapter pulled during a write).
constexpr DWORD WriteTimeoutMs = 2000;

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

bool Win32SerialPort::open(const QString &portName)
{
    close();

    const std::wstring path = devicePath(portName).toStdWString();
    // No sharing: the port is the tool's alone while it is open. Synchronous:
    // every call returns when it is done.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        m_openFailure = {failureKind(error), systemMessage(error)};
        return false;
    }
    m_handle = handle;
    m_openFailure = {};

    SetupComm(handle, QueueBytes, QueueBytes);

    // The device's line: 19200 baud, 8 data bits, no parity, one stop bit,
    // no flow control of either kind, RTS raised and DTR lowered; every byte
    // passes unchanged. The record starts all zero, as the device expects
    // no other setting.
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = CBR_19200;
    dcb.fBinary = TRUE;
    dcb.fParity = TRUE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    // Its result is not looked at: a port that takes no line settings (a
    // pseudo-terminal under Wine refuses the modem lines) still carries bytes.
    SetCommState(handle, &dcb);

    // A read returns at once with what is waiting, never waiting for more.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.WriteTotalTimeoutConstant = WriteTimeoutMs;
    SetCommTimeouts(handle, &timeouts);

    // Whatever the device sent before this connect is not an answer to it.
    PurgeComm(handle, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
    DWORD errors = 0;
    ClearCommError(handle, &errors, nullptr);
    return true;
}

void Win32SerialPort::close()
{
    if (m_handle)
        CloseHandle(handleOf(m_handle));
    m_handle = nullptr;
}

bool Win32SerialPort::isUsable() const
{
    return m_handle != nullptr;
}

void Win32SerialPort::write(const QByteArray &bytes)
{
    if (!isUsable() || bytes.isEmpty())
        return;
    DWORD written = 0;
    // Fails only when the port has gone (an adapter pulled out): from then on
    // the link sees a silent device.
    if (!WriteFile(handleOf(m_handle), bytes.constData(), DWORD(bytes.size()), &written, nullptr)) {
        close();
        return;
    }
    // WriteFile returns when the driver has the bytes; the device's timing
    // counts from the last byte on the line.
    platform::waitUntilSent(reinterpret_cast<qintptr>(m_handle));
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
    if (!ClearCommError(handleOf(m_handle), &errors, &status)) {
        close();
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
    if (!ReadFile(handleOf(m_handle), bytes.data(), DWORD(bytes.size()), &got, nullptr)) {
        close();
        return {};
    }
    bytes.truncate(int(got));
    return bytes;
}

std::unique_ptr<SerialPort> makeSystemSerialPort()
{
    return std::make_unique<Win32SerialPort>();
}
