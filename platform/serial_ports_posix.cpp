#include "platform/serial_ports.h"

#include <QFileInfo>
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

bool serialPortPresent(const QString &name)
{
    // Links followed: a link whose device has gone is no port.
    return QFileInfo::exists(name);
}

} // namespace platform
