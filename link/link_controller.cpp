#include "link/link_controller.h"

#include "link/frames.h"
#include "link/serial_port.h"
#include "settings/decoding.h"
#include "settings/device_image.h"
#include "settings/device_settings.h"

#include <algorithm>
#include <cstring>

namespace {

const QString Connecting = QStringLiteral("Trwa nawiązywanie polączenia z urządzeniem");
const QString ConnectedStatus = QStringLiteral("Połączenie z urządzeniem nawiązane");
const QString ConnectedUpper = QStringLiteral("Polaczenie z urządzeniem nawiązane");
const QString ConnectFailed = QStringLiteral("Nawiązanie polączenia z ukladem nie powiodlo się.");
const QString ConnectAdvice = QStringLiteral("Wybierz port komputera wyłącz i włącz urządzenie a następnie wcisnij przycisk \"Nawiąż połączenie\".");
const QString ReadRunning = QStringLiteral("Trwa odczyt ustawień urządzenia");
const QString ReadDone = QStringLiteral("Ustawienia zostały pobrane");
const QString ReadFailed = QStringLiteral("Błąd!  Wybierz port komputera wyłącz i włącz urządzenie a następnie wcisnij przycisk \"Nawiąż połączenie\".");
const QString ReadFailedStatus = QStringLiteral("Nawiązanie połączenia z komputerem zostało zerwane. Wyłącz i włącz urządzenie wybierz port i naciśnij przycisk \"Nawiąż połączenie\"");
const QString WriteRunning = QStringLiteral("Trwa zapis ustawień do urządzenia");
const QString WriteDone = QStringLiteral("Programowanie urządzenia zakończono pomyślnie");
const QString WriteFailed = QStringLiteral("Błąd!  Wybierz port komputera wyłącz i włącz urządzenie a następnie wcisnij przycisk \"Nawiąż połączenie\"");
const QString ReadRefused = QStringLiteral("Odczyt ustawień nie może być przeprowadzony. Wybierz port komputera, wyłącz i włącz urządzenie a następnie nacinij przycisk \"Nawiąż połączenie\"");
const QString OpenFailed = QStringLiteral("Niewłaściwa nazwa lub jest aktywny port ");

// The last block whose reply completes a read, and the last block an
// acknowledgement moves the write on from.
constexpr int LastLinkBlock = layout::LinkBlocks - 1;

// An acknowledgement may name any block up to 255, which leaves
// currentBlock past the image; such a block is never stored nor sent.
bool insideImage(std::uint8_t block) { return block < layout::ImageBlocks; }

} // namespace

LinkController::LinkController(DeviceImage &image, DeviceSettings &settings, SerialPort &port,
                               LinkView &view)
    : m_image(image), m_settings(settings), m_port(port), m_view(view)
{
}

// A bar set past its maximum stays at the maximum, so the next watch tick
// sees it full and starts it again from 0.
void LinkController::setConnectBar(int value)
{
    connectBar = std::min(value, ConnectBarMax);
    m_view.setConnectBar(connectBar);
}

void LinkController::setReadBar(int value)
{
    readBar = std::min(value, ProgressBarMax);
    m_view.setReadBar(readBar);
}

void LinkController::setWriteBar(int value)
{
    writeBar = std::min(value, ProgressBarMax);
    m_view.setWriteBar(writeBar);
}

bool LinkController::Start_Connect(const QString &portName)
{
    resetForConnect();

    // connectTicks is left alone: only the connect time-out resets it, so a
    // new attempt gets what the last one left of the 60 ticks.
    if (!m_port.open(portName)) {
        // No link was made, and the open closed the port that was open
        // before it: there is no link left to watch, and the windows keep
        // what they showed before the press.
        watchdogArmed = false;
        m_view.errorBox(OpenFailed + portName);
        return false;
    }
    beginConnecting();
    return true;
}

bool LinkController::Take_Heard_Hello()
{
    resetForConnect();
    if (!m_port.isUsable()) {
        watchdogArmed = false;
        return false;
    }
    beginConnecting();
    helloTaken();
    return true;
}

void LinkController::resetForConnect()
{
    portLost = false;
    connected = false;
    connecting = false;
    watchdogTicks = 0;
    closeConnectTicks = 0;
    closeConnectPending = false;
}

void LinkController::beginConnecting()
{
    watchdogArmed = true;
    m_view.setStatus(Connecting);
    m_view.setConnectTexts(Connecting, QString());
    setConnectBar(0);

    connecting = true;
    m_view.showConnectWindow();
}

void LinkController::helloTaken()
{
    helloReplyPending = true;
    setConnectBar(ConnectBarMax);
    connecting = false;
    connected = true;
    m_view.setStatus(ConnectedStatus);
    m_view.setConnectTexts(ConnectedUpper, QString());
    watchdogTicks = 0;
    closeConnectPending = true;
    closeConnectTicks = 0;
}

bool LinkController::statusClaimsLink(const QString &statusText)
{
    return statusText == Connecting || statusText == ConnectedStatus;
}

void LinkController::Start_Read()
{
    readFailed = false;
    watchdogArmed = false;

    if (!connected) {
        m_view.errorBox(ReadRefused);
        return;
    }

    m_image.fill(layout::Blank);

    setReadBar(0);
    reading = true;
    m_view.setReadText(ReadRunning);

    readTicks = 0;
    currentBlock = 0;
    readPending = true;

    m_view.showReadWindow();
}

void LinkController::Start_Write()
{
    // A fresh poll period: the first block goes out a full second from now.
    m_view.restartPollTimer();

    writePending = true;
    currentBlock = 0;

    setWriteBar(0);
    programming = true;
    writeTicks = 0;

    m_view.setWriteText(WriteRunning);
    m_view.showWriteWindow();
}

void LinkController::acknowledged(std::uint8_t block)
{
    connected = true;
    watchdogTicks = 0;
    if (block < LastLinkBlock) {
        currentBlock = block + 1;
        return;
    }
    // The device may acknowledge a block past 3; the write counts as done.
    currentBlock = block;
    programming = false;
    watchdogTicks = 0;
    writePending = false;
    m_view.setWriteText(WriteDone);
    setWriteBar(ProgressBarMax);
}

void LinkController::replyReceived(const QByteArray &data)
{
    connected = true;
    watchdogTicks = 0;

    // After an acknowledgement of a block past the image there is nowhere to
    // put the data; dropping it also keeps a read from ending as if it had
    // stored something.
    if (!insideImage(currentBlock) || data.size() != qsizetype(layout::BlockSize))
        return;

    std::memcpy(m_image.data() + std::size_t(currentBlock) * layout::BlockSize, data.constData(),
                layout::BlockSize);

    if (currentBlock < LastLinkBlock) {
        readPending = true;
        ++currentBlock;
        m_view.restartPollTimer();
        return;
    }

    readPending = false;
    m_view.setReadText(ReadDone);
    setReadBar(ProgressBarMax);
    reading = false;
    watchdogTicks = 0;

    odczytaj_parametry(m_image, m_settings);
    odczytaj_uzytkownikow(m_image, m_settings);
    odczytaj_komunikaty(m_image, m_settings);
    odczytaj_maski(m_image, m_settings);
    m_view.readCompleted();
}

void LinkController::Timer1Timer()
{
    const QByteArray taken = m_port.read(frames::ReceiveMax);
    if (!taken.isEmpty()) {
        const frames::Received frame = frames::classify(taken);
        switch (frame.kind) {
        case frames::Kind::Hello:
            helloTaken();
            break;
        case frames::Kind::WriteAck:
            // While blocks are being asked for, the device answers with read
            // replies only. An acknowledgement then is a reply that lost one
            // bit of its command byte (03 -> 02) and happens to begin with
            // 0x02 XOR its block, as block 2 with an empty alarm message 5
            // does; taken as one, it would move currentBlock on and the read
            // would end as a success with a block never stored.
            if (!readPending)
                acknowledged(frame.block);
            break;
        case frames::Kind::ReadReply:
            // A reply numbered otherwise answers an earlier request. A device
            // that answers after the next poll also answers the request the
            // tool repeated there, and that second answer comes in while the
            // next block is asked for: stored, it would shift every block
            // after it by one. It is dropped like a damaged reply, and the
            // request goes out again below.
            if (frame.block == currentBlock)
                replyReceived(frame.data);
            break;
        case frames::Kind::None:
            break;
        }
    }

    // Whatever got no valid answer goes out again: the device takes a block
    // it has already written.
    if (readPending && insideImage(currentBlock))
        m_port.write(frames::readRequest(currentBlock));

    if (helloReplyPending) {
        helloReplyPending = false;
        m_port.write(frames::helloAnswer());
    }

    if (writePending && insideImage(currentBlock))
        m_port.write(frames::blockWrite(m_image, currentBlock));
}

void LinkController::Timer2Timer()
{
    if (portLostStep())
        return;
    if (watchdogArmed) {
        if (watchdogTicks >= WatchdogLimit) {
            // Disarmed first: ticks keep coming while the window is up and
            // must not show it a second time.
            watchdogArmed = false;
            watchdogTicks = 0;
            showLinkBroken();
            return;
        }
        ++watchdogTicks;
    }
    watchAfterWatchdog();
}

// A port that failed under the link (an adapter pulled out, a USB cable
// gone) carries nothing until the next connect: the link is broken now, not
// after the watchdog's or a transfer's time-out, whatever was running. A
// port lost while no link was made or being made is left to the next
// connect, which opens it afresh.
bool LinkController::portLostStep()
{
    if (portLost || m_linkBrokenUp || !m_port.isLost())
        return false;
    if (!connecting && !connected && !reading && !programming)
        return false;
    portLost = true;
    if (reading)
        readFailed = true;
    connecting = false;
    connected = false;
    reading = false;
    programming = false;
    readPending = false;
    writePending = false;
    watchdogArmed = false;
    showLinkBroken();
    return true;
}

void LinkController::showLinkBroken()
{
    m_linkBrokenUp = true;
    m_view.showLinkBroken([this] {
        m_linkBrokenUp = false;
        watchAfterWatchdog();
    });
}

void LinkController::watchAfterWatchdog()
{
    closeConnectStep();
    connectingStep();
    readTimeoutStep();
    writeTimeoutStep();

    if (reading)
        setReadBar(readBar < ProgressBarMax ? readBar + BarStep : 0);
    if (programming)
        setWriteBar(writeBar < ProgressBarMax ? writeBar + BarStep : 0);
}

void LinkController::closeConnectStep()
{
    if (!closeConnectPending)
        return;
    if (closeConnectTicks >= CloseConnectDelay) {
        closeConnectTicks = 0;
        closeConnectPending = false;
        m_view.closeConnectWindow();
    } else {
        ++closeConnectTicks;
    }
}

void LinkController::connectingStep()
{
    if (!connecting)
        return;

    // A bar that fills before the hello marks the link not connected and
    // stands the watchdog down; the attempt itself runs on to its time-out.
    if (connectBar < ConnectBarMax) {
        setConnectBar(connectBar + BarStep);
    } else {
        connected = false;
        watchdogArmed = false;
        setConnectBar(0);
    }

    if (connectTicks >= ConnectLimit) {
        connected = false;
        watchdogArmed = false;
        connecting = false;
        connectTicks = 0;
        setConnectBar(0);
        m_view.setConnectTexts(ConnectFailed, ConnectAdvice);
        m_view.setStatus(ConnectAdvice);
    } else {
        ++connectTicks;
    }
}

void LinkController::readTimeoutStep()
{
    if (!reading)
        return;
    if (++readTicks <= TransferLimit)
        return;
    readTicks = 0;
    reading = false;
    readFailed = true;
    connected = false;
    watchdogArmed = false;
    m_view.setReadText(ReadFailed);
    readPending = false;
    m_view.setStatus(ReadFailedStatus);
}

void LinkController::writeTimeoutStep()
{
    if (!programming)
        return;
    if (++writeTicks <= TransferLimit)
        return;
    // The link itself is not judged broken: the write button works again
    // without a new connect.
    writeTicks = 0;
    m_view.setWriteText(WriteFailed);
    writePending = false;
    programming = false;
}
