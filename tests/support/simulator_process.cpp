/*
 * Runs the simulator as a child process: start passes the port and asks it to print its link, then
 * blocks until that first line arrives. stop, powerCycle and log all act on the same QProcess, and
 * stderr output collects in m_log across calls.
 */
#include "support/simulator_process.h"

#ifdef Q_OS_UNIX
#include <csignal>
#endif

bool SimulatorProcess::start(const QString &program, const QString &port, const QStringList &extra)
{
    m_process.setProgram(program);
    m_process.setArguments(QStringList{"--port", port, "--print-link"} + extra);
    m_process.start();
    if (!m_process.waitForStarted(5000))
        return false;
    // The link line comes once the port is registered.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(5000))
            return false;
    }
    // Only the text before " -> " is kept as the link; a line without that separator is kept
    // whole.
    m_link = QString::fromLocal8Bit(m_process.readLine()).section(QStringLiteral(" -> "), 0, 0);
    return true;
}

bool SimulatorProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return true;
    m_process.terminate();
    // Success needs a normal exit with code 0 within five seconds; a crash, a timeout or a nonzero
    // code all count as failure.
    return m_process.waitForFinished(5000) && m_process.exitStatus() == QProcess::NormalExit
           && m_process.exitCode() == 0;
}

bool SimulatorProcess::powerCycle()
{
#ifdef Q_OS_UNIX
    return running() && ::kill(pid_t(m_process.processId()), SIGUSR1) == 0;
#else
    return false;   // the simulator needs pseudo-terminals: Unix only
#endif
}

QString SimulatorProcess::log()
{
    // readAllStandardError drains only what is buffered now, so appending keeps the whole log
    // across calls.
    m_log += QString::fromLocal8Bit(m_process.readAllStandardError());
    return m_log;
}
