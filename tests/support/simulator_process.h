#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// telmira-sim as a child process, registered as a COM port. Its log on
// stderr tells what it answered.
class SimulatorProcess
{
public:
    ~SimulatorProcess() { stop(); }

    // Starts it on the given COMn and waits until the port is registered.
    bool start(const QString &program, const QString &port, const QStringList &extra);
    // SIGTERM, as when the user stops it: it saves and removes its link.
    bool stop();
    // SIGUSR1: the device is switched off and on and sends its hello again.
    bool powerCycle();
    // False once it has ended, by itself (--vanish-after) or stopped.
    bool running() const { return m_process.state() != QProcess::NotRunning; }

    QString log();
    int count(const QString &line) { return int(log().count(line)); }
    QString link() const { return m_link; }

private:
    QProcess m_process;
    QString m_log;
    QString m_link;
};
