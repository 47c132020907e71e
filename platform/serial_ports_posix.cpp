#include "platform/serial_ports.h"

#include <QSerialPortInfo>

namespace platform {

QList<SerialPortEntry> listSerialPorts()
{
    QList<SerialPortEntry> entries;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &port : ports)
        entries.append({port.portName(), port.systemLocation(), port.description()});
    return entries;
}

} // namespace platform
