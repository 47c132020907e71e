#pragma once

#include "link/serial_port.h"

#include <QtGlobal>

// The tool's serial port on the Win32 serial-port interface, Windows only.
// A synchronous handle opened for exclusive use: a write returns once the
// last byte has left the port, a read takes only what is already waiting.
class Win32SerialPort : public SerialPort
{
public:
    Win32SerialPort() = default;
    ~Win32SerialPort() override;
    Win32SerialPort(const Win32SerialPort &) = delete;
    Win32SerialPort &operator=(const Win32SerialPort &) = delete;

    bool open(const QString &portName) override;
    OpenFailure openFailure() const override { return m_openFailure; }
    void close() override;
    bool isUsable() const override;
    void write(const QByteArray &bytes) override;
    QByteArray read(int maxCount) override;

    // Bytes the system holds for read(); 0 without a usable port.
    qint64 bytesWaiting();

    // What CreateFileW is given for portName: "COM10" and above open only
    // through the device namespace, "\\.\COM10", which serves COM1..COM9 too.
    static QString devicePath(const QString &portName);
    // Why CreateFileW failed, from its error code (GetLastError).
    static OpenFailure::Kind failureKind(quint32 systemError);

private:
    void *m_handle = nullptr;   // HANDLE; nullptr when none is open
    OpenFailure m_openFailure;
};
