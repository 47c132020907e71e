#pragma once

#include "link/link_controller.h"
#include "settings/device_image.h"
#include "settings/device_settings.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class ProgressPrinter;
class SerialPort;

// The link controller without windows: its two ticks driven by timers at
// the windows' periods, what it shows turned into progress on standard error
// and into one outcome per operation.
class DeviceSession : public QObject, public LinkView
{
    Q_OBJECT

public:
    DeviceSession(SerialPort &port, ProgressPrinter &progress);
    ~DeviceSession() override;

    enum class Outcome {
        Done,
        PortNotOpen,
        NoHello,        // the connect time-out
        TimedOut,       // the read or write time-out
        LinkBroken,     // the device fell silent after the connect
        PortLost,       // the port failed under the link: adapter or cable pulled out
        Interrupted,
    };

    // The connect time-out the controller counts, in seconds, for the user.
    static constexpr int ConnectSeconds = (LinkController::ConnectLimit + 1) * 300 / 1000;

    // Each runs until the operation ends. Read and write need a connect.
    // The user is asked to switch the device off and on once the port is
    // open, and shown the seconds left while the hello is awaited.
    Outcome connectDevice(const QString &portName);
    // Goes on with the port as it is open, on which the search for the
    // device has just heard its hello: that hello is answered, and the
    // device need not be switched off and on again.
    Outcome connectHeard(const QString &portName);
    // The image then holds the device's blocks 0..3 and 0xFF beyond.
    Outcome readDevice(const QString &what = QStringLiteral("Reading"));
    // Writes blocks 0..3 of the image given.
    Outcome writeDevice(const DeviceImage &image);

    const DeviceImage &image() const { return m_image; }
    // The backup of the last complete read; empty when none was written.
    QString backupPath() const { return m_backupPath; }
    LinkController &link() { return m_link; }

    // ---- LinkView --------------------------------------------------------
    void setStatus(const QString &) override {}
    void setConnectTexts(const QString &, const QString &) override {}
    void setConnectBar(int) override {}
    void showConnectWindow() override {}
    void closeConnectWindow() override {}
    void setReadText(const QString &) override {}
    void setReadBar(int) override {}
    void showReadWindow() override {}
    void setWriteText(const QString &) override {}
    void setWriteBar(int) override {}
    void showWriteWindow() override {}
    void showLinkBroken(std::function<void()> afterClosed) override;
    // The controller's own box (a port that did not open, a read without a
    // connection) is not shown: the session says it in its own words.
    void errorBox(const QString &) override {}
    void restartPollTimer() override;
    void readCompleted() override;

private:
    enum class Phase { Idle, Connecting, Reading, Writing };

    Outcome run(Phase phase);
    void afterPoll();
    void afterWatch();
    void finish(Outcome outcome);

    SerialPort &m_port;
    ProgressPrinter &m_progress;
    DeviceImage m_image;
    DeviceSettings m_settings;
    LinkController m_link;
    QTimer m_poll;
    QTimer m_watch;
    QTimer m_interruptCheck;

    Phase m_phase = Phase::Idle;
    bool m_finished = false;
    Outcome m_outcome = Outcome::Done;
    bool m_readComplete = false;
    QString m_backupPath;
    QStringList m_backupNotes;     // progress
    QStringList m_backupWarnings;  // told even when quiet
};
