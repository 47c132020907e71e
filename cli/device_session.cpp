#include "cli/device_session.h"

#include "cli/console.h"
#include "cli/progress_printer.h"
#include "link/serial_port.h"
#include "settings/backup_store.h"

#include <QEventLoop>

namespace {

// The windows' periods: the device's pacing and every time-out of the
// controller are counted in these ticks.
constexpr int PollMs = 1000;
constexpr int WatchMs = 300;
constexpr int InterruptCheckMs = 100;

} // namespace

DeviceSession::DeviceSession(SerialPort &port, ProgressPrinter &progress)
    : m_port(port), m_progress(progress), m_link(m_image, m_settings, port, *this)
{
    m_poll.setTimerType(Qt::PreciseTimer);
    m_poll.setInterval(PollMs);
    m_watch.setTimerType(Qt::PreciseTimer);
    m_watch.setInterval(WatchMs);
    m_interruptCheck.setInterval(InterruptCheckMs);
    connect(&m_poll, &QTimer::timeout, this, [this] {
        m_link.Timer1Timer();
        afterPoll();
    });
    connect(&m_watch, &QTimer::timeout, this, [this] {
        m_link.Timer2Timer();
        afterWatch();
    });
    connect(&m_interruptCheck, &QTimer::timeout, this, [this] {
        if (console::caughtSignal() != 0)
            finish(Outcome::Interrupted);
    });
    // As in the windows, the ticks run from the start, whatever the state.
    m_poll.start();
    m_watch.start();
    m_interruptCheck.start();
}

DeviceSession::~DeviceSession() = default;

DeviceSession::Outcome DeviceSession::connectDevice(const QString &portName)
{
    m_link.Start_Connect(portName);
    if (!m_link.connecting)
        return Outcome::PortNotOpen;
    m_progress.say(QStringLiteral("switch the device off and on now; waiting up to %1 s for its hello on %2")
                       .arg(ConnectSeconds)
                       .arg(portName));
    const Outcome outcome = run(Phase::Connecting);
    if (outcome == Outcome::Done)
        m_progress.say(QStringLiteral("connected"));
    else
        m_progress.stop();
    return outcome;
}

DeviceSession::Outcome DeviceSession::connectHeard(const QString &portName)
{
    if (!m_link.Take_Heard_Hello())
        return Outcome::PortNotOpen;
    m_progress.say(QStringLiteral("answering the hello heard on %1").arg(portName));
    const Outcome outcome = run(Phase::Connecting);
    if (outcome == Outcome::Done)
        m_progress.say(QStringLiteral("connected"));
    else
        m_progress.stop();
    return outcome;
}

DeviceSession::Outcome DeviceSession::readDevice(const QString &what)
{
    m_readComplete = false;
    m_backupPath.clear();
    m_backupNotes.clear();
    m_backupWarnings.clear();
    // A port lost since the last operation ended takes no request.
    if (m_link.portLost)
        return Outcome::PortLost;
    m_link.Start_Read();
    if (!m_link.reading)
        return Outcome::LinkBroken;   // refused: the link is down
    m_progress.start(what, layout::LinkBlocks);
    const Outcome outcome = run(Phase::Reading);
    m_progress.stop();
    for (const QString &note : std::as_const(m_backupNotes))
        m_progress.say(note);
    for (const QString &warning : std::as_const(m_backupWarnings))
        m_progress.warn(warning);
    return outcome;
}

DeviceSession::Outcome DeviceSession::writeDevice(const DeviceImage &image)
{
    m_image = image;
    if (m_link.portLost)
        return Outcome::PortLost;
    // As the messages window's write button does before it starts a write.
    m_link.watchdogArmed = false;
    m_link.Start_Write();
    m_progress.start(QStringLiteral("Writing"), layout::LinkBlocks);
    const Outcome outcome = run(Phase::Writing);
    m_progress.stop();
    return outcome;
}

DeviceSession::Outcome DeviceSession::run(Phase phase)
{
    m_phase = phase;
    m_finished = false;
    if (console::caughtSignal() != 0)
        return Outcome::Interrupted;
    QEventLoop loop;
    while (!m_finished)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    m_phase = Phase::Idle;
    return m_outcome;
}

void DeviceSession::finish(Outcome outcome)
{
    if (m_finished || m_phase == Phase::Idle)
        return;
    m_finished = true;
    m_outcome = outcome;
}

void DeviceSession::afterPoll()
{
    switch (m_phase) {
    case Phase::Connecting:
        if (m_link.connected)
            finish(Outcome::Done);
        break;
    case Phase::Reading:
        if (m_readComplete) {
            m_progress.blocksDone(layout::LinkBlocks);
            finish(Outcome::Done);
        } else if (m_link.reading) {
            m_progress.blocksDone(m_link.currentBlock);
        }
        break;
    case Phase::Writing:
        // Only the acknowledgement of block 3 ends a write in the poll tick;
        // its time-out ends it in the watch tick.
        if (!m_link.programming) {
            m_progress.blocksDone(layout::LinkBlocks);
            finish(Outcome::Done);
        } else {
            m_progress.blocksDone(m_link.currentBlock);
        }
        break;
    case Phase::Idle:
        break;
    }
}

void DeviceSession::afterWatch()
{
    switch (m_phase) {
    case Phase::Connecting:
        if (!m_link.connecting && !m_link.connected) {
            finish(Outcome::NoHello);
        } else if (m_link.connecting) {
            // The time-out ends the attempt on the watch tick after ConnectLimit.
            const int ticksLeft = LinkController::ConnectLimit + 1 - m_link.connectTicks;
            m_progress.countdown((ticksLeft * WatchMs + 999) / 1000);
        }
        break;
    case Phase::Reading:
        if (!m_link.reading && !m_readComplete)
            finish(Outcome::TimedOut);
        break;
    case Phase::Writing:
        if (!m_link.programming)
            finish(Outcome::TimedOut);
        break;
    case Phase::Idle:
        break;
    }
}

void DeviceSession::showLinkBroken(std::function<void()> afterClosed)
{
    finish(m_link.portLost ? Outcome::PortLost : Outcome::LinkBroken);
    // Nobody is there to press OK: the rest of the watch tick runs now.
    if (afterClosed)
        afterClosed();
}

void DeviceSession::restartPollTimer()
{
    if (m_poll.isActive())
        m_poll.start();
}

void DeviceSession::readCompleted()
{
    m_readComplete = true;
    // Told once the progress bar is done with.
    const BackupStore::Result backup = BackupStore().save(m_image);
    m_backupPath = backup.path;
    if (backup.ok())
        m_backupNotes.append(QStringLiteral("backup saved as %1").arg(backup.path));
    // Whatever is removed is named, quiet or not.
    m_backupWarnings = backup.warnings();
}
