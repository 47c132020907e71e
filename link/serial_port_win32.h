#pragma once

#include "link/serial_port.h"

#include <QtGlobal>

class Win32Comm;

// The tool's serial port on the Win32 serial-port interface, Windows only.
// A synchronous handle opened for exclusive use: a write returns once the
// last byte has left the port, a read takes only what is already waiting.
// No call holds the caller longer than a write's limit (writeLimitMs),
// whatever the driver does.
class Win32SerialPort : public SerialPort
{
public:
    // The system's calls by default; a test passes its own.
    Win32SerialPort();
    explicit Win32SerialPort(Win32Comm &comm);
    ~Win32SerialPort() override;
    Win32SerialPort(const Win32SerialPort &) = delete;
    Win32SerialPort &operator=(const Win32SerialPort &) = delete;

    bool open(const QString &portName) override;
    OpenFailure openFailure() const override { return m_openFailure; }
    void close() override;
    bool isUsable() const override;
    bool isLost() const override { return m_lost; }
    void write(const QByteArray &bytes) override;
    QByteArray read(int maxCount) override;

    // Bytes the system holds for read(); 0 without a usable port.
    qint64 bytesWaiting();

    // What CreateFileW is given for portName: "COM10" and above open only
    // through the device namespace, "\\.\COM10", which serves COM1..COM9 too.
    static QString devicePath(const QString &portName);
    // Why CreateFileW failed, from its error code (GetLastError).
    static OpenFailure::Kind failureKind(quint32 systemError);
    // The longest a write of count bytes may take, its wait for the line
    // included: twice the time the bytes take on the line at 19200 baud,
    // and a little for the driver.
    static quint32 writeLimitMs(qsizetype count);

private:
    // The words for what failed; empty when the port is set up.
    QString setUp(void *handle);
    void waitUntilSent(quint64 deadline);
    // The open port failed under the tool: it is given up and reported lost.
    void lose();

    Win32Comm &m_comm;
    void *m_handle = nullptr;   // HANDLE; nullptr when none is open
    OpenFailure m_openFailure;
    bool m_lost = false;
};
