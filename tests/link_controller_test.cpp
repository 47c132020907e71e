#include "link/frames.h"
#include "link/link_controller.h"
#include "settings/decoding.h"
#include "settings/device_image.h"
#include "settings/device_settings.h"
#include "support/fake_serial_port.h"
#include "support/recording_link_view.h"

#include <QtTest>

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

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

QByteArray ack(int block)
{
    QByteArray frame = hex("AA02");
    frame.append(char(block)).append(char(0x02 ^ block));
    return frame;
}

QByteArray reply(int ownNumber, const QByteArray &data)
{
    return frames::blockFrame(frames::CmdRead, std::uint8_t(ownNumber), data);
}

void plant(QByteArray &bytes, std::size_t offset, const QByteArray &text, std::size_t checkAt)
{
    bytes.replace(qsizetype(offset), text.size(), text);
    std::uint8_t check = 0xAA;
    for (char c : text)
        check ^= std::uint8_t(c);
    bytes[qsizetype(offset + checkAt)] = char(check);
}

// Bytes 0..2047 as a device would hold them: noise, with an SMS centre in
// block 0, a message header in block 1 and a test message in block 3 that
// decode to known values.
QByteArray deviceSettings()
{
    QByteArray bytes(2048, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 13 + 5) & 0xFF);
    auto cleared = [&](std::size_t offset, std::size_t size) {
        bytes.replace(qsizetype(offset), qsizetype(size), QByteArray(qsizetype(size), '\0'));
    };
    cleared(layout::SmsCentre, layout::DigitTextSize);
    plant(bytes, layout::SmsCentre, "48601000310", layout::DigitTextCheck);
    cleared(layout::Slot[layout::HeaderSlot], layout::SlotSize);
    plant(bytes, layout::Slot[layout::HeaderSlot], "DOM KOWALSKICH: ", layout::SlotCheck);
    cleared(layout::Slot[layout::TestMessageSlot], layout::SlotSize);
    plant(bytes, layout::Slot[layout::TestMessageSlot], "Test dzialania", layout::SlotCheck);
    return bytes;
}

QByteArray block(const QByteArray &bytes, int n) { return bytes.mid(n * 512, 512); }

QByteArray imageBytes(const DeviceImage &image, std::size_t from, std::size_t count)
{
    return QByteArray(reinterpret_cast<const char *>(image.data() + from), qsizetype(count));
}

DeviceSettings decodedFrom(const DeviceImage &image, DeviceSettings settings)
{
    odczytaj_parametry(image, settings);
    odczytaj_uzytkownikow(image, settings);
    odczytaj_komunikaty(image, settings);
    odczytaj_maski(image, settings);
    return settings;
}

// The tool and a fake device, stepped by hand. The real timers tick the
// watch three times per poll or so; tests say which tick comes when.
struct Rig
{
    DeviceImage image;
    DeviceSettings settings;
    FakeSerialPort port;
    RecordingLinkView view;
    LinkController link{image, settings, port, view};

    void poll() { link.Timer1Timer(); }
    void watch(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
            link.Timer2Timer();
    }
    // Connected through a hello; what was sent so far is forgotten.
    void connect()
    {
        link.Start_Connect(QStringLiteral("COM3"));
        port.feed(frames::helloAnswer());
        poll();
        port.clearWritten();
    }
    // What one poll sent.
    QList<QByteArray> pollSent()
    {
        port.clearWritten();
        poll();
        return port.written();
    }
};

} // namespace

class LinkControllerTest : public QObject
{
    Q_OBJECT

private slots:
    void completeRead();
    void damagedReplyIsAskedForAgain_data();
    void damagedReplyIsAskedForAgain();
    void transferTimeOut_data();
    void transferTimeOut();
    void nextTransferGetsItsFullTime_data();
    void nextTransferGetsItsFullTime();
    void helloIsAnsweredInTheSamePoll();
    void onePollSendsItsFramesInOrder();
    void connectTimeOut_data();
    void connectTimeOut();
    void watchdogFinishesItsTickAfterTheWindowCloses();
    void acknowledgement_data();
    void acknowledgement();
    void blockPastTheImageIsNeitherStoredNorSent_data();
    void blockPastTheImageIsNeitherStoredNorSent();
    void portThatDoesNotOpen_data();
    void portThatDoesNotOpen();
    void newConnectGivesTheWatchdogItsFullTime_data();
    void newConnectGivesTheWatchdogItsFullTime();
    void readWithoutConnection();
    void replyWhileNoReadRuns_data();
    void replyWhileNoReadRuns();
    void replyNumberedOtherwiseIsDropped_data();
    void replyNumberedOtherwiseIsDropped();
    void lateDeviceFillsEveryBlockInPlace();
    void lostPortBreaksTheLinkAtOnce_data();
    void lostPortBreaksTheLinkAtOnce();
    void lostPortWithoutALinkWaitsForTheNextConnect();
};

void LinkControllerTest::completeRead()
{
    Rig rig;
    const QByteArray device = deviceSettings();
    const DeviceSettings before = rig.settings;
    rig.connect();
    rig.image.fill(0x00);   // whatever was there, the read starts from blank
    // What a backup of the read would hold: the whole image, decoded.
    QByteArray imageAtCompletion;
    DeviceSettings settingsAtCompletion;
    rig.view.onReadCompleted = [&] {
        imageAtCompletion = imageBytes(rig.image, 0, 4096);
        settingsAtCompletion = rig.settings;
    };

    rig.link.Start_Read();
    QCOMPARE(rig.view.readShown, 1);
    QCOMPARE(rig.view.readText, ReadRunning);
    QCOMPARE(rig.view.readBar, 0);
    QCOMPARE(imageBytes(rig.image, 0, 4096), QByteArray(4096, char(0xFF)));

    QCOMPARE(rig.pollSent(), QList<QByteArray>{frames::readRequest(0)});
    for (int n = 0; n < 4; ++n) {
        rig.watch(3);
        QCOMPARE(rig.view.readText, ReadRunning);
        rig.port.feed(reply(n, block(device, n)));
        const QList<QByteArray> sent = rig.pollSent();
        if (n < 3)
            QCOMPARE(sent, QList<QByteArray>{frames::readRequest(std::uint8_t(n + 1))});
        else
            QVERIFY(sent.isEmpty());
        QCOMPARE(rig.view.readsCompleted, n < 3 ? 0 : 1);
    }
    QCOMPARE(imageAtCompletion, device + QByteArray(2048, char(0xFF)));
    QCOMPARE(settingsAtCompletion, decodedFrom(rig.image, before));

    QCOMPARE(imageBytes(rig.image, 0, 2048), device);
    QCOMPARE(imageBytes(rig.image, 2048, 2048), QByteArray(2048, char(0xFF)));
    QCOMPARE(rig.view.readText, ReadDone);
    QCOMPARE(rig.view.readBar, 100);
    QVERIFY(!rig.link.reading);
    QVERIFY(!rig.link.readPending);
    QVERIFY(!rig.link.readFailed);
    QVERIFY(rig.link.connected);
    QCOMPARE(rig.view.pollRestarts, 3);

    QCOMPARE(rig.settings.smsCentreNumber, QByteArray("48601000310"));
    QCOMPARE(rig.settings.messageHeader, QByteArray("DOM KOWALSKICH: "));
    QCOMPARE(rig.settings.testMessage, QByteArray("Test dzialania"));
    QCOMPARE(rig.settings, decodedFrom(rig.image, before));

    // Done means done: the bar stays full and nothing more goes out.
    rig.watch(60);
    QCOMPARE(rig.view.readBar, 100);
    QCOMPARE(rig.view.readText, ReadDone);
    QVERIFY(rig.pollSent().isEmpty());
    QCOMPARE(rig.view.readsCompleted, 1);
}

void LinkControllerTest::damagedReplyIsAskedForAgain_data()
{
    QTest::addColumn<QList<QByteArray>>("arrivals");   // one per poll

    const QByteArray good = reply(2, block(deviceSettings(), 2));
    QByteArray offByOneBit = good;
    offByOneBit[515] = char(offByOneBit.at(515) ^ 0x01);
    QByteArray dataDamaged = good;
    dataDamaged[100] = char(dataDamaged.at(100) ^ 0x40);

    QTest::newRow("checksum off by one bit") << QList<QByteArray>{offByOneBit};
    QTest::newRow("data byte damaged") << QList<QByteArray>{dataDamaged};
    QTest::newRow("reply split across two polls") << QList<QByteArray>{good.left(300), good.mid(300)};

    // Block 2 begins with alarm message 5; left empty, its first byte is 0,
    // which is 0x02 XOR 2. With bit 0 of the command byte lost on the line,
    // the reply starts AA 02 02 00: an acknowledgement of block 2 by its
    // looks, which would move the read on to block 3 and leave block 2 blank.
    QByteArray emptyMessage5 = block(deviceSettings(), 2);
    emptyMessage5[0] = '\0';
    QByteArray looksLikeAck = reply(2, emptyMessage5);
    looksLikeAck[1] = char(looksLikeAck.at(1) ^ 0x01);
    QTest::newRow("command byte damaged into an acknowledgement") << QList<QByteArray>{looksLikeAck};
}

void LinkControllerTest::damagedReplyIsAskedForAgain()
{
    QFETCH(QList<QByteArray>, arrivals);
    Rig rig;
    const QByteArray device = deviceSettings();
    rig.connect();
    rig.link.Start_Read();
    rig.poll();
    rig.port.feed(reply(0, block(device, 0)));
    rig.poll();
    rig.port.feed(reply(1, block(device, 1)));
    rig.poll();
    QCOMPARE(int(rig.link.currentBlock), 2);

    for (const QByteArray &bytes : arrivals) {
        rig.port.feed(bytes);
        QCOMPARE(rig.pollSent(), QList<QByteArray>{frames::readRequest(2)});
        QCOMPARE(int(rig.link.currentBlock), 2);
        QCOMPARE(imageBytes(rig.image, 1024, 512), QByteArray(512, char(0xFF)));
    }

    rig.port.feed(reply(2, block(device, 2)));
    QCOMPARE(rig.pollSent(), QList<QByteArray>{frames::readRequest(3)});
    QCOMPARE(imageBytes(rig.image, 1024, 512), block(device, 2));
}

void LinkControllerTest::transferTimeOut_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("failureText");
    QTest::addColumn<bool>("connectedAfter");
    QTest::addColumn<QString>("statusAfter");

    // An adapter pulled out is not waited for: lostPortBreaksTheLinkAtOnce.
    QTest::newRow("read, silent device") << false << ReadFailed << false << ReadFailedStatus;
    QTest::newRow("write, silent device") << true << WriteFailed << true << ConnectedStatus;
}

void LinkControllerTest::transferTimeOut()
{
    QFETCH(bool, write);
    QFETCH(QString, failureText);
    QFETCH(bool, connectedAfter);
    QFETCH(QString, statusAfter);

    Rig rig;
    rig.connect();
    if (write) {
        rig.link.watchdogArmed = false;   // as the write button does
        rig.link.Start_Write();
    } else {
        rig.link.Start_Read();
    }
    const QByteArray repeated = write ? frames::blockWrite(rig.image, 0) : frames::readRequest(0);
    const QString &runningText = write ? WriteRunning : ReadRunning;
    const QString &shownText = write ? rig.view.writeText : rig.view.readText;
    const int &highestBar = write ? rig.view.highestWriteBar : rig.view.highestReadBar;

    for (int tick = 1; tick <= 50; ++tick) {
        if (tick % 3 == 0) {
            const QList<QByteArray> sent = rig.pollSent();
            QCOMPARE(sent, QList<QByteArray>{repeated});
        }
        rig.watch();
        QCOMPARE(shownText, runningText);
    }
    // The bar went round: a step past 100 showed as 100, then 0 again.
    QCOMPARE(highestBar, 100);

    rig.watch();
    QCOMPARE(shownText, failureText);
    QCOMPARE(rig.link.connected, connectedAfter);
    QCOMPARE(rig.view.status, statusAfter);
    QCOMPARE(rig.link.readFailed, !write);
    QVERIFY(!rig.link.reading);
    QVERIFY(!rig.link.programming);
    QCOMPARE(rig.view.readsCompleted, 0);
    QVERIFY(!rig.link.readPending);
    QVERIFY(!rig.link.writePending);
    QVERIFY(rig.pollSent().isEmpty());
    rig.watch(60);
    QCOMPARE(shownText, failureText);
    QCOMPARE(rig.view.linkBrokenShown, 0);

    // A failed write leaves the link up: the next write needs no new connect.
    if (write) {
        rig.link.Start_Write();
        QCOMPARE(rig.view.writeText, WriteRunning);
        QCOMPARE(rig.pollSent(), QList<QByteArray>{frames::blockWrite(rig.image, 0)});
    }
}

// The time-out counts from each operation's own start: after one that took
// 20 of its watch ticks, the next still gets the full 51.
void LinkControllerTest::nextTransferGetsItsFullTime_data()
{
    QTest::addColumn<bool>("write");
    QTest::newRow("write after a write") << true;
    QTest::newRow("read after a read") << false;
}

void LinkControllerTest::nextTransferGetsItsFullTime()
{
    QFETCH(bool, write);
    Rig rig;
    const QByteArray device = deviceSettings();
    rig.connect();
    rig.link.watchdogArmed = false;   // as the write button does
    const auto start = [&] { write ? rig.link.Start_Write() : rig.link.Start_Read(); };
    const QString &shownText = write ? rig.view.writeText : rig.view.readText;

    start();
    rig.watch(20);
    for (int n = 0; n < 4; ++n) {
        rig.poll();
        rig.port.feed(write ? ack(n) : reply(n, block(device, n)));
    }
    rig.poll();
    QCOMPARE(shownText, write ? WriteDone : ReadDone);

    start();
    rig.watch(50);
    QCOMPARE(shownText, write ? WriteRunning : ReadRunning);
    rig.watch();
    QCOMPARE(shownText, write ? WriteFailed : ReadFailed);
}

void LinkControllerTest::helloIsAnsweredInTheSamePoll()
{
    Rig rig;
    rig.link.Start_Connect(QStringLiteral("COM3"));
    QCOMPARE(rig.port.openedNames(), QStringList{QStringLiteral("COM3")});
    QCOMPARE(rig.view.connectShown, 1);
    QCOMPARE(rig.view.status, Connecting);
    QCOMPARE(rig.view.connectUpper, Connecting);
    QCOMPARE(rig.view.connectLower, QString());
    rig.watch(4);
    QCOMPARE(rig.view.connectBar, 24);
    QVERIFY(rig.pollSent().isEmpty());

    rig.port.feed(frames::helloAnswer());
    QCOMPARE(rig.pollSent(), QList<QByteArray>{frames::helloAnswer()});
    QVERIFY(rig.link.connected);
    QVERIFY(!rig.link.connecting);
    QCOMPARE(rig.view.status, ConnectedStatus);
    QCOMPARE(rig.view.connectUpper, ConnectedUpper);
    QCOMPARE(rig.view.connectLower, QString());
    QCOMPARE(rig.view.connectBar, 150);

    rig.watch(6);
    QCOMPARE(rig.view.connectClosed, 0);
    rig.watch();
    QCOMPARE(rig.view.connectClosed, 1);
    rig.watch(20);
    QCOMPARE(rig.view.connectClosed, 1);
    QCOMPARE(rig.view.connectBar, 150);

    // A device that says hello again is answered again and stays connected.
    QCOMPARE(rig.link.watchdogTicks, 27);
    rig.view.status.clear();
    rig.port.feed(frames::helloAnswer() + hex("0000"));
    QCOMPARE(rig.pollSent(), QList<QByteArray>{frames::helloAnswer()});
    QVERIFY(rig.link.connected);
    QCOMPARE(rig.link.watchdogTicks, 0);
    QCOMPARE(rig.view.status, ConnectedStatus);
}

// A hello taken while a read and a write are both pending: the poll answers
// it between the read request and the block write.
void LinkControllerTest::onePollSendsItsFramesInOrder()
{
    Rig rig;
    rig.connect();
    rig.link.Start_Read();
    rig.link.Start_Write();
    rig.port.feed(frames::helloAnswer());
    const QList<QByteArray> expected{frames::readRequest(0), frames::helloAnswer(),
                                     frames::blockWrite(rig.image, 0)};
    QCOMPARE(rig.pollSent(), expected);
    QVERIFY(!rig.link.helloReplyPending);
    // The hello is answered once; the pending read and write go on.
    const QList<QByteArray> next{frames::readRequest(0), frames::blockWrite(rig.image, 0)};
    QCOMPARE(rig.pollSent(), next);
}

void LinkControllerTest::connectTimeOut_data()
{
    QTest::addColumn<int>("earlierHelloAfter");   // -1: no earlier attempt
    QTest::addColumn<int>("endsAtTick");

    QTest::newRow("first attempt") << -1 << 61;
    QTest::newRow("after an attempt answered at tick 20") << 20 << 41;
}

void LinkControllerTest::connectTimeOut()
{
    QFETCH(int, earlierHelloAfter);
    QFETCH(int, endsAtTick);

    Rig rig;
    if (earlierHelloAfter >= 0) {
        rig.link.Start_Connect(QStringLiteral("COM3"));
        rig.watch(earlierHelloAfter);
        rig.port.feed(frames::helloAnswer());
        rig.poll();
        QCOMPARE(rig.link.connectTicks, earlierHelloAfter);
    }

    rig.link.Start_Connect(QStringLiteral("COM3"));
    QVERIFY(!rig.link.connected);
    for (int tick = 1; tick < endsAtTick; ++tick) {
        rig.watch();
        QVERIFY(rig.link.connecting);
        QCOMPARE(rig.view.connectUpper, Connecting);
    }
    // The bar filled at tick 25; the next tick stood the watchdog down.
    QVERIFY(!rig.link.watchdogArmed);

    rig.watch();
    QVERIFY(!rig.link.connecting);
    QVERIFY(!rig.link.connected);
    QCOMPARE(rig.link.connectTicks, 0);
    QCOMPARE(rig.view.connectBar, 0);
    QCOMPARE(rig.view.connectUpper, ConnectFailed);
    QCOMPARE(rig.view.connectLower, ConnectAdvice);
    QCOMPARE(rig.view.status, ConnectAdvice);
    QCOMPARE(rig.view.highestConnectBar, 150);

    rig.watch(100);
    QCOMPARE(rig.view.connectUpper, ConnectFailed);
    QCOMPARE(rig.view.linkBrokenShown, 0);
}

// A write running behind the watchdog shows whether the rest of the tick
// waited: its 51st tick falls on the watchdog's 81st.
void LinkControllerTest::watchdogFinishesItsTickAfterTheWindowCloses()
{
    Rig rig;
    rig.connect();
    rig.watch(30);
    rig.link.Start_Write();
    rig.watch(50);
    QCOMPARE(rig.view.linkBrokenShown, 0);
    QCOMPARE(rig.link.watchdogTicks, 80);

    rig.watch();
    QCOMPARE(rig.view.linkBrokenShown, 1);
    QVERIFY(!rig.link.watchdogArmed);
    QCOMPARE(rig.link.writeTicks, 50);
    QCOMPARE(rig.view.writeText, WriteRunning);

    rig.view.closeLinkBroken();
    QCOMPARE(rig.view.writeText, WriteFailed);
    QVERIFY(!rig.link.programming);

    rig.watch(200);
    QCOMPARE(rig.view.linkBrokenShown, 1);
}

void LinkControllerTest::acknowledgement_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("nextBlock");    // block written in the same poll, -1 none
    QTest::addColumn<bool>("finished");
    QTest::addColumn<int>("currentBlock");

    QTest::newRow("block 0") << ack(0) << 1 << false << 1;
    QTest::newRow("block 2") << ack(2) << 3 << false << 3;
    QTest::newRow("block 3") << ack(3) << -1 << true << 3;
    QTest::newRow("block 5") << ack(5) << -1 << true << 5;
    QTest::newRow("block 8") << ack(8) << -1 << true << 8;
    QTest::newRow("block 255") << ack(255) << -1 << true << 255;
    QTest::newRow("block 1, wrong checksum") << hex("AA020100") << 0 << false << 0;
}

void LinkControllerTest::acknowledgement()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, nextBlock);
    QFETCH(bool, finished);
    QFETCH(int, currentBlock);

    Rig rig;
    const QByteArray device = deviceSettings();
    std::memcpy(rig.image.data(), device.constData(), 2048);
    rig.connect();
    rig.link.watchdogArmed = false;
    rig.link.Start_Write();
    QCOMPARE(rig.view.writeShown, 1);
    QCOMPARE(rig.view.writeText, WriteRunning);
    QCOMPARE(rig.view.pollRestarts, 1);
    QCOMPARE(rig.pollSent(), QList<QByteArray>{frames::blockWrite(rig.image, 0)});

    rig.port.feed(frame);
    const QList<QByteArray> sent = rig.pollSent();
    if (nextBlock >= 0)
        QCOMPARE(sent, QList<QByteArray>{frames::blockWrite(rig.image, std::uint8_t(nextBlock))});
    else
        QVERIFY(sent.isEmpty());
    QCOMPARE(int(rig.link.currentBlock), currentBlock);
    QCOMPARE(rig.link.programming, !finished);
    QCOMPARE(rig.link.writePending, !finished);
    QCOMPARE(rig.view.writeText, finished ? WriteDone : WriteRunning);
    if (finished) {
        QCOMPARE(rig.view.writeBar, 100);
        QVERIFY(rig.pollSent().isEmpty());
        rig.watch(60);
        QCOMPARE(rig.view.writeText, WriteDone);
        QCOMPARE(rig.view.writeBar, 100);
    }
    QVERIFY(rig.link.connected);
}

// An acknowledgement can leave currentBlock past the image. A reply taken
// then has nowhere to go, and there is no block to write or ask for.
void LinkControllerTest::blockPastTheImageIsNeitherStoredNorSent_data()
{
    QTest::addColumn<int>("ackedBlock");
    QTest::newRow("block 8") << 8;
    QTest::newRow("block 255") << 255;
}

void LinkControllerTest::blockPastTheImageIsNeitherStoredNorSent()
{
    QFETCH(int, ackedBlock);
    Rig rig;
    rig.connect();
    rig.link.watchdogArmed = false;
    rig.link.Start_Write();
    rig.port.feed(ack(ackedBlock));
    rig.poll();
    QCOMPARE(int(rig.link.currentBlock), ackedBlock);

    const DeviceImage imageBefore = rig.image;
    const DeviceSettings settingsBefore = rig.settings;
    rig.port.feed(reply(1, QByteArray(512, 'x')));
    QVERIFY(rig.pollSent().isEmpty());
    QVERIFY(rig.image == imageBefore);
    QVERIFY(rig.settings == settingsBefore);
    QCOMPARE(rig.view.readText, QString());
    QCOMPARE(rig.view.pollRestarts, 1);

    // Even with every operation pending there is nothing to send.
    rig.link.readPending = true;
    rig.link.writePending = true;
    QVERIFY(rig.pollSent().isEmpty());
    rig.link.readPending = false;
    rig.link.writePending = false;

    // A new read starts over from block 0.
    rig.link.Start_Read();
    QCOMPARE(rig.pollSent(), QList<QByteArray>{frames::readRequest(0)});
}

void LinkControllerTest::portThatDoesNotOpen_data()
{
    QTest::addColumn<bool>("linkedBefore");
    QTest::newRow("no link before") << false;
    QTest::newRow("link up before") << true;
}

// No link was made and none is left: nothing is watched, and the windows
// keep what they showed before the press.
void LinkControllerTest::portThatDoesNotOpen()
{
    QFETCH(bool, linkedBefore);
    Rig rig;
    if (linkedBefore)
        rig.connect();
    const QString statusBefore = rig.view.status;
    const QString upperBefore = rig.view.connectUpper;
    const int connectShownBefore = rig.view.connectShown;

    rig.port.setFailure(FakeSerialPort::Failure::OpenFails);
    QVERIFY(!rig.link.Start_Connect(QStringLiteral("COM7")));
    QCOMPARE(rig.view.errorBoxes, QStringList{OpenFailed + QStringLiteral("COM7")});
    QCOMPARE(rig.view.errorBoxes.first(), QStringLiteral("Niewłaściwa nazwa lub jest aktywny port COM7"));
    QCOMPARE(rig.view.connectShown, connectShownBefore);
    QVERIFY(!rig.link.connecting);
    QVERIFY(!rig.link.connected);
    QVERIFY(!rig.link.watchdogArmed);
    QCOMPARE(rig.view.status, statusBefore);
    QCOMPARE(rig.view.connectUpper, upperBefore);

    // A device that would answer is not heard, and nothing is sent to it.
    rig.port.feed(frames::helloAnswer());
    QVERIFY(rig.pollSent().isEmpty());
    QVERIFY(!rig.link.connected);

    rig.watch(200);
    QCOMPARE(rig.view.linkBrokenShown, 0);
    QCOMPARE(rig.view.status, statusBefore);
    QVERIFY(rig.view.errorBoxes.size() == 1);
}

// Each connect starts the link watchdog afresh, whatever the last one had
// counted: the device gets the full 81 watch ticks again.
void LinkControllerTest::newConnectGivesTheWatchdogItsFullTime_data()
{
    QTest::addColumn<int>("countedBefore");
    QTest::newRow("after 40 ticks") << 40;
    QTest::newRow("one tick short of firing") << 80;
}

void LinkControllerTest::newConnectGivesTheWatchdogItsFullTime()
{
    QFETCH(int, countedBefore);
    Rig rig;
    rig.connect();
    rig.watch(countedBefore);
    QCOMPARE(rig.view.linkBrokenShown, 0);

    // The hello of the new connect is a while in coming.
    QVERIFY(rig.link.Start_Connect(QStringLiteral("COM3")));
    rig.watch(20);
    QCOMPARE(rig.view.linkBrokenShown, 0);
    rig.port.feed(frames::helloAnswer());
    rig.poll();
    rig.watch(80);
    QCOMPARE(rig.view.linkBrokenShown, 0);
    rig.watch();
    QCOMPARE(rig.view.linkBrokenShown, 1);
}

void LinkControllerTest::readWithoutConnection()
{
    Rig rig;
    rig.image.fill(0x11);
    rig.link.readFailed = true;
    rig.link.watchdogArmed = true;
    rig.link.Start_Read();
    QCOMPARE(rig.view.errorBoxes, QStringList{ReadRefused});
    QCOMPARE(rig.view.readShown, 0);
    QVERIFY(!rig.link.readFailed);
    QVERIFY(!rig.link.watchdogArmed);
    QVERIFY(!rig.link.reading);
    QCOMPARE(rig.image.at(0), std::uint8_t(0x11));
}

void LinkControllerTest::replyWhileNoReadRuns_data()
{
    QTest::addColumn<int>("currentBlock");
    QTest::addColumn<bool>("completes");
    QTest::newRow("block 0 starts the rest") << 0 << false;
    QTest::newRow("block 3 completes") << 3 << true;
}

void LinkControllerTest::replyWhileNoReadRuns()
{
    QFETCH(int, currentBlock);
    QFETCH(bool, completes);

    Rig rig;
    const QByteArray device = deviceSettings();
    const DeviceSettings before = rig.settings;
    rig.connect();
    rig.link.currentBlock = std::uint8_t(currentBlock);

    rig.port.feed(reply(currentBlock, block(device, currentBlock)));
    const QList<QByteArray> sent = rig.pollSent();
    QCOMPARE(imageBytes(rig.image, std::size_t(currentBlock) * 512, 512), block(device, currentBlock));
    QCOMPARE(rig.link.readPending, !completes);
    if (completes) {
        QVERIFY(sent.isEmpty());
        QCOMPARE(rig.view.readText, ReadDone);
        QCOMPARE(rig.settings, decodedFrom(rig.image, before));
        QCOMPARE(rig.settings.testMessage, QByteArray("Test dzialania"));
    } else {
        QCOMPARE(sent, QList<QByteArray>{frames::readRequest(std::uint8_t(currentBlock + 1))});
        QCOMPARE(rig.view.readText, QString());
        QCOMPARE(rig.settings, before);
    }
}

// A reply whose number is not the block asked for answers an earlier
// request: it is dropped as a damaged reply is, and the request goes again.
void LinkControllerTest::replyNumberedOtherwiseIsDropped_data()
{
    QTest::addColumn<bool>("reading");
    QTest::addColumn<int>("ownNumber");

    QTest::newRow("numbered 7 while block 1 is asked for") << true << 7;
    QTest::newRow("block 0 again while block 1 is asked for") << true << 0;
    QTest::newRow("block 2 ahead of block 1") << true << 2;
    QTest::newRow("numbered 6 while no read runs") << false << 6;
}

void LinkControllerTest::replyNumberedOtherwiseIsDropped()
{
    QFETCH(bool, reading);
    QFETCH(int, ownNumber);

    Rig rig;
    const QByteArray device = deviceSettings();
    rig.connect();
    if (reading) {
        rig.link.Start_Read();
        rig.poll();
        rig.port.feed(reply(0, block(device, 0)));
        rig.poll();
    } else {
        rig.link.currentBlock = 1;
    }
    QCOMPARE(int(rig.link.currentBlock), 1);
    rig.watch(5);
    const int watchdogTicks = rig.link.watchdogTicks;
    const int pollRestarts = rig.view.pollRestarts;
    const QByteArray imageBefore = imageBytes(rig.image, 0, 4096);
    const DeviceSettings settingsBefore = rig.settings;

    rig.port.feed(reply(ownNumber, block(device, ownNumber % 4)));
    QCOMPARE(rig.pollSent(), reading ? QList<QByteArray>{frames::readRequest(1)} : QList<QByteArray>{});
    QCOMPARE(int(rig.link.currentBlock), 1);
    QCOMPARE(imageBytes(rig.image, 0, 4096), imageBefore);
    QVERIFY(rig.settings == settingsBefore);
    QCOMPARE(rig.link.watchdogTicks, watchdogTicks);
    QCOMPARE(rig.view.pollRestarts, pollRestarts);
    QCOMPARE(rig.link.readPending, reading);
    QCOMPARE(rig.view.readsCompleted, 0);

    // The reply that was asked for is stored as always.
    rig.port.feed(reply(1, block(device, 1)));
    QCOMPARE(rig.pollSent(), QList<QByteArray>{frames::readRequest(2)});
    QCOMPARE(imageBytes(rig.image, 512, 512), block(device, 1));
}

// A device that answers every request, each answer after the next poll: the
// tool asks again at that poll, so every block is answered twice, and the
// second answer comes in while the next block is asked for.
void LinkControllerTest::lateDeviceFillsEveryBlockInPlace()
{
    Rig rig;
    const QByteArray device = deviceSettings();
    rig.connect();
    rig.link.Start_Read();

    QMap<int, QByteArray> waitingAt;   // poll -> what the device has sent by then
    int polls = 0;
    while (rig.link.reading && polls < 30) {
        ++polls;
        rig.port.feed(waitingAt.take(polls));
        for (const QByteArray &frame : rig.pollSent()) {
            if (frame.startsWith(hex("AA03"))) {
                const int asked = frame.at(2);
                waitingAt[polls + 2] += reply(asked, block(device, asked));
            }
        }
        rig.watch(3);
    }
    QCOMPARE(rig.view.readText, ReadDone);
    QVERIFY(!rig.link.readFailed);
    QCOMPARE(imageBytes(rig.image, 0, 2048), device);
    QCOMPARE(imageBytes(rig.image, 2048, 2048), QByteArray(2048, char(0xFF)));
    QCOMPARE(rig.view.readsCompleted, 1);
    // Two polls a block, and one to ask for block 0 the first time.
    QCOMPARE(polls, 9);
}

void LinkControllerTest::lostPortBreaksTheLinkAtOnce_data()
{
    QTest::addColumn<QString>("during");
    QTest::newRow("connecting") << "connect";
    QTest::newRow("connected, nothing running") << "idle";
    QTest::newRow("reading") << "read";
    QTest::newRow("writing") << "write";
    QTest::newRow("after a complete read") << "after read";
}

// A port that fails under the link (its adapter pulled out) carries nothing
// until the next connect: the link-broken window comes at the next watch
// tick, not after the watchdog or a transfer has timed out, and a connect
// after the adapter is back gives a working link.
void LinkControllerTest::lostPortBreaksTheLinkAtOnce()
{
    QFETCH(QString, during);
    Rig rig;
    const QByteArray device = deviceSettings();
    if (during == QLatin1String("connect")) {
        rig.link.Start_Connect(QStringLiteral("COM3"));
    } else {
        rig.connect();
        if (during == QLatin1String("read")) {
            rig.link.Start_Read();
            rig.pollSent();
        } else if (during == QLatin1String("write")) {
            rig.link.watchdogArmed = false;   // as the write button does
            rig.link.Start_Write();
            rig.pollSent();
        } else if (during == QLatin1String("after read")) {
            rig.link.Start_Read();
            for (int n = 0; n < 4; ++n) {
                rig.port.feed(reply(n, block(device, n)));
                rig.poll();
            }
            QCOMPARE(rig.view.readsCompleted, 1);
        }
    }
    rig.watch(2);
    const QString readText = rig.view.readText;
    const QString writeText = rig.view.writeText;
    const QString status = rig.view.status;

    rig.port.vanish();
    rig.poll();
    QCOMPARE(rig.view.linkBrokenShown, 0);
    rig.watch();
    QCOMPARE(rig.view.linkBrokenShown, 1);
    QVERIFY(rig.link.portLost);
    QVERIFY(!rig.link.connected);
    QVERIFY(!rig.link.connecting);
    QVERIFY(!rig.link.reading);
    QVERIFY(!rig.link.programming);
    QVERIFY(!rig.link.readPending);
    QVERIFY(!rig.link.writePending);
    QVERIFY(!rig.link.watchdogArmed);
    // A read cut off does not count as one the parameters window may show.
    QCOMPARE(rig.link.readFailed, during == QLatin1String("read"));
    QCOMPARE(rig.view.readsCompleted, during == QLatin1String("after read") ? 1 : 0);

    // Ticks go on behind the window without showing it again.
    rig.watch(5);
    QCOMPARE(rig.view.linkBrokenShown, 1);
    rig.view.closeLinkBroken();
    rig.watch(200);
    QCOMPARE(rig.view.linkBrokenShown, 1);
    // No time-out text follows the window: the operation has ended.
    QCOMPARE(rig.view.readText, readText);
    QCOMPARE(rig.view.writeText, writeText);
    QCOMPARE(rig.view.status, status);

    // The adapter is plugged in again: connect and read as ever.
    QVERIFY(rig.link.Start_Connect(QStringLiteral("COM3")));
    QVERIFY(!rig.link.portLost);
    rig.port.feed(frames::helloAnswer());
    QCOMPARE(rig.pollSent(), QList<QByteArray>{frames::helloAnswer()});
    QVERIFY(rig.link.connected);
    rig.link.Start_Read();
    QCOMPARE(rig.pollSent(), QList<QByteArray>{frames::readRequest(0)});
    rig.port.feed(reply(0, block(device, 0)));
    QCOMPARE(rig.pollSent(), QList<QByteArray>{frames::readRequest(1)});
    rig.watch(100);
    QCOMPARE(rig.view.linkBrokenShown, 1);
}

void LinkControllerTest::lostPortWithoutALinkWaitsForTheNextConnect()
{
    // After the connect time-out no link is made or being made.
    Rig rig;
    rig.link.Start_Connect(QStringLiteral("COM3"));
    rig.watch(61);
    QVERIFY(!rig.link.connecting);
    QVERIFY(!rig.link.connected);
    rig.port.vanish();
    rig.watch(100);
    QCOMPARE(rig.view.linkBrokenShown, 0);
    QVERIFY(!rig.link.portLost);

    // Lost while the watchdog's window is up: the one window is enough.
    Rig silent;
    silent.connect();
    silent.watch(81);
    QCOMPARE(silent.view.linkBrokenShown, 1);
    QVERIFY(silent.view.linkBrokenUp());
    silent.port.vanish();
    silent.watch(10);
    QCOMPARE(silent.view.linkBrokenShown, 1);
    silent.view.closeLinkBroken();
    silent.link.connected = false;      // as the window's OK does

    // After that window, a port lost under the next link is told again.
    QVERIFY(silent.link.Start_Connect(QStringLiteral("COM3")));
    silent.port.feed(frames::helloAnswer());
    silent.poll();
    QVERIFY(silent.link.connected);
    silent.port.vanish();
    silent.watch();
    QCOMPARE(silent.view.linkBrokenShown, 2);

    // A loss is told once: a write started on the lost port without a new
    // connect sends nothing and runs to its time-out, as any write without
    // a link does.
    Rig lost;
    lost.connect();
    lost.port.vanish();
    lost.watch();
    QCOMPARE(lost.view.linkBrokenShown, 1);
    lost.view.closeLinkBroken();
    lost.link.Start_Write();
    for (int tick = 0; tick < 51; ++tick) {
        QVERIFY(lost.pollSent().isEmpty());
        lost.watch();
    }
    QCOMPARE(lost.view.writeText, WriteFailed);
    QCOMPARE(lost.view.linkBrokenShown, 1);
}

QTEST_GUILESS_MAIN(LinkControllerTest)
#include "link_controller_test.moc"
