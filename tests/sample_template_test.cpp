// tools/sample.sbn is what the demo loads into the simulator: it has to read
// back as the configuration it claims to be, with every check byte right.

#include "settings/decoding.h"
#include "settings/device_image.h"
#include "settings/device_settings.h"
#include "settings/image_layout.h"

#include <QFile>
#include <QtTest>

#include <algorithm>

using namespace layout;

// Checks the sample template against the configuration it should hold. initTestCase reads the file
// named by TELMIRA_SAMPLE into m_image once, and the framework runs it before any other slot. If
// the variable is unset, the whole test is skipped. The other slots only read m_image. They check
// that it decodes to one known installation, that each field's check byte matches a check computed
// over that field, that empty fields are all zeros, and that everything from LinkBytes to the end
// is Blank.
class SampleTemplateTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void decodesToTheSampleInstallation();
    void everyCheckByteIsRight_data();
    void everyCheckByteIsRight();
    void emptyFieldsCarryNoCheck();
    void lastHalfIsBlank();

private:
    // Filled once by initTestCase and shared read-only by every later slot.
    DeviceImage m_image;
};

void SampleTemplateTest::initTestCase()
{
    const QString path = qEnvironmentVariable("TELMIRA_SAMPLE");
    // A skip in initTestCase skips every slot, so no slot ever runs on an unfilled image.
    if (path.isEmpty())
        QSKIP("TELMIRA_SAMPLE does not name the sample template");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The size must be exactly ImageSize, so the copy below fills the whole image and cannot run
    // past it.
    QCOMPARE(bytes.size(), qsizetype(ImageSize));
    std::copy(bytes.cbegin(), bytes.cend(), m_image.data());
}

void SampleTemplateTest::decodesToTheSampleInstallation()
{
    DeviceSettings expected;
    expected.smsCentreNumber = "48601000310";
    expected.userNumbers[1] = "48601234567";
    expected.userNumbers[2] = "48509876543";
    expected.output1Auto = true;
    expected.output1Seconds = "30";
    expected.output2Seconds = "0";
    expected.dailySmsLimit = "20";
    expected.echoOn = true;
    expected.inputMask = 0xF3;
    expected.balanceCheckCode = "*100#";
    expected.balanceReportOn = true;
    expected.balanceByDaysOn = true;
    expected.balanceDayInterval = "7";
    expected.balanceDayIntervalValid = true;
    expected.testMode = 1;
    expected.testUserIndex = "1";
    expected.messageHeader = "DOM: ";
    // Slot 0 keeps only what is set above; every later slot is expected to decode to its fallback
    // text.
    for (int slot = 1; slot < SlotCount; ++slot)
        expected.slotText(slot) = fallbackSlotText(slot);
    expected.alarmMessages[1] = "Brak zasilania sieciowego";
    expected.alarmMessages[2] = "Zasilanie sieciowe powrocilo";
    expected.alarmMessages[3] = "Alarm - drzwi wejsciowe";
    expected.alarmMessages[4] = "Drzwi wejsciowe zamkniete";
    expected.alarmMessages[5] = "Alarm - okno w kuchni";
    expected.alarmMessages[7] = "Alarm - garaz";
    expected.alarmMessages[11] = "Czujnik dymu - pozar w kotlowni!";
    expected.smsMasks[1] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0};
    expected.smsMasks[2] = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
    expected.ringMasks[1] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

    DeviceSettings decoded;
    decodeAll(m_image, decoded);

    // These field-by-field comparisons come first so that a failure names the field, before the
    // whole-record comparison below.
    QCOMPARE(decoded.smsCentreNumber, expected.smsCentreNumber);
    QCOMPARE(decoded.userNumbers, expected.userNumbers);
    for (int slot = 0; slot < SlotCount; ++slot)
        QCOMPARE(decoded.slotText(slot), expected.slotText(slot));
    QCOMPARE(decoded.smsMasks, expected.smsMasks);
    QCOMPARE(decoded.ringMasks, expected.ringMasks);
    QVERIFY(decoded == expected);
}

void SampleTemplateTest::everyCheckByteIsRight_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("checkAt");

    // Each row gives a field as an inclusive byte range and the position of its check byte. For
    // example, the SMS centre is bytes 0 to 18, checked at 19.
    QTest::newRow("SMS centre") << 0 << 18 << 19;
    QTest::newRow("user 1") << 20 << 38 << 39;
    QTest::newRow("user 2") << 40 << 58 << 59;
    QTest::newRow("output 1 permanent") << 100 << 101 << 102;
    QTest::newRow("output 2 permanent") << 105 << 106 << 107;
    QTest::newRow("daily limit") << 110 << 113 << 114;
    QTest::newRow("output 1 drive") << 120 << 122 << 123;
    QTest::newRow("test signal") << 130 << 131 << 132;
    QTest::newRow("output 2 drive") << 135 << 137 << 138;
    QTest::newRow("ECHO") << 155 << 155 << 156;
    QTest::newRow("input mask") << 160 << 160 << 161;
    QTest::newRow("balance days") << 165 << 168 << 169;
    QTest::newRow("balance code") << 175 << 274 << 275;
    QTest::newRow("balance code length") << 300 << 300 << 301;
    for (int u = 1; u <= 4; ++u) {
        const int sms = int(smsMaskRow(u));
        const int ring = int(ringMaskRow(u));
        // A mask row spans ten bytes from its start, and its check byte follows immediately. A row
        // at 500 would span 500 to 509, checked at 510.
        QTest::addRow("SMS mask %d", u) << sms << sms + 9 << sms + 10;
        QTest::addRow("RING mask %d", u) << ring << ring + 9 << ring + 10;
    }
    for (int slot = 0; slot < SlotCount; ++slot) {
        const int base = int(Slot[slot]);
        // A text slot spans 101 bytes, from base to base + 100, with its check at base + 101.
        QTest::addRow("text slot %d", slot) << base << base + 100 << base + 101;
    }
}

void SampleTemplateTest::everyCheckByteIsRight()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, checkAt);
    QCOMPARE(m_image.check(std::size_t(first), std::size_t(last)), m_image.at(std::size_t(checkAt)));
}

// As the tool writes them: an empty number and an interval whose option is
// off are zeros without a check byte.
void SampleTemplateTest::emptyFieldsCarryNoCheck()
{
    // Users 3 and 4 are empty in the sample, so every byte from user 3's number up to NumbersEnd
    // is zero, check bytes included.
    for (std::size_t i = UserNumber[3]; i < NumbersEnd; ++i)
        QCOMPARE(m_image.at(i), std::uint8_t(0));
    // The SMS-count interval is off in the expected settings, so its text field holds only zeros.
    for (std::size_t i = BalanceSms; i < BalanceSms + ShortTextSize; ++i)
        QCOMPARE(m_image.at(i), std::uint8_t(0));
    // The SMS-count switch byte is zero as well.
    QCOMPARE(m_image.at(BalanceBySmsOn), std::uint8_t(0));
}

void SampleTemplateTest::lastHalfIsBlank()
{
    for (std::size_t i = LinkBytes; i < ImageSize; ++i)
        QCOMPARE(m_image.at(i), Blank);
}

QTEST_GUILESS_MAIN(SampleTemplateTest)

#include "sample_template_test.moc"
