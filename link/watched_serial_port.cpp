/*
 * Passes every call through to the wrapped port, and feeds each read's bytes into the observation
 * it keeps.
 */
#include "link/watched_serial_port.h"

WatchedSerialPort::WatchedSerialPort(std::unique_ptr<SerialPort> port) : m_port(std::move(port))
{
}

bool WatchedSerialPort::open(const QString &portName)
{
    // Cleared before the open, so a failed open also leaves nothing seen.
    m_seen = {};
    return m_port->open(portName);
}

QByteArray WatchedSerialPort::read(int maxCount)
{
    const QByteArray taken = m_port->read(maxCount);
    m_seen.feed(taken);
    return taken;
}
