/*
 * Checks how a settings image read from the device becomes DeviceSettings. Each case writes raw
 * bytes at the layout's offsets in a DeviceImage, runs decodeAll or one of the odczytaj_ decoders,
 * and compares the fields. Most stored fields are followed by an XOR check seeded with 0xAA, and a
 * field whose check fails comes back as its fallback rather than as its bytes. The local helpers
 * write a field with a correct check, so a case can then spoil a single byte. The last case covers
 * the cp1250 conversion used for the texts.
 */
#include "settings/cp1250.h"
#include "settings/decoding.h"

#include <QtTest>

using namespace layout;

namespace {

// Writes a digit or short text with its check the way the device stores it.
void putText(DeviceImage &image, std::size_t base, const QByteArray &text, std::size_t area,
             std::size_t checkAt)
{
    // Zeroing the whole area first means the unused bytes after the text are zeros and are covered
    // by the check as they are. The check runs over base through base + area - 1 and is stored at
    // checkAt.
    image.clear(base, area, 0);
    for (int i = 0; i < text.size(); ++i)
        image.set(base + std::size_t(i), std::uint8_t(text.at(i)));
    image.set(checkAt, image.check(base, base + area - 1));
}

void putNumber(DeviceImage &image, std::size_t base, const QByteArray &digits)
{
    // A number field keeps its digits, padded with zeros, in the bytes before DigitTextCheck, with
    // its check at that offset. The 20-byte rows in numbers_data put that check at byte 19.
    putText(image, base, digits, DigitTextCheck, base + DigitTextCheck);
}

void putSlot(DeviceImage &image, int slot, const QByteArray &text)
{
    putText(image, Slot[slot], text, SlotTextArea, Slot[slot] + SlotCheck);
}

DeviceSettings decoded(const DeviceImage &image)
{
    DeviceSettings s;
    decodeAll(image, s);
    return s;
}

} // namespace

class DecodingTest : public QObject
{
    Q_OBJECT

private slots:
    void checksum_data();
    void checksum();
    void blankImageGivesFallbacks();
    void numbers_data();
    void numbers();
    void testPair_data();
    void testPair();
    void flagsAndMask_data();
    void flagsAndMask();
    void driveTime_data();
    void driveTime();
    void shortTexts();
    void balanceCode_data();
    void balanceCode();
    void textSlots_data();
    void textSlots();
    void takeLimits();
    void layoutExamplesReadBack_data();
    void layoutExamplesReadBack();
    void maskRowsAreIndependent();
    void decodersTouchOnlyTheirFields();
    void cp1250RoundTrip();
};

void DecodingTest::checksum_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("expected");
    // xorChecksum starts from 0xAA and XORs every byte in, so no bytes, or any run of zeros, gives
    // 0xAA. For "12": 0x31 ^ 0x32 = 0x03, and 0x03 ^ 0xAA = 0xA9. In "*101#" the two '1' bytes
    // cancel, leaving 0x2A ^ 0x30 ^ 0x23 ^ 0xAA = 0x93.
    QTest::newRow("none") << QByteArray() << 0xAA;
    QTest::newRow("zeros") << QByteArray(19, '\0') << 0xAA;
    QTest::newRow("single") << QByteArray("\x01", 1) << (0x01 ^ 0xAA);
    QTest::newRow("digits 1 2") << QByteArray("12") << 0xA9;
    QTest::newRow("*101#") << QByteArray("*101#") << 0x93;
}

void DecodingTest::checksum()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, expected);
    QCOMPARE(int(xorChecksum(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                             std::size_t(bytes.size()))),
             expected);
}

void DecodingTest::blankImageGivesFallbacks()
{
    // An untouched image must decode to every fallback. These are the values later cases expect
    // whenever a check fails, such as "20" for the daily limit and 255 for the input mask.
    const DeviceImage image;
    const DeviceSettings s = decoded(image);
    QVERIFY(s.smsCentreNumber.isEmpty());
    for (int u = 1; u <= 4; ++u)
        QVERIFY(s.userNumbers[u].isEmpty());
    QVERIFY(!s.output1Permanent && !s.output2Permanent && !s.output1Auto && !s.output2Auto);
    QVERIFY(s.output1Seconds.isEmpty() && s.output2Seconds.isEmpty());
    QCOMPARE(s.dailySmsLimit, QByteArray("20"));
    QVERIFY(s.echoOn);
    QCOMPARE(int(s.inputMask), 255);
    QVERIFY(s.balanceCheckCode.isEmpty());
    QVERIFY(s.balanceSmsInterval.isEmpty() && s.balanceDayInterval.isEmpty());
    QVERIFY(!s.balanceSmsIntervalValid && !s.balanceDayIntervalValid);
    QVERIFY(!s.balanceReportOn && !s.balanceBySmsOn && !s.balanceByDaysOn);
    QCOMPARE(int(s.testMode), 0);
    QVERIFY(s.testUserIndex.isEmpty());
    for (int u = 1; u <= 4; ++u)
        for (int k = 0; k <= 10; ++k) {
            QCOMPARE(int(s.smsMasks[u][k]), 1);
            QCOMPARE(int(s.ringMasks[u][k]), 1);
        }
    for (int slot = 0; slot < SlotCount; ++slot)
        QCOMPARE(s.slotText(slot), QByteArray(fallbackSlotText(slot)));
}

void DecodingTest::numbers_data()
{
    QTest::addColumn<QByteArray>("field");     // 20 raw bytes
    QTest::addColumn<QByteArray>("expected");

    // withCheck writes the digits at offset 0 of a scratch image with a correct check at byte 19,
    // then copies those 20 bytes out. Only runs of 2 to 17 digits with a good check are accepted:
    // one digit, 18 digits or a '+' decode to empty even with a correct check.
    auto withCheck = [](const QByteArray &digits) {
        DeviceImage image;
        putNumber(image, 0, digits);
        return QByteArray(reinterpret_cast<const char *>(image.data()), 20);
    };
    QTest::newRow("two digits") << withCheck("12") << QByteArray("12");
    QTest::newRow("17 digits") << withCheck("12345678901234567") << QByteArray("12345678901234567");
    QTest::newRow("18 digits") << withCheck("123456789012345678") << QByteArray();
    QTest::newRow("one digit") << withCheck("7") << QByteArray();
    QTest::newRow("plus sign") << withCheck("+48601") << QByteArray();
    QTest::newRow("empty, all zero") << QByteArray(20, '\0') << QByteArray();
    QByteArray badCheck = withCheck("48601000310");
    badCheck[19] = char(badCheck.at(19) ^ 1);
    QTest::newRow("bad check") << badCheck << QByteArray();
    // Twenty digits are over the 17-digit limit and leave byte 19 holding a digit instead of a
    // check.
    QTest::newRow("twenty digits") << QByteArray(20, '5') << QByteArray();
    // The run ends at any byte that is not a digit, not only at a zero; the
    // check covers the digits alone.
    QTest::newRow("digits then a letter")
        << QByteArray("12A") + QByteArray(16, '\0') + QByteArray("\xA9", 1) << QByteArray("12");
    // 0xA9 is the check of "12" alone (see checksum_data), so this row passes only because the
    // check stops where the digit run stops. The 0xFF bytes behind the digits are not XORed in.
    QTest::newRow("digits then blank bytes")
        << QByteArray("12") + QByteArray(17, '\xFF') + QByteArray("\xA9", 1) << QByteArray("12");
    // Nineteen '1' bytes XOR to 0x31 (an odd count), and 0x31 ^ 0xAA = 0x9B. The check is
    // therefore right, and the row is rejected for its length alone.
    QTest::newRow("19 digits then the check")
        << QByteArray(19, '1') + QByteArray("\x9B", 1) << QByteArray();
}

void DecodingTest::numbers()
{
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, expected);
    // The same 20 bytes go into each of the five number fields in turn: UserNumber[0] is the SMS
    // centre and 1 to 4 are the users. Each pass uses a fresh image, so one field cannot leak into
    // another.
    for (int u = 0; u <= 4; ++u) {
        DeviceImage image;
        std::memcpy(image.data() + UserNumber[u], field.constData(), 20);
        const DeviceSettings s = decoded(image);
        QCOMPARE(u == 0 ? s.smsCentreNumber : s.userNumbers[u], expected);
    }
}

void DecodingTest::testPair_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("goodCheck");
    QTest::addColumn<int>("expectedMode");
    QTest::addColumn<QByteArray>("expectedIndex");
    // A test pair is a mode byte and a user index sharing one check. Only modes 1 and 2 with an
    // index from 1 to 4 are kept. Anything else, or a bad check, gives mode 0 and an empty index,
    // so the two are kept or dropped together.
    QTest::newRow("SMS to user 2") << 1 << 2 << true << 1 << QByteArray("2");
    QTest::newRow("CLIP to user 4") << 2 << 4 << true << 2 << QByteArray("4");
    QTest::newRow("index 0") << 1 << 0 << true << 0 << QByteArray();
    QTest::newRow("index 5") << 1 << 5 << true << 0 << QByteArray();
    QTest::newRow("mode 3") << 3 << 1 << true << 0 << QByteArray();
    QTest::newRow("bad check") << 1 << 2 << false << 0 << QByteArray();
}

void DecodingTest::testPair()
{
    QFETCH(int, mode);
    QFETCH(int, index);
    QFETCH(bool, goodCheck);
    DeviceImage image;
    image.set(TestMode, std::uint8_t(mode));
    image.set(TestUserIndex, std::uint8_t(index));
    // The check covers both bytes, mode through index. XOR with 1 spoils it by one bit for the
    // bad-check row.
    image.set(TestCheck, std::uint8_t(image.check(TestMode, TestUserIndex) ^ (goodCheck ? 0 : 1)));
    const DeviceSettings s = decoded(image);
    QTEST(int(s.testMode), "expectedMode");
    QTEST(s.testUserIndex, "expectedIndex");
}

void DecodingTest::flagsAndMask_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("second");      // the byte after an output's value
    // Echo and the mask are one value byte with its check right after, so the check is value ^
    // 0xAA: 1 gives 0xAB and 0x80 gives 0x2A. A bad check turns echo on and sets the mask to 0xFF,
    // while an output's permanent flag falls back to off. An output value of 2 also reads as off,
    // even with a correct check.
    QTest::newRow("echo off") << int(Echo) << 0 << 0xAA << "echo" << 0 << 0;
    QTest::newRow("echo on") << int(Echo) << 1 << 0xAB << "echo" << 1 << 0;
    QTest::newRow("echo bad check") << int(Echo) << 0 << 0x00 << "echo" << 1 << 0;
    QTest::newRow("mask wej1 only") << int(InputMask) << 0x80 << 0x2A << "mask" << 0x80 << 0;
    QTest::newRow("mask 0") << int(InputMask) << 0x00 << 0xAA << "mask" << 0x00 << 0;
    QTest::newRow("mask bad check") << int(InputMask) << 0x80 << 0x2B << "mask" << 0xFF << 0;
    QTest::newRow("output 1 permanent") << int(Output1Permanent) << 1 << 0xAB << "out1" << 1 << 0;
    QTest::newRow("output 1 value 2") << int(Output1Permanent) << 2 << 0xA8 << "out1" << 0 << 0;
    QTest::newRow("output 2 permanent") << int(Output2Permanent) << 1 << 0xAB << "out2" << 1 << 0;
    QTest::newRow("output 2 bad check") << int(Output2Permanent) << 1 << 0xAA << "out2" << 0 << 0;
    // The check covers both bytes of the pair, not the value alone.
    QTest::newRow("output 1, second byte outside the check")
        << int(Output1Permanent) << 1 << 0xAB << "out1" << 0 << 5;
    QTest::newRow("output 2, second byte outside the check")
        << int(Output2Permanent) << 1 << 0xAB << "out2" << 0 << 5;
    QTest::newRow("output 1, second byte inside the check")
        << int(Output1Permanent) << 1 << (0xAA ^ 1 ^ 5) << "out1" << 1 << 5;
}

void DecodingTest::flagsAndMask()
{
    QFETCH(int, offset);
    QFETCH(int, value);
    QFETCH(int, check);
    QFETCH(QString, field);
    QFETCH(int, second);
    DeviceImage image;
    image.set(std::size_t(offset), std::uint8_t(value));
    // Output rows write value, second byte and check at offsets 0, 1 and 2. Echo and mask rows
    // have their check at offset 1.
    if (field.startsWith(QLatin1String("out"))) {
        image.set(std::size_t(offset) + 1, std::uint8_t(second));
        image.set(std::size_t(offset) + 2, std::uint8_t(check));
    } else {
        image.set(std::size_t(offset) + 1, std::uint8_t(check));
    }
    const DeviceSettings s = decoded(image);
    const int actual = field == QLatin1String("echo") ? int(s.echoOn)
                       : field == QLatin1String("mask") ? int(s.inputMask)
                       : field == QLatin1String("out1") ? int(s.output1Permanent)
                                                        : int(s.output2Permanent);
    QTEST(actual, "expected");
}

void DecodingTest::driveTime_data()
{
    QTest::addColumn<QByteArray>("bytes");   // flag, high, low, check
    QTest::addColumn<bool>("expectedOn");
    QTest::addColumn<QByteArray>("expectedSeconds");
    // 300 seconds is 0x012C, high byte first, and its check is 0x01 ^ 0x01 ^ 0x2C ^ 0xAA = 0x86. A
    // bad check drops both the flag and the time, which then reads empty. A zero time with a good
    // check reads "0".
    QTest::newRow("300 s on") << QByteArray("\x01\x01\x2C\x86", 4) << true << QByteArray("300");
    QTest::newRow("off, 0") << QByteArray("\x00\x00\x00\xAA", 4) << false << QByteArray("0");
    QTest::newRow("26 s") << QByteArray("\x01\x00\x1A\xB1", 4) << true << QByteArray("26");
    QTest::newRow("65535 s") << QByteArray("\x01\xFF\xFF\xAB", 4) << true << QByteArray("65535");
    QTest::newRow("bad check") << QByteArray("\x01\x01\x2C\x87", 4) << false << QByteArray();
    // Good checks: the time is kept, but only a flag of exactly 1 is on.
    QTest::newRow("flag 2") << QByteArray("\x02\x01\x2C\x85", 4) << false << QByteArray("300");
    QTest::newRow("flag 0x80") << QByteArray("\x80\x01\x2C\x07", 4) << false << QByteArray("300");
    QTest::newRow("flag 0xFF") << QByteArray("\xFF\x01\x2C\x78", 4) << false << QByteArray("300");
}

void DecodingTest::driveTime()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, expectedOn);
    QFETCH(QByteArray, expectedSeconds);
    // Both outputs use the same four-byte layout, so the same row is checked at each output's own
    // base.
    for (const std::size_t base : {Output1Auto, Output2Auto}) {
        DeviceImage image;
        for (int i = 0; i < 4; ++i)
            image.set(base + std::size_t(i), std::uint8_t(bytes.at(i)));
        const DeviceSettings s = decoded(image);
        QCOMPARE(base == Output1Auto ? s.output1Auto : s.output2Auto, expectedOn);
        QCOMPARE(base == Output1Auto ? s.output1Seconds : s.output2Seconds, expectedSeconds);
    }
}

void DecodingTest::shortTexts()
{
    DeviceImage image;
    // The daily limit and the two balance intervals are short texts of ShortTextChars characters
    // with a check at ShortTextCheck. An empty text with its correct check 0xAA is valid and
    // decodes empty, which is why validity is tracked separately from the text.
    putText(image, DailySmsLimit, "150", ShortTextChars, DailySmsLimit + ShortTextCheck);
    putText(image, BalanceSms, "50", ShortTextChars, BalanceSms + ShortTextCheck);
    putText(image, BalanceDays, "", ShortTextChars, BalanceDays + ShortTextCheck);
    DeviceSettings s = decoded(image);
    QCOMPARE(s.dailySmsLimit, QByteArray("150"));
    QCOMPARE(s.balanceSmsInterval, QByteArray("50"));
    QVERIFY(s.balanceSmsIntervalValid);
    QCOMPARE(s.balanceDayInterval, QByteArray());
    QVERIFY(s.balanceDayIntervalValid);

    // An interval whose option is off is five zero bytes: no check, so invalid.
    image.clear(BalanceSms, ShortTextSize, 0);
    // Zeroing the daily limit's check spoils it, so the limit returns to its fallback "20" and the
    // stored "150" is ignored.
    image.set(DailySmsLimit + ShortTextCheck, 0);
    s = decoded(image);
    QCOMPARE(s.balanceSmsInterval, QByteArray());
    QVERIFY(!s.balanceSmsIntervalValid);
    QCOMPARE(s.dailySmsLimit, QByteArray("20"));
}

void DecodingTest::balanceCode_data()
{
    QTest::addColumn<QByteArray>("code");
    // The code is kept only if both checks pass: the area check, and the length byte's own check,
    // length ^ 0xAA. A length of 0 gives an empty code even when both checks are good.
    QTest::addColumn<int>("length");        // byte 300
    QTest::addColumn<bool>("goodAreaCheck");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("*101#") << QByteArray("*101#") << 5 << true << QByteArray("*101#");
    QTest::newRow("length 0") << QByteArray("*101#") << 0 << true << QByteArray();
    QTest::newRow("area check bad") << QByteArray("*101#") << 5 << false << QByteArray();
    // A length byte of 255 takes 255 bytes from 175 and must stay inside the
    // image; the zero bytes after the code come along and the check decides.
    QTest::newRow("length 255") << QByteArray("*100#") << 255 << true << QByteArray("*100#");
}

void DecodingTest::balanceCode()
{
    QFETCH(QByteArray, code);
    QFETCH(int, length);
    QFETCH(bool, goodAreaCheck);
    QFETCH(QByteArray, expected);
    DeviceImage image;
    putText(image, BalanceCode, code, BalanceCodeArea, BalanceCodeCheck);
    if (!goodAreaCheck)
        image.set(BalanceCodeCheck, std::uint8_t(image.at(BalanceCodeCheck) ^ 1));
    image.set(BalanceCodeLength, std::uint8_t(length));
    image.set(BalanceCodeLengthCheck, std::uint8_t(length ^ 0xAA));
    const DeviceSettings s = decoded(image);
    // With length 255 the take runs past the code's area, so only its size and the first 100 bytes
    // are compared, since putText wrote exactly those.
    if (length == 255) {
        // 255 bytes from 175: the code, zeros to 274, then the bytes behind.
        QCOMPARE(s.balanceCheckCode.size(), 255);
        QVERIFY(s.balanceCheckCode.startsWith(expected + QByteArray(95, '\0')));
    } else {
        QCOMPARE(s.balanceCheckCode, expected);
    }
}

void DecodingTest::textSlots_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QByteArray>("raw");       // bytes written from the slot start
    QTest::addColumn<bool>("withCheck");
    QTest::addColumn<QByteArray>("expected");
    // Each row writes a slot with a correct check, optionally spoils it, and decodes with
    // odczytaj_komunikaty alone. A spoiled check gives the slot's fallback text, 100 characters
    // fit, and cp1250 bytes come back unchanged as bytes.
    QTest::newRow("header") << 0 << QByteArray("DOM: ") << true << QByteArray("DOM: ");
    QTest::newRow("empty slot") << 3 << QByteArray() << true << QByteArray();
    QTest::newRow("bad check falls back") << 5 << QByteArray("Alarm") << false
                                          << QByteArray("Aktywacja wejscia nr 2");
    QTest::newRow("100 characters") << 14 << QByteArray(100, 'x') << true << QByteArray(100, 'x');
    QTest::newRow("polish cp1250") << 1 << QByteArray("Zanik zasilania \xb9\xe6") << true
                                   << QByteArray("Zanik zasilania \xb9\xe6");
}

void DecodingTest::textSlots()
{
    QFETCH(int, slot);
    QFETCH(QByteArray, raw);
    QFETCH(bool, withCheck);
    DeviceImage image;
    putSlot(image, slot, raw);
    if (!withCheck)
        image.set(Slot[slot] + SlotCheck, std::uint8_t(image.at(Slot[slot] + SlotCheck) ^ 1));
    DeviceSettings s;
    odczytaj_komunikaty(image, s);
    QTEST(s.slotText(slot), "expected");
}

// A text without a zero byte is taken only up to 52 bytes (header) or 102
// bytes (the other slots); the blank bytes behind are never read into it.
void DecodingTest::takeLimits()
{
    DeviceImage image;
    for (std::size_t i = 0; i < 60; ++i)
        image.set(Slot[HeaderSlot] + i, 'h');
    // 52 is even, so the 'h' bytes cancel in pairs and the check is the bare 0xAA. Bytes 52 to 59
    // lie outside the header's take.
    image.set(Slot[HeaderSlot] + SlotCheck, 0xAA);     // check of 52 equal bytes

    // Alarm message 1 without a zero byte at all: the take includes its own
    // check byte, so bytes 0..100 must XOR to 0xAA for it to pass.
    const std::size_t alarm = Slot[1];
    // The 100 'a' bytes also cancel in pairs, so byte 100 alone decides the check. The decoded
    // text keeps all 102 bytes of the take.
    for (std::size_t i = 0; i < 100; ++i)
        image.set(alarm + i, 'a');
    image.set(alarm + 100, 0xAA);
    image.set(alarm + SlotCheck, 0x55);

    DeviceSettings s;
    odczytaj_komunikaty(image, s);
    QCOMPARE(s.messageHeader, QByteArray(52, 'h'));
    QCOMPARE(s.alarmMessages[1], QByteArray(100, 'a') + QByteArray("\xAA\x55", 2));
    QCOMPARE(s.alarmMessages[2], QByteArray(fallbackSlotText(2)));   // blank slot

    // Without the check byte in the take the same bytes fall back.
    image.set(alarm + 100, 0xAB);
    odczytaj_komunikaty(image, s);
    QCOMPARE(s.alarmMessages[1], QByteArray(fallbackSlotText(1)));
}

// The worked examples of the layout, as raw bytes, read back.
void DecodingTest::layoutExamplesReadBack_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QByteArray>("expected");

    // Each row writes raw bytes at an offset and reads one field back. For example, four 0x39
    // bytes cancel, leaving 0xAA for "9999", and 0x01 ^ 0x02 ^ 0xAA = 0xA9 for the test pair at
    // 130.
    const auto hex = [](const char *text) { return QByteArray::fromHex(text); };
    const QByteArray zero1(1, '\0');
    QTest::newRow("SMS centre 12")
        << 0 << hex("3132") + QByteArray(17, '\0') + hex("A9") << "centre" << QByteArray("12");
    QTest::newRow("empty daily limit") << 110 << hex("00000000AA") << "daily" << QByteArray();
    QTest::newRow("daily limit 9999") << 110 << hex("39393939AA") << "daily" << QByteArray("9999");
    // From 175 the row lays out five code bytes and 95 zeros, then the area check 0x93 (the same
    // value as for "*101#" in checksum_data). Next come 24 bytes of 0xFF, then the length 5 and
    // its check 5 ^ 0xAA = 0xAF.
    QTest::newRow("balance code *101#")
        << 175 << QByteArray("*101#") + QByteArray(95, '\0') + hex("93") + QByteArray(24, '\xFF')
                      + hex("05AF")
        << "code" << QByteArray("*101#");
    QTest::newRow("test SMS to user 2") << 130 << hex("0102A9") << "test" << QByteArray("1:2");
    // A mask row is ten entries followed by its check. Ten equal bytes cancel, so both rows carry
    // 0xAA.
    QTest::newRow("SMS mask all on")
        << int(smsMaskRow(2)) << QByteArray(10, '\1') + hex("AA") << "mask2" << QByteArray(10, '\1');
    QTest::newRow("SMS mask all off")
        << int(smsMaskRow(2)) << QByteArray(10, '\0') + hex("AA") << "mask2" << QByteArray(10, '\0');
    // 101 zeros followed by 0xAA read as an empty text, not as the fallback. 100 characters plus a
    // terminating zero follow the same rule.
    QTest::newRow("empty text slot")
        << int(Slot[7]) << QByteArray(101, '\0') + hex("AA") << "slot7" << QByteArray();
    QTest::newRow("message of 100 characters")
        << int(Slot[7]) << QByteArray(100, 'm') + zero1 + hex("AA") << "slot7" << QByteArray(100, 'm');
}

void DecodingTest::layoutExamplesReadBack()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, raw);
    QFETCH(QString, field);

    DeviceImage image;
    for (int i = 0; i < raw.size(); ++i)
        image.set(std::size_t(offset + i), std::uint8_t(raw.at(i)));
    const DeviceSettings s = decoded(image);

    QByteArray actual;
    if (field == QLatin1String("centre"))
        actual = s.smsCentreNumber;
    else if (field == QLatin1String("daily"))
        actual = s.dailySmsLimit;
    else if (field == QLatin1String("code"))
        actual = s.balanceCheckCode;
    else if (field == QLatin1String("test"))
        actual = QByteArray::number(s.testMode) + ':' + s.testUserIndex;
    else if (field == QLatin1String("mask2"))
        actual = QByteArray(reinterpret_cast<const char *>(s.smsMasks[2].data()), 10);
    else
        actual = s.alarmMessages[7];
    QTEST(actual, "expected");
}

void DecodingTest::maskRowsAreIndependent()
{
    DeviceImage image;
    // Each user's SMS row alternates 0 and 1 with a correct check, and each ring row is all zeros
    // with 0xAA. Afterwards only user 3's SMS check is spoiled, so that row alone falls back to
    // all ones.
    for (int u = 1; u <= 4; ++u) {
        for (std::size_t k = 0; k < MaskEntries; ++k) {
            image.set(smsMaskRow(u) + k, std::uint8_t(k % 2));
            image.set(ringMaskRow(u) + k, 0);
        }
        // The row check runs over its ten entries, offsets 0 to 9, and is stored at MaskRowCheck.
        image.set(smsMaskRow(u) + MaskRowCheck, image.check(smsMaskRow(u), smsMaskRow(u) + 9));
        image.set(ringMaskRow(u) + MaskRowCheck, 0xAA);
    }
    image.set(smsMaskRow(3) + MaskRowCheck, std::uint8_t(image.at(smsMaskRow(3) + MaskRowCheck) ^ 1));
    DeviceSettings s;
    s.smsMasks[2][10] = 0;
    odczytaj_maski(image, s);
    for (int u = 1; u <= 4; ++u) {
        for (int k = 0; k < 10; ++k) {
            QCOMPARE(int(s.smsMasks[u][k]), u == 3 ? 1 : k % 2);
            QCOMPARE(int(s.ringMasks[u][k]), 0);
        }
    }
    QCOMPARE(int(s.smsMasks[3][10]), 1);    // a failed row turns the spare on too
    QCOMPARE(int(s.smsMasks[2][10]), 0);    // a good row leaves it alone
}

void DecodingTest::decodersTouchOnlyTheirFields()
{
    // The image holds a valid header slot, yet the header and mask values set beforehand must
    // survive both odczytaj_uzytkownikow and odczytaj_parametry. Neither decoder may write fields
    // outside its own part.
    DeviceImage image;
    putNumber(image, SmsCentre, "48601000310");
    putSlot(image, 0, "X: ");
    DeviceSettings s;
    s.messageHeader = "keep";
    s.smsMasks[1].fill(7);
    odczytaj_uzytkownikow(image, s);
    odczytaj_parametry(image, s);
    QCOMPARE(s.smsCentreNumber, QByteArray("48601000310"));
    QCOMPARE(s.messageHeader, QByteArray("keep"));
    QCOMPARE(int(s.smsMasks[1][0]), 7);
}

void DecodingTest::cp1250RoundTrip()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // All 256 bytes must survive toUnicode followed by fromUnicode unchanged, so each byte maps to
    // a distinct character.
    QCOMPARE(cp1250::fromUnicode(cp1250::toUnicode(all)), all);
    QCOMPARE(cp1250::toUnicode("\xb9\xe6\xea\xb3\xf1\xf3\x9c\x9f\xbf"),
             QStringLiteral("ąćęłńóśźż"));
    QCOMPARE(cp1250::fromUnicode(QStringLiteral("Łódź €")), QByteArray("\xa3\xf3\x64\x9f \x80"));
    // A character cp1250 cannot hold becomes one '?'. The surrogate pair of U+1F600 counts as one
    // character and gives a single '?'.
    QCOMPARE(cp1250::fromUnicode(QStringLiteral("a\u4e2db\U0001F600")), QByteArray("a?b?"));
    // U+0080 is a control character, not the euro sign that byte 0x80 holds.
    QCOMPARE(cp1250::fromUnicode(QStringLiteral("\u0080\u20AC")), QByteArray("?\x80"));
    // length counts characters: six here, although these letters take 10 bytes in UTF-8.
    QCOMPARE(cp1250::length(QStringLiteral("zażółć")), 6);
}

QTEST_APPLESS_MAIN(DecodingTest)
#include "decoding_test.moc"
