#include "link/port_listener.h"

#include "link/frames.h"
#include "link/port_names.h"

#include <QFileInfo>
#include <QSet>

PortListener::PortListener(PortFactory factory, QObject *parent)
    : QObject(parent), m_factory(std::move(factory))
{
    if (!m_factory)
        m_factory = makeSystemSerialPort;
    m_timer.setInterval(TickMs);
    connect(&m_timer, &QTimer::timeout, this, &PortListener::tick);
}

PortListener::~PortListener()
{
    stop();
}

QStringList PortListener::presentPortNames()
{
    QStringList names;
    for (int n = 1; n <= 16; ++n)
        names << QStringLiteral("COM%1").arg(n);
    names << extraPortNames();

    QStringList present;
    QSet<QString> devices;
    for (const QString &name : std::as_const(names)) {
        const QString system = systemPortName(name);
        // Where a COM name stands for a device path, the path says whether
        // the port is there; where it stands as it is (Windows), the open
        // will tell.
        if (system != name && !QFileInfo::exists(system))
            continue;
        // One device under two names (a COM link to /dev/ttyUSB0, which is
        // COM1 as well) is listened to once: its second open would fail as
        // if another program held it.
        const QString device = QFileInfo(system).canonicalFilePath();
        const QString key = device.isEmpty() ? system : device;
        if (devices.contains(key))
            continue;
        devices.insert(key);
        present << name;
    }
    return present;
}

void PortListener::start(const QStringList &names, int waitMs)
{
    stop();
    m_ports.clear();
    m_open.clear();
    m_foundName.clear();
    m_foundIndex = -1;

    for (const QString &name : names) {
        std::unique_ptr<SerialPort> port = m_factory();
        const bool opened = port->open(name);
        const SerialPort::OpenFailure failure = port->openFailure();
        if (!opened && failure.kind == SerialPort::OpenFailure::Kind::NotFound)
            continue;
        m_ports.append({name, opened ? SerialPort::OpenFailure{} : failure, {}});
        if (opened) {
            m_open.push_back(std::move(port));
        } else {
            m_open.push_back(nullptr);
        }
    }

    m_deadline = QDeadlineTimer(waitMs);
    m_timer.start();
    if (openCount() == 0) {
        // Nothing to listen on: no reason to keep the user waiting.
        QMetaObject::invokeMethod(this, [this] {
            if (!m_timer.isActive())
                return;
            stop();
            emit gaveUp();
        }, Qt::QueuedConnection);
    }
}

int PortListener::openCount() const
{
    int count = 0;
    for (const Port &port : m_ports)
        count += port.failure.kind == SerialPort::OpenFailure::Kind::None ? 1 : 0;
    return count;
}

void PortListener::tick()
{
    for (std::size_t i = 0; i < m_open.size(); ++i) {
        SerialPort *port = m_open[i].get();
        if (!port)
            continue;
        Port &entry = m_ports[qsizetype(i)];
        for (QByteArray taken = port->read(frames::ReceiveMax); !taken.isEmpty();
             taken = port->read(frames::ReceiveMax)) {
            entry.seen.feed(taken);
            if (entry.seen.helloSeen())
                break;
        }
        if (!entry.seen.helloSeen())
            continue;
        m_foundName = entry.name;
        m_foundIndex = int(i);
        m_timer.stop();
        closeAll();
        emit found(m_foundName);
        return;
    }
    if (m_deadline.hasExpired()) {
        stop();
        emit gaveUp();
    }
}

// The ports are kept, closed, until the next search: whoever looked at them
// may still hold on to them.
void PortListener::closeAll()
{
    for (std::size_t i = 0; i < m_open.size(); ++i) {
        if (m_open[i] && int(i) != m_foundIndex)
            m_open[i]->close();
    }
}

void PortListener::stop()
{
    m_timer.stop();
    m_foundIndex = -1;
    closeAll();
}

std::unique_ptr<SerialPort> PortListener::takeFound()
{
    if (m_foundIndex < 0)
        return nullptr;
    std::unique_ptr<SerialPort> port = std::move(m_open[std::size_t(m_foundIndex)]);
    m_foundIndex = -1;
    return port;
}
