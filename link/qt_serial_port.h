#pragma once

#include "link/serial_port.h"

#include <QObject>
#include <QSerialPort>

// The tool's serial port on QSerialPort, on Linux (Windows has its own Win32
// adapter, link/serial_port_win32.h). Everything runs on the user-interface
// thread; incoming bytes reach the buffer only while the event loop runs,
// which the poll timer's rhythm gives them.
class QtSerialPort : public QObject, public SerialPort
{
    Q_OBJECT

public:
    explicit QtSerialPort(QObject *parent = nullptr);
    ~QtSerialPort() override;

    bool open(const QString &portName) override;
    OpenFailure openFailure() const override { return m_openFailure; }
    void close() override;
    bool isUsable() const override;
    // A read or write error or a hang-up after the open (onError).
    bool isLost() const override { return m_failed; }
    void write(const QByteArray &bytes) override;
    QByteArray read(int maxCount) override;

    // Bytes already taken from the system and waiting for read().
    qint64 bytesWaiting() const;

private:
    void onError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    OpenFailure m_openFailure;
    bool m_failed = false;      // a fault was seen; the close is on its way
    unsigned m_openCount = 0;   // tells a queued close which open it belongs to
};
