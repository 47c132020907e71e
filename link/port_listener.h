#pragma once

#include "link/line_observation.h"
#include "link/serial_port.h"

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

// Finds the device by its hello. After it is switched on the device sends
// its hello once a second until it is answered, so listening on every port
// at once finds it without sending a byte anywhere: opening a port and
// sending to it could upset whatever else is behind it. Each port is opened
// with the link's line settings and read at every tick; the first port on
// which a hello arrives is kept open for the link, and every other one is
// closed at once. Used by telmira-cli and by the windows alike.
class PortListener : public QObject
{
    Q_OBJECT

public:
    using PortFactory = std::function<std::unique_ptr<SerialPort>()>;

    // Without a factory the system's own ports are opened.
    explicit PortListener(PortFactory factory = {}, QObject *parent = nullptr);
    ~PortListener() override;

    // Between two looks at the ports. The device's hello is three bytes
    // once a second, and nothing waits for it but the user.
    static constexpr int TickMs = 100;

    // The ports to listen on: those of COM1..COM16 that are present, then
    // the other ports the system has, one name for each device.
    static QStringList presentPortNames();

    struct Port
    {
        QString name;
        // Kind None: it opened and was listened to.
        SerialPort::OpenFailure failure;
        LineObservation seen;
    };

    // Opens every port named and listens for up to waitMs. A port that does
    // not exist is left out; one that does not open is skipped and kept with
    // its reason. Emits found() on the first hello, gaveUp() when the wait
    // runs out or when not one port opened.
    void start(const QStringList &names, int waitMs);
    // Stops and closes every port opened to listen, the found one too
    // unless it has been taken; takeFound() has nothing after it.
    void stop();

    bool isListening() const { return m_timer.isActive(); }
    // Every port that exists, in the order named.
    const QList<Port> &ports() const { return m_ports; }
    // How many ports opened to be listened to.
    int openCount() const;
    qint64 remainingMs() const { return m_deadline.remainingTime(); }

    // The port the hello came on; empty before.
    QString foundName() const { return m_foundName; }
    // The port the hello came on, still open, for the link to go on with;
    // the hello it took counts as heard. Null when nothing was found.
    std::unique_ptr<SerialPort> takeFound();

signals:
    void found(const QString &name);
    void gaveUp();

private:
    void tick();
    void closeAll();

    PortFactory m_factory;
    QList<Port> m_ports;
    // Beside m_ports, index for index; null where the port did not open.
    std::vector<std::unique_ptr<SerialPort>> m_open;
    QTimer m_timer;
    QDeadlineTimer m_deadline;
    QString m_foundName;
    int m_foundIndex = -1;   // in m_open, while it is open and not taken
};
