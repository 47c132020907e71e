/*
 * Tests the messages window's write button (Form3->SpeedButton4Click) against an AppFixture whose
 * serial port is a fake that records what is written and replays fed bytes. Each test builds a
 * fresh fixture, sets up the link and form state, presses the button, then checks the message
 * boxes taken from the fixture, the link flags, which windows are shown and what the port wrote.
 * Poll ticks are driven by calling Timer1Timer directly, so the write advances only when a test
 * calls it. A written block goes out on a tick, and the next block waits for an ack fed back
 * through the fake port.
 */
#include "app/progress_window.h"
#include "editors/messages_window.h"
#include "editors/parameters_window.h"
#include "editors/radio_group.h"
#include "link/frames.h"
#include "support/app_fixture.h"
#include "support/fake_serial_port.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QtTest>

namespace {

// Box and label texts are compared verbatim, so they must match the application's strings
// character for character.
const QString WriteNotConnected = QStringLiteral("Zapis ustawień nie może być przeprowadzony, Wybierz port komputera, wyłącz i włącz urządzenie a następnie nacinij przycisk \"Nawiąż połączenie\"");
const QString WriteRefused = QStringLiteral("Zapis ustawień nie może być przeprowadzony,skoryguj ustawienia");
const QString SmsCentreBox = QStringLiteral("NIEPRAWIDŁOWA LICZBA ZNAKÓW W DEFINICJI CENTRUM SMS");
const QString TestIndexBox = QStringLiteral("PODANO NIEPRAWIDŁOWY INDEX UŻYTKOWNIKA");
const QString WriteRunning = QStringLiteral("Trwa zapis ustawień do urządzenia");
const QString WriteDone = QStringLiteral("Programowanie urządzenia zakończono pomyślnie");

// Fed after the connect button so the next poll tick sees the device's greeting and sets
// link().connected.
QByteArray hello() { return QByteArray::fromHex("AA0101"); }

// Builds the reply to one written block: a fixed two-byte header, the block number, then a check
// byte of CmdWrite XOR block. For block 2 that is the header, 2, then CmdWrite ^ 2.
QByteArray ack(std::uint8_t block)
{
    QByteArray frame = QByteArray::fromHex("AA02");
    frame.append(char(block));
    frame.append(char(frames::CmdWrite ^ block));
    return frame;
}

// Runs the connect sequence: button, greeting, one poll tick, then closes Form6. The written-bytes
// log is cleared last, so later checks see only write traffic.
void connectDevice(AppFixture &f)
{
    f.main->SpeedButton1Click();
    f.port->feed(hello());
    f.main->Timer1Timer();
    QVERIFY(f.main->link().connected);
    f.ui.closeWindow(f.main->Form6);
    f.port->clearWritten();
}

enum class Fault { SmsCentreEmpty, TestIndexMissing };

// Sets exactly one invalid field. takeBoxes then drops any boxes raised while editing, so the test
// that follows counts only the boxes the write button produces.
void makeFault(AppFixture &f, Fault fault)
{
    switch (fault) {
    case Fault::SmsCentreEmpty:
        f.main->Form2->radiogroup6->setItemIndex(4);   // INNY empties the SMS centre
        break;
    case Fault::TestIndexMissing:
        f.main->Form3->CheckBox1->setChecked(true);
        f.main->Form3->Edit11->clear();
        break;
    }
    f.takeBoxes();
}

} // namespace

// Lets QTest data columns and QFETCH carry Fault values.
Q_DECLARE_METATYPE(Fault)

class WriteToDeviceTest : public QObject
{
    Q_OBJECT

private slots:
    void notConnectedRunsNoBuild();
    void buildFailureSendsNothing_data();
    void buildFailureSendsNothing();
    void conversionErrorEndsTheWrite();
    void writesTheBuiltImageBlockByBlock();
};

// With no connection, only the not-connected box appears, even though the SMS centre fault is
// present. So the image build never runs: deviceImage stays byte-equal and no write is queued. The
// watchdog is still disarmed.
void WriteToDeviceTest::notConnectedRunsNoBuild()
{
    AppFixture f;
    QVERIFY(f.openMessagesWindow());
    makeFault(f, Fault::SmsCentreEmpty);
    f.main->link().watchdogArmed = true;
    const DeviceImage before = f.main->deviceImage;

    f.main->Form3->SpeedButton4Click();

    QCOMPARE(f.takeBoxes(), QStringList{WriteNotConnected});
    QVERIFY(!f.main->link().watchdogArmed);
    QVERIFY(f.main->deviceImage == before);
    QVERIFY(!f.main->link().writePending);
    QVERIFY(!f.ui.isShown(f.main->Form5));
    QVERIFY(f.ui.isShown(f.main->Form3));
}

// Each fault yields its own box followed by the refusal box. Only the SMS centre fault also closes
// Form3.
void WriteToDeviceTest::buildFailureSendsNothing_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("closes");

    QTest::newRow("SMS centre empty") << Fault::SmsCentreEmpty
                                      << QStringList{SmsCentreBox, WriteRefused} << true;
    QTest::newRow("test index missing") << Fault::TestIndexMissing
                                        << QStringList{TestIndexBox, WriteRefused} << false;
}

void WriteToDeviceTest::buildFailureSendsNothing()
{
    QFETCH(Fault, fault);
    QFETCH(QStringList, boxes);
    QFETCH(bool, closes);

    AppFixture f;
    connectDevice(f);
    QVERIFY(f.openMessagesWindow());
    makeFault(f, fault);
    f.main->link().watchdogArmed = true;

    // The onBox hook records whether Form3 is visible as each box appears, which lets the test
    // check that all boxes come before any close. It is cleared right after the press so later
    // boxes don't append.
    QList<bool> shownDuringBoxes;
    f.ui.onBox = [&](const UiService::Box &) {
        shownDuringBoxes.append(f.ui.isShown(f.main->Form3));
    };
    f.main->Form3->SpeedButton4Click();
    f.ui.onBox = nullptr;

    QCOMPARE(f.takeBoxes(), boxes);
    QVERIFY(f.main->Form3->buildFailed);
    QVERIFY(!f.main->link().watchdogArmed);
    QVERIFY(!f.main->link().writePending);
    QVERIFY(!f.ui.isShown(f.main->Form5));
    // Every box, the write button's own last, comes before the window goes.
    QCOMPARE(shownDuringBoxes, QList<bool>(boxes.size(), true));
    QCOMPARE(f.ui.isShown(f.main->Form3), !closes);
    QVERIFY(f.ui.isShown(f.main->Form2));

    // Two poll ticks after a failed build must put nothing on the port, because no write was
    // queued.
    f.main->Timer1Timer();
    f.main->Timer1Timer();
    QVERIFY(f.port->written().isEmpty());
}

// RadioGroup5 index 0 with Edit12 empty makes the build hit an integer conversion error. Its
// message becomes the only box, and no write starts.
void WriteToDeviceTest::conversionErrorEndsTheWrite()
{
    AppFixture f;
    connectDevice(f);
    QVERIFY(f.openMessagesWindow());
    f.main->Form2->RadioGroup5->setItemIndex(0);   // TAK
    f.main->Form2->Edit12->clear();
    f.takeBoxes();

    f.main->Form3->SpeedButton4Click();

    QCOMPARE(f.takeBoxes(), QStringList{QStringLiteral("'' is not a valid integer value")});
    QVERIFY(!f.main->link().writePending);
    QVERIFY(!f.ui.isShown(f.main->Form5));
    f.main->Timer1Timer();
    QVERIFY(f.port->written().isEmpty());
}

// A successful build with the text typed into Edit3 must raise no boxes, open Form5 with the
// running text, and then send the image in four acknowledged blocks.
void WriteToDeviceTest::writesTheBuiltImageBlockByBlock()
{
    AppFixture f;
    connectDevice(f);
    QVERIFY(f.openMessagesWindow());
    f.main->Form3->Edit3->setText(QStringLiteral("Zasilanie wrocilo"));
    f.main->link().watchdogArmed = true;

    f.main->Form3->SpeedButton4Click();

    QCOMPARE(f.takeBoxes(), QStringList());
    QVERIFY(!f.main->Form3->buildFailed);
    QVERIFY(!f.main->link().watchdogArmed);
    QVERIFY(f.ui.isShown(f.main->Form5));
    QCOMPARE(f.main->Form5->Label1->text(), WriteRunning);

    const DeviceImage &image = f.main->deviceImage;
    // The first 11 image bytes are checked, and so are the 17 bytes at layout::Slot[2]; 17 is the
    // length of the text put into Edit3.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(image.data()), 11), QByteArray("48602951111"));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(image.data() + layout::Slot[2]), 17),
             QByteArray("Zasilanie wrocilo"));

    // Each tick sends exactly one frame, equal to frames::blockWrite for the current block. The
    // next block is sent only after its ack is fed, through blocks 0 to 3.
    for (std::uint8_t block = 0; block < 4; ++block) {
        f.main->Timer1Timer();
        QCOMPARE(f.port->written().size(), 1);
        QCOMPARE(f.port->written().first(), frames::blockWrite(image, block));
        f.port->clearWritten();
        f.port->feed(ack(block));
    }
    // The tick after the fourth ack sends nothing and finishes the write: done text, bar at its
    // maximum, writePending cleared.
    f.main->Timer1Timer();
    QVERIFY(f.port->written().isEmpty());
    QCOMPARE(f.main->Form5->Label1->text(), WriteDone);
    QCOMPARE(f.main->Form5->ProgressBar1->value(), f.main->Form5->ProgressBar1->maximum());
    QVERIFY(!f.main->link().writePending);

    // A further tick confirms that a finished write is not resent.
    f.main->Timer1Timer();
    QVERIFY(f.port->written().isEmpty());
}

QTEST_MAIN(WriteToDeviceTest)
#include "write_to_device_test.moc"
