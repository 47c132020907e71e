#pragma once

#include "link/port_listener.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

class TForm1;
class TForm13;

// Finding the device from the windows: the user is asked to switch the
// device off and on, every port is listened to behind the finding window,
// and the port the hello came on is chosen in the port box and connected as
// the connect button does. Cancelling closes every port it opened.
class DeviceFinder : public QObject
{
    Q_OBJECT

public:
    DeviceFinder(TForm1 &main, TForm13 &window);

    static constexpr int WaitSeconds = 30;

    void start();
    void cancel();
    bool isSearching() const { return m_listener->isListening(); }

    // For tests: the ports opened to listen and the names listened on.
    void setPorts(PortListener::PortFactory factory, std::function<QStringList()> names);
    void setWaitMs(int ms) { m_waitMs = ms; }
    const PortListener &listener() const { return *m_listener; }

    // What a port showed, or why it was not listened to, in the windows'
    // words.
    static QString portText(const PortListener::Port &port);

private:
    void found(const QString &name);
    void gaveUp();
    void showTimeLeft();

    TForm1 &m_main;
    TForm13 &m_window;
    std::unique_ptr<PortListener> m_listener;
    std::function<QStringList()> m_names;
    QStringList m_listening;
    QTimer m_clock;
    int m_waitMs = WaitSeconds * 1000;
};
