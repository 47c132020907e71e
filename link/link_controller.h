#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class DeviceImage;
struct DeviceSettings;
class SerialPort;

// What the link controller shows the user: the main window's status line and
// the progress windows. The main window implements it; tests record it.
class LinkView
{
public:
    virtual ~LinkView() = default;

    virtual void setStatus(const QString &text) = 0;

    virtual void setConnectTexts(const QString &upper, const QString &lower) = 0;
    virtual void setConnectBar(int value) = 0;           // 0..150
    virtual void showConnectWindow() = 0;                // modal, returns at once
    virtual void closeConnectWindow() = 0;

    virtual void setReadText(const QString &text) = 0;
    virtual void setReadBar(int value) = 0;              // 0..100
    virtual void showReadWindow() = 0;

    virtual void setWriteText(const QString &text) = 0;
    virtual void setWriteBar(int value) = 0;             // 0..100
    virtual void showWriteWindow() = 0;

    // Shows the link-broken window modally; afterClosed runs once the user
    // has closed it.
    virtual void showLinkBroken(std::function<void()> afterClosed) = 0;

    virtual void errorBox(const QString &text) = 0;
    // Restarts the poll timer's 1000 ms period.
    virtual void restartPollTimer() = 0;

    // The reply of block 3 has been stored and decoded: the image holds a
    // complete read.
    virtual void readCompleted() {}
};

// Runs the conversation with the device. It has no timer of its own: the
// main window's poll tick (1000 ms) calls Timer1Timer and its watch tick
// (300 ms) calls Timer2Timer, and tests call them directly, tick by tick.
class LinkController
{
public:
    LinkController(DeviceImage &image, DeviceSettings &settings, SerialPort &port, LinkView &view);

    static constexpr int ConnectBarMax = 150;
    static constexpr int ProgressBarMax = 100;
    static constexpr int BarStep = 6;
    static constexpr int WatchdogLimit = 80;      // fires on the 81st watch tick
    static constexpr int CloseConnectDelay = 6;   // closes on the 7th watch tick
    static constexpr int ConnectLimit = 60;       // 61st watch tick of connecting
    static constexpr int TransferLimit = 50;      // read/write: 51st watch tick

    // Opens the port and waits for the device's hello; false when the port
    // did not open, which leaves no link and no watchdog running.
    bool Start_Connect(const QString &portName);
    // Goes on with the port as it is open now, on which the device's hello
    // has just been heard by someone else (the search for the device): the
    // connect runs as if that hello had come at this poll, and the next poll
    // answers it, so the device need not be switched off and on again.
    // False when the port is not usable, which leaves no link.
    bool Take_Heard_Hello();
    void Start_Read();
    void Start_Write();
    void Timer1Timer();   // poll tick
    void Timer2Timer();   // watch tick

    // Whether a status line text tells of a link being made or made: after
    // a failed open, which closed whatever port was open, it is not true.
    static bool statusClaimsLink(const QString &statusText);

    // Flags and counters, all false / 0 at start-up. Other windows read and
    // set some of them directly (connected, readFailed, writePending,
    // watchdogArmed).
    bool connected = false;
    bool connecting = false;
    bool reading = false;
    bool programming = false;
    bool readPending = false;
    bool writePending = false;
    bool helloReplyPending = false;
    std::uint8_t currentBlock = 0;
    bool watchdogArmed = false;
    int watchdogTicks = 0;
    int connectTicks = 0;
    int readTicks = 0;
    int writeTicks = 0;
    bool closeConnectPending = false;
    int closeConnectTicks = 0;
    bool readFailed = false;
    // The port failed under the link (its adapter pulled out) and the link
    // was given up for it; cleared by the next connect.
    bool portLost = false;

    int connectBar = 0;
    int readBar = 0;
    int writeBar = 0;

private:
    void resetForConnect();
    void beginConnecting();
    void helloTaken();
    void setConnectBar(int value);
    void setReadBar(int value);
    void setWriteBar(int value);
    void acknowledged(std::uint8_t block);
    void replyReceived(const QByteArray &data);
    bool portLostStep();
    void showLinkBroken();
    void watchAfterWatchdog();   // steps 2..8 of the watch tick
    void closeConnectStep();
    void connectingStep();
    void readTimeoutStep();
    void writeTimeoutStep();

    DeviceImage &m_image;
    DeviceSettings &m_settings;
    SerialPort &m_port;
    LinkView &m_view;
    bool m_linkBrokenUp = false;
};
