// Which fields of an image hold and which show their fall-back value: the
// answer telmira-cli's show marks and write refuses by.

#include "settings/decoding.h"
#include "settings/encoding.h"
#include "settings/field_checks.h"

#include <QFile>
#include <QtTest>

using namespace layout;

// Tests checkFields, which names the fields of a DeviceImage that fail their checks. A blank image
// fails every checked field, in record order. The sample read from TELMIRA_SAMPLE fails none, and
// neither does any image that zapisz_nastawy builds from the inputs given here. Flipping one bit
// of the sample must fail exactly the listed fields. Where it fails none, decoding must give the
// same DeviceSettings as the untouched sample. The metatype declaration lets BuildInput serve as a
// QTest data column.
Q_DECLARE_METATYPE(BuildInput)

namespace {

// Every field that has a check of its own, in record order.
const QStringList EveryCheckedField = {
    "smsCentreNumber", "userNumbers[0]", "userNumbers[1]", "userNumbers[2]", "userNumbers[3]",
    "output1Permanent", "output2Permanent", "output1Auto", "output2Auto", "output1Seconds",
    "output2Seconds", "dailySmsLimit", "echoOn", "inputMask", "balanceCheckCode",
    "balanceSmsInterval", "balanceDayInterval", "testMode", "testUserIndex", "messageHeader",
    "alarmMessages[0]", "alarmMessages[1]", "alarmMessages[2]", "alarmMessages[3]",
    "alarmMessages[4]", "alarmMessages[5]", "alarmMessages[6]", "alarmMessages[7]",
    "alarmMessages[8]", "alarmMessages[9]", "alarmMessages[10]", "alarmMessages[11]",
    "alarmMessages[12]", "testMessage", "smsMasks[0]", "smsMasks[1]", "smsMasks[2]", "smsMasks[3]",
    "ringMasks[0]", "ringMasks[1]", "ringMasks[2]", "ringMasks[3]",
};

// If the file cannot be opened, the default DeviceImage is returned unchanged. A file shorter than
// 4096 bytes fills only its own length and leaves the rest as it was.
DeviceImage sampleImage()
{
    DeviceImage image;
    QFile file(qEnvironmentVariable("TELMIRA_SAMPLE"));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        // qMin caps the copy at 4096 bytes, so a longer file writes no further than that.
        std::copy(bytes.cbegin(), bytes.cbegin() + qMin<qsizetype>(bytes.size(), 4096), image.data());
    }
    return image;
}

// XOR with 0x01 toggles only the lowest bit, so the byte always changes; for example, 0x30 becomes
// 0x31.
void flip(DeviceImage &image, std::size_t offset)
{
    image.set(offset, std::uint8_t(image.at(offset) ^ 0x01));
}

// The windows with nothing but the SMS centre filled in, on a blank image:
// every "empty" way the build has of storing a field.
BuildInput sparseInput()
{
    BuildInput in;
    in.smsCentre = "48602951111";
    in.dailySmsLimit = "20";
    in.inputs.fill(true);
    for (int slot = 0; slot < SlotCount; ++slot)
        in.slotTexts[std::size_t(slot)] = fallbackSlotText(slot);
    // This overrides the fallback text written by the loop, so slot 3 covers the empty-text case
    // while the other slots cover the fallback case.
    in.slotTexts[3] = Text();
    return in;
}

} // namespace

class FieldChecksTest : public QObject
{
    Q_OBJECT

private slots:
    void blankImageFailsEveryCheckedField();
    void sampleHoldsEverywhere();
    void whatTheBuildWritesHolds_data();
    void whatTheBuildWritesHolds();
    void oneDamagedFieldFailsAlone_data();
    void oneDamagedFieldFailsAlone();
};

void FieldChecksTest::blankImageFailsEveryCheckedField()
{
    const DeviceImage blank;
    // A default DeviceImage is blank, so every checked field must fail.
    QCOMPARE(checkFields(blank).failed(), EveryCheckedField);
}

void FieldChecksTest::sampleHoldsEverywhere()
{
    const DeviceImage sample = sampleImage();
    // If the sample file was missing, this fails first with a plain cause instead of a long list
    // of failed fields.
    QVERIFY(sample.at(0) != Blank);
    QCOMPARE(checkFields(sample).failed(), QStringList());
}

void FieldChecksTest::whatTheBuildWritesHolds_data()
{
    QTest::addColumn<BuildInput>("input");

    QTest::newRow("options off, fields empty") << sparseInput();
    BuildInput in = sparseInput();
    in.userNumbers[2] = "600100200";
    in.smsCountOn = true;
    in.smsCount = "150";
    in.daysOn = true;
    in.days = "7";
    in.balanceCode = "*101#";
    in.testSms = true;
    in.testIndex = "2";
    in.output1AutoItem = 0;
    in.output1Seconds = "300";
    QTest::newRow("options on") << in;
    // The input from "options on" is reused, so this row differs from it only in the test index
    // and in a 21-byte balance code.
    in.testIndex = "7";   // no pair written: mode and index stay 0
    in.balanceCode = QByteArray(21, '*');
    QTest::newRow("index out of range, code too long") << in;
}

// A template saved by the tool must never be refused by telmira-cli write.
void FieldChecksTest::whatTheBuildWritesHolds()
{
    QFETCH(BuildInput, input);
    DeviceImage image;   // blank: the bytes the build leaves alone stay 0xFF
    DeviceSettings settings;
    // The settings start as what the blank image decodes to, before the build writes the input
    // into the same image.
    decodeAll(image, settings);
    const BuildOutcome outcome = zapisz_nastawy(input, image, settings);
    // A build that failed or ended early could leave the image half written, so the field check
    // below would not prove anything.
    QVERIFY(!outcome.failed && !outcome.ended());
    QCOMPARE(checkFields(image).failed(), QStringList());
}

void FieldChecksTest::oneDamagedFieldFailsAlone_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QStringList>("failed");

    QTest::newRow("SMS centre check") << 19 << QStringList{"smsCentreNumber"};
    QTest::newRow("user 2 digit") << 40 << QStringList{"userNumbers[1]"};
    QTest::newRow("output 1 permanent check") << 102 << QStringList{"output1Permanent"};
    // One byte here is shared by two fields, so damaging it fails both output1Auto and
    // output1Seconds.
    QTest::newRow("output 1 drive time") << 122 << QStringList{"output1Auto", "output1Seconds"};
    QTest::newRow("daily limit check") << 114 << QStringList{"dailySmsLimit"};
    QTest::newRow("test pair check") << 132 << QStringList{"testMode", "testUserIndex"};
    QTest::newRow("ECHO check") << 156 << QStringList{"echoOn"};
    QTest::newRow("input mask") << 160 << QStringList{"inputMask"};
    QTest::newRow("days interval check") << 169 << QStringList{"balanceDayInterval"};
    // The balance code fails from two places: its check byte (275) and its length byte (300).
    QTest::newRow("balance code check") << 275 << QStringList{"balanceCheckCode"};
    QTest::newRow("balance code length") << 300 << QStringList{"balanceCheckCode"};
    QTest::newRow("SMS mask of user 2") << 345 << QStringList{"smsMasks[1]"};
    QTest::newRow("RING mask of user 4") << 443 << QStringList{"ringMasks[3]"};
    QTest::newRow("header text") << 513 << QStringList{"messageHeader"};
    QTest::newRow("alarm message 9") << 1432 << QStringList{"alarmMessages[8]"};
    QTest::newRow("test message check") << 2045 << QStringList{"testMessage"};
    // No check reads these offsets, and 3000 lies past the device blocks; the decode comparison
    // below shows that the flipped byte changes no setting either.
    QTest::newRow("a byte never written") << 140 << QStringList();
    QTest::newRow("past the device blocks") << 3000 << QStringList();
}

void FieldChecksTest::oneDamagedFieldFailsAlone()
{
    QFETCH(int, offset);
    QFETCH(QStringList, failed);

    DeviceImage image = sampleImage();
    flip(image, std::size_t(offset));
    QCOMPARE(checkFields(image).failed(), failed);

    // When no field fails, the damaged byte must also leave every decoded setting unchanged.
    if (failed.isEmpty()) {
        DeviceSettings fromSample;
        DeviceSettings fromDamaged;
        decodeAll(sampleImage(), fromSample);
        decodeAll(image, fromDamaged);
        QVERIFY(fromSample == fromDamaged);
    }
}

QTEST_GUILESS_MAIN(FieldChecksTest)

#include "field_checks_test.moc"
