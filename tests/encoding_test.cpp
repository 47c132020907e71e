/*
 * Checks the build that turns a BuildInput and DeviceSettings into DeviceImage bytes
 * (zapisz_nastawy). It also tests the message-slot step alone, the decoders and integer parsing.
 * Each test starts from patterned(), so a byte the build leaves alone keeps a known value that a
 * fresh pattern can be compared with. validInput() and masks() give a passing baseline, and most
 * rows change one field of it. In the expected bytes below, each field is followed by a check byte
 * equal to the XOR of the field's bytes and 0xAA. The tests also pin step order: failed checks add
 * boxes in step order and later steps still run, while a drive-time conversion error ends the
 * build.
 */
#include "settings/cp1250.h"
#include "settings/decoding.h"
#include "settings/device_image.h"
#include "settings/device_settings.h"
#include "settings/encoding.h"

#include <QtTest>

#include <set>

using namespace layout;

// These declarations let BuildInput and DeviceSettings be QTest data columns and QFETCH targets.
Q_DECLARE_METATYPE(BuildInput)
Q_DECLARE_METATYPE(DeviceSettings)

namespace {

// Boxes are compared as whole strings, spelling and trailing blanks included, so these must match
// what the build emits character for character.
const QString SmsCentreBox = QStringLiteral("NIEPRAWIDŁOWA LICZBA ZNAKÓW W DEFINICJI CENTRUM SMS");
const QString User1Box = QStringLiteral("NIEPRAWIDŁOWA LICZBA ZNAKÓW W DEFINICJI UŻYTKOWNIKA NR 1");
const QString User2Box = QStringLiteral("NIEPRAWIDŁOWA LICZBA ZNAKÓW W DEFINICJI UŻYTKOWNIKA NR 2");
const QString User3Box = QStringLiteral("NIEPRAWIDŁOWA LICZBA ZNAKÓW W DEFINICJI UŻYTKOWNIKA NR 3");
const QString User4Box = QStringLiteral("NIEPRAWIDŁOWA LICZBA ZNAKÓW W DEFINICJI UŻYTKOWNIKA NR 4");
const QString TestIndexBox = QStringLiteral("PODANO NIEPRAWIDŁOWY INDEX UŻYTKOWNIKA");
const QString SmsCountEmptyBox = QStringLiteral("Opcja iloćiowej informacji o stanie konta jest zaznaczona ale nie podano wartości. Skoryguj ustawienia");
const QString SmsCountMinimumBox = QStringLiteral("Minimalna wartość ilościowego informowania o stanie konta wynosi 10. Skoryguj ustawienia");
const QString SmsCountRangeBox = QStringLiteral("Ilościowe informowanie o stanie konta powinno być liczbą w zakresie od 10 do 9999. Skoryguj ustawienia");
const QString DaysEmptyBox = QStringLiteral("Opcja czasowego informowania o stanie konta jest zaznaczona ale nie podano wartości. Skoryguj ustawienia");
const QString HeaderBox = QStringLiteral("DEFINICJA KOMUNIKATU NAGŁÓWKA PRZEKRACZA 50 ZNAKÓW, ZMIEŃ USTAWIENIA");
const QString Alarm1Box = QStringLiteral("DEFINICJA KOMUNIKATU ALARMU 1 przekracza 100 znaków");
const QString Alarm2Box = QStringLiteral("DEFINICJA KOMUNIKATU ALARMOWEGO 2 PRZEKRACZA 100 ZNAKÓW ");
const QString Alarm5Box = QStringLiteral("DEFINICJA KOMUNIKATU ALARMOWEGO NR 5 PRZEKRACZA 100 ZNAKÓW ");
const QString Alarm13Box = QStringLiteral("DEFINICJA KOMUNIKATU ALARMOWEGO NR 13 PRZEKRACZA 100 ZNAKÓW ");
const QString TestMessageBox = QStringLiteral("DEFINICJA KOMUNIKATU ALARMOWEGO NR 14 PRZEKRACZA 100 ZNAKÓW ");

// fromHex skips characters that are not hex digits, so a spaced string such as "35000000 9F" still
// yields five bytes.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }
QByteArray zeros(int count) { return QByteArray(count, '\0'); }

// A complete set of values that passes every check.
BuildInput validInput()
{
    BuildInput in;
    in.smsCentre = "48602951111";
    // Entries 0 and 3 stay empty, and entry 4 keeps a plus sign, which roundTrip shows does not
    // decode back.
    in.userNumbers = {Text(), "600100200", "600100201", Text(), "+48600100203"};
    in.echo = true;
    // inputs[0] is the top bit of byte 160, so this list gives 1101 1110 = 0xDE, the mask expected
    // in inputMaskFollowsByte160.
    in.inputs = {true, true, false, true, true, true, true, false};
    // Item 0 turns an output option on and item 1 turns it off, as the rows at offsets 100 and 120
    // show.
    in.output1PermanentItem = 0;
    in.output2PermanentItem = 1;
    in.output1AutoItem = 1;
    in.output2AutoItem = 0;
    in.output2Seconds = "30";
    in.dailySmsLimit = "20";
    in.smsCountOn = true;
    in.smsCount = "150";
    in.balanceReportOn = true;
    in.daysOn = true;
    in.days = "7";
    in.balanceCode = "*101#";
    in.testClip = true;
    in.testIndex = "3";
    for (int slot = 0; slot < SlotCount; ++slot)
        in.slotTexts[std::size_t(slot)] = fallbackSlotText(slot);
    // Slot 5 gets a text other than its fallback, so roundTrip compares a typed text and not only
    // defaults.
    in.slotTexts[5] = "Drzwi otwarte {garaz}|";
    return in;
}

// SMS masks alternate with (u + k) % 2, and ring row u has its first u entries set. Index 10 is
// filled too, but maskRows shows it is never stored. Row 0 is left as default.
DeviceSettings masks()
{
    DeviceSettings s;
    for (int u = 1; u <= 4; ++u)
        for (int k = 0; k <= 10; ++k) {
            s.smsMasks[std::size_t(u)][std::size_t(k)] = std::uint8_t((u + k) % 2);
            s.ringMasks[std::size_t(u)][std::size_t(k)] = std::uint8_t(k < u ? 1 : 0);
        }
    return s;
}

// A recognisable byte at every offset, so that a byte the build should not
// touch shows if it was touched.
DeviceImage patterned()
{
    DeviceImage image;
    for (std::size_t i = 0; i < DeviceImage::size(); ++i)
        image.set(i, std::uint8_t((i * 37 + 11) & 0xFF));
    return image;
}

QByteArray bytesAt(const DeviceImage &image, std::size_t offset, int count)
{
    // The QByteArray holds its own copy of the bytes, so later writes to the image do not change a
    // value taken before the build.
    return QByteArray(reinterpret_cast<const char *>(image.data() + offset), count);
}

QByteArray repeated(char c, int count) { return QByteArray(count, c); }

void addRange(std::set<std::size_t> &set, std::size_t first, std::size_t last)
{
    for (std::size_t i = first; i <= last; ++i)
        set.insert(i);
}

// The bytes a build that runs to the end writes, by the layout.
std::set<std::size_t> writtenBytes(bool testPairWritten, bool codeWritten)
{
    // Any offset outside this set must still hold its patterned value after the build, or
    // untouchedBytesCarriedThrough fails.
    std::set<std::size_t> s;
    addRange(s, 0, 99);         // numbers
    addRange(s, 100, 114);      // outputs permanent, daily limit
    addRange(s, 120, 123);
    addRange(s, 130, 131);
    // Bytes 130 and 131 are written even when the test boxes are unticked. Only their check at 132
    // depends on a valid test choice.
    if (testPairWritten)
        s.insert(132);
    addRange(s, 135, 138);
    addRange(s, 155, 156);
    addRange(s, 160, 161);
    addRange(s, 165, 274);      // intervals, balance code
    // Byte 275 is the balance code's check, and 300–301 are its length and the length's check.
    // Both are left alone when the code is empty or too long.
    if (codeWritten) {
        s.insert(275);
        addRange(s, 300, 301);
    }
    // The three balance switches each take one byte, and the four bytes between them are not
    // written.
    s.insert(305);
    s.insert(310);
    s.insert(315);
    // 44 bytes are four mask rows of 11 bytes each, ten entries plus a check.
    addRange(s, 330, 373);
    addRange(s, 400, 443);
    for (int slot = 0; slot < SlotCount; ++slot)
        addRange(s, Slot[slot], Slot[slot] + SlotSize - 1);
    return s;
}

} // namespace

class EncodingTest : public QObject
{
    Q_OBJECT

private slots:
    void layoutExamples_data();
    void layoutExamples();
    void maskRows_data();
    void maskRows();
    void failures_data();
    void failures();
    void failuresInStepOrder();
    void overlongTextLeavesAnEmptySlot();
    void untouchedBytesCarriedThrough_data();
    void untouchedBytesCarriedThrough();
    void outOfRangeTestIndexWritesNoPair();
    void inputMaskFollowsByte160_data();
    void inputMaskFollowsByte160();
    void driveTimeConversionEndsTheBuild_data();
    void driveTimeConversionEndsTheBuild();
    void roundTrip();
    void messageStepAloneOnlySetsFailed();
    void integerConversion_data();
    void integerConversion();
    void refusedSmsCountIsStillWritten_data();
    void refusedSmsCountIsStillWritten();
};

// Within a group, rows build on the same in, so each row also carries the changes of the rows
// before it until validInput() resets it.
void EncodingTest::layoutExamples_data()
{
    QTest::addColumn<BuildInput>("input");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("expected");

    BuildInput in = validInput();
    in.smsCentre = "12";
    // "12" gives 31 32 and 17 zero bytes of padding to a 19-byte field, then the check 31 ^ 32 ^
    // AA = A9.
    QTest::newRow("SMS centre 12") << in << 0 << hex("3132") + zeros(17) + hex("A9");

    in = validInput();
    in.userNumbers[1] = "12345678901234567";
    QTest::newRow("user number of 17 digits")
        << in << 20 << in.userNumbers[1] + zeros(2) + hex("9B");
    // An empty number clears all 20 bytes, its check byte included.
    in.userNumbers[2] = Text();
    QTest::newRow("empty user number: 20 zeros, no check") << in << 40 << zeros(20);
    in.userNumbers[3] = "+486";
    // The plus sign is stored as typed. The check is 2B ^ 34 ^ 38 ^ 36 ^ AA = BB.
    QTest::newRow("plus sign written as typed") << in << 60 << Text("+486") + zeros(15) + hex("BB");

    in = validInput();
    in.output1AutoItem = 0;
    in.output1PermanentItem = 1;
    in.output1Seconds = "300";
    // The first byte is the auto flag, then the time high byte first: 300 = 0x012C. The check is
    // 01 ^ 01 ^ 2C ^ AA = 86.
    QTest::newRow("output 1 auto 300 s") << in << 120 << hex("01012C86");
    in.output1Seconds = "26";
    QTest::newRow("26 s: low byte 0x1A") << in << 120 << hex("01001AB1");
    // The conversion accepts a leading plus: +30 = 0x1E, and the check is 01 ^ 1E ^ AA = B5.
    in.output1Seconds = "+30";
    QTest::newRow("drive time with a sign") << in << 120 << hex("01001EB5");
    // 65535 = FF FF is the top of the range. driveTimeConversionEndsTheBuild shows that 65536 ends
    // the build.
    in.output1Seconds = "65535";
    QTest::newRow("longest drive time") << in << 120 << hex("01FFFFAB");
    // With auto off, the empty time is not converted and the field is written as zeros with check
    // AA.
    in.output1AutoItem = 1;
    in.output1Seconds = Text();
    QTest::newRow("output 1 auto off, empty time") << in << 120 << hex("000000AA");
    in = validInput();
    QTest::newRow("output 2 auto 30 s") << in << 135 << hex("01001EB5");

    in = validInput();
    QTest::newRow("output 1 permanent") << in << 100 << hex("0100AB0000");
    QTest::newRow("output 2 not permanent") << in << 105 << hex("0000AA0000");

    in = validInput();
    // wej1 alone is the top bit, 0x80, and its check is 0x80 ^ 0xAA = 0x2A.
    in.inputs = {true, false, false, false, false, false, false, false};
    QTest::newRow("only wej1") << in << 160 << hex("802A");
    in.inputs.fill(true);
    QTest::newRow("all inputs") << in << 160 << hex("FF55");

    in = validInput();
    QTest::newRow("ECHO on") << in << 155 << hex("01AB");
    in.echo = false;
    QTest::newRow("ECHO off") << in << 155 << hex("00AA");

    in = validInput();
    in.balanceCode = "*101#";
    QTest::newRow("balance code *101#")
        << in << 175 << Text("*101#") + zeros(95) + hex("93");
    QTest::newRow("balance code length") << in << 300 << hex("05AF");
    in.balanceCode = "12345678901234567890";
    QTest::newRow("balance code of 20") << in << 300 << hex("14BE");
    // An empty code writes 100 zeros but leaves the check at 275 and the length pair at 300 with
    // their patterned bytes.
    in.balanceCode = Text();
    QTest::newRow("empty balance code: zeros, check kept")
        << in << 175 << zeros(100) + bytesAt(patterned(), 275, 1);
    QTest::newRow("empty balance code: length kept") << in << 300 << bytesAt(patterned(), 300, 2);

    in = validInput();
    // The first byte is 01 for a test SMS and 02 for CLIP, followed by the user index. For CLIP to
    // user 4 the check is 02 ^ 04 ^ AA = AC.
    in.testClip = false;
    in.testSms = true;
    in.testIndex = "2";
    QTest::newRow("test SMS to user 2") << in << 130 << hex("0102A9");
    in.testSms = false;
    in.testClip = true;
    in.testIndex = "4";
    QTest::newRow("CLIP to user 4") << in << 130 << hex("0204AC");
    // With neither box ticked, 00 00 is written and the check byte at 132 keeps its pattern.
    in.testClip = false;
    QTest::newRow("both test boxes unticked: check kept")
        << in << 130 << hex("0000") + bytesAt(patterned(), 132, 1);

    in = validInput();
    // The field is four characters plus a check. An empty limit gives four zeros and the check AA.
    in.dailySmsLimit = Text();
    QTest::newRow("empty daily limit") << in << 110 << hex("00000000AA");
    in.dailySmsLimit = "9999";
    QTest::newRow("daily limit 9999") << in << 110 << hex("39393939AA");
    // Text longer than four characters is shrunk by dropping the sign, blanks or leading zeros
    // (see the days rows). Text that already fits, like " 20", is stored blank and all. "-1000"
    // cannot shrink, so only "-100" is written.
    in.dailySmsLimit = "+9999";
    QTest::newRow("sign dropped to fit") << in << 110 << hex("39393939AA");
    in.dailySmsLimit = "   20";
    QTest::newRow("blanks dropped to fit") << in << 110 << hex("32300000A8");
    in.dailySmsLimit = " 20";
    QTest::newRow("fitting text as typed") << in << 110 << hex("2032300088");
    in.dailySmsLimit = "-1000";
    QTest::newRow("no fit: first four characters") << in << 110 << hex("2D313030B6");

    in = validInput();
    in.days = "30";
    QTest::newRow("days 30") << in << 165 << hex("33300000A9");
    in.days = "00030";
    QTest::newRow("days, leading zeros dropped") << in << 165 << hex("33300000A9");
    // Neither shrinks to four characters: cut, and the SMS count field
    // right behind it keeps its own bytes.
    in.days = "-12345";
    in.smsCount = "10";
    QTest::newRow("days that do not fit stop at their check")
        << in << 165 << hex("2D313233B7") + hex("31300000AB");
    // Switching days off writes five zeros, with no check.
    in.daysOn = false;
    QTest::newRow("days off: 5 zeros") << in << 165 << zeros(5);
    in = validInput();
    in.smsCount = "10";
    QTest::newRow("SMS count 10") << in << 170 << hex("31300000AB");
    in.smsCount = "9999";
    QTest::newRow("SMS count 9999, the largest") << in << 170 << hex("39393939AA");
    in.smsCountOn = false;
    QTest::newRow("SMS count off: 5 zeros") << in << 170 << zeros(5);

    in = validInput();
    // The patterned bytes between the switches at 305, 310 and 315 are expected unchanged.
    const QByteArray between1 = bytesAt(patterned(), 306, 4);
    const QByteArray between2 = bytesAt(patterned(), 311, 4);
    QTest::newRow("balance switches")
        << in << 305 << hex("01") + between1 + hex("01") + between2 + hex("01");
    in.balanceReportOn = false;
    in.smsCountOn = false;
    in.daysOn = false;
    QTest::newRow("balance switches off")
        << in << 305 << hex("00") + between1 + hex("00") + between2 + hex("00");

    in = validInput();
    // 100 characters fill the text part, then one zero byte. The 98 'a' bytes cancel in the XOR,
    // so the check is 61 ^ 62 ^ AA = A9.
    in.slotTexts[1] = repeated('a', 99) + "b";
    QTest::newRow("message of 100 characters")
        << in << int(Slot[1]) << in.slotTexts[1] + zeros(1) + hex("A9");
    // The header holds at most 50 characters. Fifty 'h' bytes cancel, so the check is AA.
    in.slotTexts[0] = repeated('h', 50);
    QTest::newRow("header of 50 characters")
        << in << int(Slot[0]) << in.slotTexts[0] + zeros(51) + hex("AA");
    // An empty slot is still given its check, AA.
    in.slotTexts[14] = Text();
    QTest::newRow("empty slot") << in << int(Slot[14]) << zeros(101) + hex("AA");
    // The cp1250 byte B9 is stored unchanged, with check B9 ^ AA = 13.
    in.slotTexts[13] = cp1250::fromUnicode(QStringLiteral("ą"));
    QTest::newRow("cp1250 byte as typed") << in << int(Slot[13]) << hex("B9") + zeros(100) + hex("13");
}

void EncodingTest::layoutExamples()
{
    QFETCH(BuildInput, input);
    QFETCH(int, offset);
    QFETCH(QByteArray, expected);

    DeviceImage image = patterned();
    DeviceSettings settings = masks();
    const BuildOutcome outcome = zapisz_nastawy(input, image, settings);

    // Every layout row must pass all checks, and the joined boxes are printed if one appears.
    QVERIFY2(outcome.boxes.isEmpty(), qPrintable(outcome.boxes.join(QLatin1Char('\n'))));
    QVERIFY(!outcome.failed);
    QVERIFY(!outcome.ended());
    // Comparing the spaced hex forms makes a mismatch readable byte by byte.
    QCOMPARE(bytesAt(image, std::size_t(offset), int(expected.size())).toHex(' '), expected.toHex(' '));
}

void EncodingTest::maskRows_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("all on") << 1 << repeated('\1', 10) + hex("AA");
    QTest::newRow("all off") << 0 << zeros(10) + hex("AA");
}

void EncodingTest::maskRows()
{
    QFETCH(int, entry);
    QFETCH(QByteArray, expected);

    DeviceSettings settings = masks();
    // These rows are filled through index 10, yet the stored row is ten entries and a check. Ten
    // ones cancel in the XOR, so the check is AA.
    settings.smsMasks[2].fill(std::uint8_t(entry));
    settings.ringMasks[4].fill(std::uint8_t(entry));
    DeviceImage image = patterned();
    zapisz_nastawy(validInput(), image, settings);

    QCOMPARE(bytesAt(image, smsMaskRow(2), 11), expected);
    QCOMPARE(bytesAt(image, ringMaskRow(4), 11), expected);
    // user 1's SMS row holds 1 0 1 0 ... (masks()); the spare is not stored
    QCOMPARE(bytesAt(image, smsMaskRow(1), 11), hex("01000100010001000100AB"));
}

void EncodingTest::failures_data()
{
    QTest::addColumn<BuildInput>("input");
    QTest::addColumn<QString>("box");
    // closes is true for SMS centre, SMS count and days failures, and false for user numbers, the
    // test index and texts.
    QTest::addColumn<bool>("closes");

    BuildInput in = validInput();
    in.smsCentre = Text();
    QTest::newRow("SMS centre empty") << in << SmsCentreBox << true;
    // Seventeen digits pass for a user number in layoutExamples, while 18 fails here, both for the
    // SMS centre and for users.
    in.smsCentre = repeated('1', 18);
    QTest::newRow("SMS centre of 18") << in << SmsCentreBox << true;

    const QString userBoxes[] = {User1Box, User2Box, User3Box, User4Box};
    for (int u = 1; u <= 4; ++u) {
        in = validInput();
        in.userNumbers[std::size_t(u)] = repeated('5', 18);
        QTest::addRow("user %d of 18", u) << in << userBoxes[u - 1] << false;
    }

    in = validInput();
    in.testClip = false;
    in.testSms = true;
    in.testIndex = "x";
    QTest::newRow("test SMS, index x") << in << TestIndexBox << false;
    in.testSms = false;
    in.testClip = true;
    in.testIndex = Text();
    QTest::newRow("CLIP, index empty") << in << TestIndexBox << false;

    in = validInput();
    in.smsCount = Text();
    QTest::newRow("SMS count ticked, empty") << in << SmsCountEmptyBox << true;
    // "9" and "-50" give the minimum box, while "1x" and "10000" give the range box.
    in.smsCount = "9";
    QTest::newRow("SMS count 9") << in << SmsCountMinimumBox << true;
    in.smsCount = "-50";
    QTest::newRow("SMS count negative") << in << SmsCountMinimumBox << true;
    in.smsCount = "1x";
    QTest::newRow("SMS count not an integer") << in << SmsCountRangeBox << true;
    in.smsCount = "10000";
    QTest::newRow("SMS count beyond four digits") << in << SmsCountRangeBox << true;

    in = validInput();
    in.days = Text();
    QTest::newRow("days ticked, empty") << in << DaysEmptyBox << true;

    in = validInput();
    in.slotTexts[0] = repeated('h', 51);
    QTest::newRow("header of 51") << in << HeaderBox << false;
    in = validInput();
    in.slotTexts[1] = repeated('a', 101);
    QTest::newRow("alarm 1 of 101") << in << Alarm1Box << false;
    in = validInput();
    in.slotTexts[2] = repeated('a', 101);
    QTest::newRow("alarm 2 of 101") << in << Alarm2Box << false;
    in = validInput();
    in.slotTexts[13] = repeated('a', 101);
    QTest::newRow("alarm 13 of 101") << in << Alarm13Box << false;
    in = validInput();
    in.slotTexts[14] = repeated('t', 101);
    QTest::newRow("test message of 101") << in << TestMessageBox << false;
}

void EncodingTest::failures()
{
    QFETCH(BuildInput, input);
    QFETCH(QString, box);
    QFETCH(bool, closes);

    DeviceImage image = patterned();
    DeviceSettings settings = masks();
    const BuildOutcome outcome = zapisz_nastawy(input, image, settings);

    QVERIFY(outcome.failed);
    QVERIFY(!outcome.ended());
    // Each row must raise exactly one box.
    QCOMPARE(outcome.boxes, QStringList{box});
    QCOMPARE(outcome.closesWindow, closes);
    // A failed check does not stop the build: the last step still ran.
    QCOMPARE(image.at(Slot[14] + SlotCheck), image.check(Slot[14], Slot[14] + 100));
}

// The SMS-count box does not stop the field from being written: whatever
// the box said, the text and its check stand in the image.
void EncodingTest::refusedSmsCountIsStillWritten_data()
{
    QTest::addColumn<QByteArray>("count");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("below 10") << QByteArray("9") << SmsCountMinimumBox << hex("3900000093");
    QTest::newRow("negative") << QByteArray("-50") << SmsCountMinimumBox << hex("2D35300082");
    QTest::newRow("not an integer") << QByteArray("1x") << SmsCountRangeBox << hex("31780000E3");
    // "10000" cannot be shrunk to four characters, so "1000" is stored: 31 ^ 30 ^ 30 ^ 30 ^ AA =
    // AB.
    QTest::newRow("10000") << QByteArray("10000") << SmsCountRangeBox << hex("31303030AB");
}

void EncodingTest::refusedSmsCountIsStillWritten()
{
    QFETCH(QByteArray, count);
    QFETCH(QString, box);
    QFETCH(QByteArray, expected);

    BuildInput in = validInput();
    in.smsCount = count;
    DeviceImage image = patterned();
    DeviceSettings settings = masks();
    const BuildOutcome outcome = zapisz_nastawy(in, image, settings);

    QCOMPARE(outcome.boxes, QStringList{box});
    QCOMPARE(bytesAt(image, 170, 5).toHex(' '), expected.toHex(' '));
}

void EncodingTest::failuresInStepOrder()
{
    // Failures are set in several steps. The boxes must come out in step order, not input order:
    // slot 5 is set before the header, yet the header box comes first.
    BuildInput in = validInput();
    in.smsCentre = Text();
    in.slotTexts[5] = repeated('a', 101);
    in.slotTexts[0] = repeated('h', 51);
    in.userNumbers[3] = repeated('3', 20);
    in.smsCount = "5";

    DeviceImage image = patterned();
    DeviceSettings settings = masks();
    const BuildOutcome outcome = zapisz_nastawy(in, image, settings);

    QVERIFY(outcome.failed);
    // Only some failures close the window. One of them, here the SMS centre, is enough for the
    // whole outcome.
    QVERIFY(outcome.closesWindow);
    QCOMPARE(outcome.boxes,
             (QStringList{SmsCentreBox, User3Box, SmsCountMinimumBox, HeaderBox, Alarm5Box}));
    // The SMS count is still written, and the empty SMS centre is 20 zeros.
    QCOMPARE(bytesAt(image, 170, 5), hex("35000000 9F"));
    QCOMPARE(bytesAt(image, 0, 20), zeros(20));
}

void EncodingTest::overlongTextLeavesAnEmptySlot()
{
    BuildInput in = validInput();
    in.slotTexts[9] = repeated('z', 101);
    DeviceImage image = patterned();
    DeviceSettings settings = masks();
    zapisz_nastawy(in, image, settings);

    // A 101-character text is not cut: the slot becomes zeros with check AA, and it decodes as
    // empty.
    QCOMPARE(bytesAt(image, Slot[9], 102), zeros(101) + hex("AA"));
    DeviceSettings decoded;
    odczytaj_komunikaty(image, decoded);
    QCOMPARE(decoded.alarmMessages[9], Text());
}

void EncodingTest::untouchedBytesCarriedThrough_data()
{
    QTest::addColumn<BuildInput>("input");
    QTest::addColumn<bool>("testPairWritten");
    QTest::addColumn<bool>("codeWritten");

    QTest::newRow("every option on") << validInput() << true << true;

    BuildInput in = validInput();
    in.testClip = false;
    in.testSms = false;
    in.balanceCode = Text();
    in.smsCountOn = false;
    in.daysOn = false;
    QTest::newRow("test boxes unticked, no balance code") << in << false << false;

    in = validInput();
    // Index 0 is outside users 1–4, and a 21-character code is too long. Neither writes its check
    // or length, as the false flags assert.
    in.testIndex = "0";
    in.balanceCode = repeated('*', 21);
    QTest::newRow("index 0, balance code of 21") << in << false << false;
}

void EncodingTest::untouchedBytesCarriedThrough()
{
    QFETCH(BuildInput, input);
    QFETCH(bool, testPairWritten);
    QFETCH(bool, codeWritten);

    const DeviceImage before = patterned();
    DeviceImage image = before;
    DeviceSettings settings = masks();
    const BuildOutcome outcome = zapisz_nastawy(input, image, settings);
    QVERIFY(!outcome.ended());

    const std::set<std::size_t> written = writtenBytes(testPairWritten, codeWritten);
    for (std::size_t i = 0; i < DeviceImage::size(); ++i) {
        if (!written.count(i) && image.at(i) != before.at(i))
            QFAIL(qPrintable(QStringLiteral("byte %1 changed").arg(i)));
    }
}

void EncodingTest::outOfRangeTestIndexWritesNoPair()
{
    // Index 5 lies beyond the four users. It raises no box and leaves failed false, but writes 00
    // 00 and keeps the check at 132.
    BuildInput in = validInput();
    in.testIndex = "5";
    DeviceImage image = patterned();
    DeviceSettings settings = masks();
    const BuildOutcome outcome = zapisz_nastawy(in, image, settings);

    QVERIFY(!outcome.failed);
    QCOMPARE(bytesAt(image, 130, 3), hex("0000") + bytesAt(patterned(), 132, 1));
}

void EncodingTest::inputMaskFollowsByte160_data()
{
    QTest::addColumn<BuildInput>("input");
    QTest::addColumn<int>("mask");

    BuildInput in = validInput();
    QTest::newRow("mixed") << in << 0xDE;
    in.inputs.fill(false);
    QTest::newRow("none") << in << 0x00;
    in.inputs = {false, false, false, false, false, false, false, true};
    in.smsCentre = Text();
    QTest::newRow("wej8, failed build") << in << 0x01;
}

void EncodingTest::inputMaskFollowsByte160()
{
    QFETCH(BuildInput, input);
    QFETCH(int, mask);

    DeviceImage image = patterned();
    DeviceSettings settings = masks();
    // The preset 0x5A must be replaced from the inputs, both in the image and in settings. The
    // last row shows this even when an earlier check failed.
    settings.inputMask = 0x5A;
    zapisz_nastawy(input, image, settings);

    QCOMPARE(int(settings.inputMask), mask);
    QCOMPARE(int(image.at(InputMask)), mask);
    QCOMPARE(int(image.at(InputMaskCheck)), mask ^ 0xAA);
}

void EncodingTest::driveTimeConversionEndsTheBuild_data()
{
    QTest::addColumn<BuildInput>("input");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("output1Written");

    BuildInput in = validInput();
    in.output1PermanentItem = 1;
    in.output1AutoItem = 0;
    in.output1Seconds = Text();
    QTest::newRow("output 1 empty") << in << QStringLiteral("'' is not a valid integer value") << false;
    in.output1Seconds = "12a";
    QTest::newRow("output 1 not a number") << in << QStringLiteral("'12a' is not a valid integer value") << false;
    in.output1Seconds = "65536";
    QTest::newRow("output 1 beyond 16 bits") << in << QStringLiteral("'65536' is not a valid integer value") << false;
    in.output1Seconds = "-1";
    QTest::newRow("output 1 negative") << in << QStringLiteral("'-1' is not a valid integer value") << false;
    in.output1Seconds = " 30";
    QTest::newRow("output 1 with a blank") << in << QStringLiteral("' 30' is not a valid integer value") << false;

    in = validInput();
    in.output2Seconds = Text();
    QTest::newRow("output 2 empty") << in << QStringLiteral("'' is not a valid integer value") << true;
}

void EncodingTest::driveTimeConversionEndsTheBuild()
{
    QFETCH(BuildInput, input);
    QFETCH(QString, error);
    QFETCH(bool, output1Written);

    // Only the SMS centre box may appear. A header box would mean a step after the failed
    // conversion ran.
    input.smsCentre = Text();            // a failure before the drive times
    input.slotTexts[0] = repeated('h', 51);   // one after them

    const DeviceImage before = patterned();
    DeviceImage image = before;
    DeviceSettings settings = masks();
    const BuildOutcome outcome = zapisz_nastawy(input, image, settings);

    QVERIFY(outcome.ended());
    QCOMPARE(outcome.conversionError, error);
    QCOMPARE(outcome.boxes, QStringList{SmsCentreBox});
    QVERIFY(outcome.closesWindow);

    // The steps before the drive times ran...
    QCOMPARE(bytesAt(image, 155, 2), hex("01AB"));
    QCOMPARE(bytesAt(image, 160, 2), hex("DE74"));
    // Output 1 bytes change only in the output 2 row, where output 1 was converted and written
    // first.
    QCOMPARE(bytesAt(image, 120, 4) == bytesAt(before, 120, 4), !output1Written);
    // ...the failing one wrote nothing, and none after it ran.
    QCOMPARE(bytesAt(image, 135, 4), bytesAt(before, 135, 4));
    for (std::size_t offset : {std::size_t(110), std::size_t(130), std::size_t(165), std::size_t(170),
                               std::size_t(175), std::size_t(305), Slot[0], Slot[14]})
        QCOMPARE(bytesAt(image, offset, 5), bytesAt(before, offset, 5));
}

void EncodingTest::roundTrip()
{
    BuildInput in = validInput();
    in.output1PermanentItem = 1;
    in.output1AutoItem = 0;
    // 999 drives output 1 through a full encode and decode. testMode 2 below comes from the CLIP
    // test choice.
    in.output1Seconds = "999";
    DeviceImage image = patterned();
    DeviceSettings settings = masks();
    const BuildOutcome outcome = zapisz_nastawy(in, image, settings);
    QVERIFY(!outcome.failed);

    DeviceSettings decoded;
    decodeAll(image, decoded);
    QCOMPARE(decoded.smsCentreNumber, in.smsCentre);
    for (int u = 1; u <= 3; ++u)
        QCOMPARE(decoded.userNumbers[std::size_t(u)], in.userNumbers[std::size_t(u)]);
    QCOMPARE(decoded.userNumbers[4], Text());   // a plus sign does not decode
    QCOMPARE(decoded.echoOn, true);
    QCOMPARE(decoded.inputMask, settings.inputMask);
    QCOMPARE(decoded.output1Permanent, false);
    QCOMPARE(decoded.output2Permanent, false);
    QCOMPARE(decoded.output1Auto, true);
    QCOMPARE(decoded.output1Seconds, Text("999"));
    QCOMPARE(decoded.output2Auto, true);
    QCOMPARE(decoded.output2Seconds, Text("30"));
    QCOMPARE(decoded.dailySmsLimit, in.dailySmsLimit);
    QCOMPARE(decoded.balanceReportOn, true);
    QCOMPARE(decoded.balanceBySmsOn, true);
    QCOMPARE(decoded.balanceSmsInterval, in.smsCount);
    QCOMPARE(decoded.balanceByDaysOn, true);
    QCOMPARE(decoded.balanceDayInterval, in.days);
    QCOMPARE(decoded.balanceCheckCode, in.balanceCode);
    QCOMPARE(decoded.testMode, std::uint8_t(2));
    QCOMPARE(decoded.testUserIndex, in.testIndex);
    for (int slot = 0; slot < SlotCount; ++slot)
        QCOMPARE(decoded.slotText(slot), in.slotTexts[std::size_t(slot)]);
    for (int u = 1; u <= 4; ++u)
        for (int k = 0; k < 10; ++k) {
            QCOMPARE(decoded.smsMasks[std::size_t(u)][std::size_t(k)], settings.smsMasks[std::size_t(u)][std::size_t(k)]);
            QCOMPARE(decoded.ringMasks[std::size_t(u)][std::size_t(k)], settings.ringMasks[std::size_t(u)][std::size_t(k)]);
        }
}

void EncodingTest::messageStepAloneOnlySetsFailed()
{
    std::array<Text, SlotCount> texts = validInput().slotTexts;
    DeviceImage image = patterned();

    BuildOutcome earlier;
    earlier.failed = true;
    // With failed already set, the step keeps it set and adds no box when all texts fit.
    zapisz_komunikaty(texts, image, earlier);
    QVERIFY(earlier.failed);
    QVERIFY(earlier.boxes.isEmpty());

    texts[2] = repeated('a', 101);
    BuildOutcome fresh;
    zapisz_komunikaty(texts, image, fresh);
    QVERIFY(fresh.failed);
    QVERIFY(!fresh.closesWindow);
    QCOMPARE(fresh.boxes, QStringList{Alarm2Box});
    // Only the slots were written.
    QCOMPARE(bytesAt(image, 0, 512), bytesAt(patterned(), 0, 512));
}

void EncodingTest::integerConversion_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("digits") << QByteArray("12") << true << 12;
    QTest::newRow("plus") << QByteArray("+7") << true << 7;
    QTest::newRow("minus") << QByteArray("-3") << true << -3;
    QTest::newRow("leading zeros") << QByteArray("007") << true << 7;
    QTest::newRow("int max") << QByteArray("2147483647") << true << 2147483647;
    QTest::newRow("int min") << QByteArray("-2147483648") << true << int(-2147483647 - 1);
    QTest::newRow("beyond int") << QByteArray("2147483648") << false << 0;
    QTest::newRow("empty") << QByteArray() << false << 0;
    QTest::newRow("sign only") << QByteArray("-") << false << 0;
    QTest::newRow("leading blank") << QByteArray(" 1") << false << 0;
    QTest::newRow("trailing blank") << QByteArray("1 ") << false << 0;
    QTest::newRow("hexadecimal") << QByteArray("$1F") << false << 0;
    QTest::newRow("decimal point") << QByteArray("1.0") << false << 0;
    QTest::newRow("letter after digits") << QByteArray("1a") << false << 0;
}

void EncodingTest::integerConversion()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const auto result = toInteger(text);
    QCOMPARE(result.has_value(), ok);
    if (ok)
        QCOMPARE(*result, value);
}

// QTEST_APPLESS_MAIN creates no QCoreApplication, unlike QTEST_GUILESS_MAIN in the other test.
QTEST_APPLESS_MAIN(EncodingTest)
#include "encoding_test.moc"
