#pragma once

#include "link/line_observation.h"
#include "link/serial_port.h"

#include <memory>

// A serial port that notes what came in on it since it was last opened, so
// that a connect that hears no hello can say what the port showed instead.
class WatchedSerialPort : public SerialPort
{
public:
    explicit WatchedSerialPort(std::unique_ptr<SerialPort> port);

    bool open(const QString &portName) override;
    OpenFailure openFailure() const override { return m_port->openFailure(); }
    void close() override { m_port->close(); }
    bool isUsable() const override { return m_port->isUsable(); }
    bool isLost() const override { return m_port->isLost(); }
    void write(const QByteArray &bytes) override { m_port->write(bytes); }
    QByteArray read(int maxCount) override;

    const LineObservation &seen() const { return m_seen; }

private:
    std::unique_ptr<SerialPort> m_port;
    LineObservation m_seen;
};
