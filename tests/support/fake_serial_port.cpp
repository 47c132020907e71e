/*
 * Gives the fake its port behaviour. open() records each name and then either fails with the
 * reason set beforehand, or becomes usable with an empty input queue. write() and read() act only
 * while usable, and read() takes at most maxCount queued bytes from the front.
 */
#include "support/fake_serial_port.h"

bool FakeSerialPort::open(const QString &portName)
{
    close();
    m_openedNames.append(portName);
    if (m_failure == Failure::OpenFails) {
        m_openFailure = m_reason;
        return false;
    }
    m_openFailure = {};
    m_usable = true;
    // Like the real port: what came before the open is thrown away.
    m_incoming.clear();
    return true;
}

void FakeSerialPort::close()
{
    m_usable = false;
    m_lost = false;
}

void FakeSerialPort::vanish()
{
    m_usable = false;
    m_lost = true;
    m_incoming.clear();
}

void FakeSerialPort::write(const QByteArray &bytes)
{
    if (m_usable)
        m_written.append(bytes);
}

QByteArray FakeSerialPort::read(int maxCount)
{
    if (!m_usable || maxCount <= 0)
        return {};
    const QByteArray taken = m_incoming.left(maxCount);
    m_incoming.remove(0, taken.size());
    return taken;
}
