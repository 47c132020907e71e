/*
 * Turns the raw device image into DeviceSettings, and separately reports which fields' stored
 * checks hold. Each kind of field has one validator: digit text with a terminator and check byte,
 * short text, value and check pairs, four-byte drive fields, mask rows. The decoders and
 * checkFields both call these validators, so both judge a field by the same test, except that
 * checkFields also accepts the all-zero layouts an empty field leaves behind. decodeAll runs the
 * four decoders. failed() turns the per-field results into field names.
 */
#include "settings/decoding.h"

#include "settings/field_checks.h"

#include <QByteArray>

using namespace layout;

namespace {

bool isDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }

// Callers keep base + count inside the image; at() is bounds-checked and will not read past it.
bool allZero(const DeviceImage &image, std::size_t base, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (image.at(base + i) != 0)
            return false;
    return true;
}

// A telephone number; good when it decodes to a number.
Text decodeDigitText(const DeviceImage &image, std::size_t base, bool *good = nullptr)
{
    // Cleared first, so every early return below reports a failed number.
    if (good)
        *good = false;
    Text text;
    // The XOR runs from the seed over the digits only and is compared with the byte at the fixed
    // offset DigitTextCheck, not with the byte after the digits.
    std::uint8_t check = ChecksumSeed;
    for (std::size_t i = 0; i < DigitTextSize; ++i) {
        const std::uint8_t b = image.at(base + i);
        // The first non-digit ends the number. For example, 12 digits followed by a zero byte give
        // digits = 12, which is accepted only within DigitTextMinDigits..DigitTextMaxDigits and
        // only when the check byte matches the XOR of those 12 digits.
        if (!isDigit(b)) {
            const int digits = int(i);
            if (digits < DigitTextMinDigits || digits > DigitTextMaxDigits)
                return {};
            if (check != image.at(base + DigitTextCheck))
                return {};
            if (good)
                *good = true;
            return text;
        }
        text.append(char(b));
        check ^= b;
    }
    return {};   // twenty digits: no terminator, no check byte
}

// Characters of a short text up to the first zero byte.
Text shortTextChars(const DeviceImage &image, std::size_t base)
{
    Text text;
    // Stops at a zero byte or after ShortTextChars bytes, so a text that fills the field needs no
    // terminator.
    for (std::size_t i = 0; i < ShortTextChars && image.at(base + i) != 0; ++i)
        text.append(char(image.at(base + i)));
    return text;
}

bool shortTextGood(const DeviceImage &image, std::size_t base)
{
    // The check covers every character byte, including the zeros after the text, so stray bytes
    // past the terminator also fail it.
    return image.check(base, base + ShortTextChars - 1) == image.at(base + ShortTextCheck);
}

bool pairGood(const DeviceImage &image, std::size_t value, std::size_t check)
{
    // The check byte must be the value XORed with the seed; with the 0xAA seed, a value of 0x01
    // needs a check of 0xAB.
    return image.at(check) == (image.at(value) ^ ChecksumSeed);
}

bool permanentGood(const DeviceImage &image, std::size_t base, std::size_t check)
{
    // The check covers the value byte and the byte after it.
    return image.check(base, base + 1) == image.at(check);
}

bool testPairGood(const DeviceImage &image)
{
    const std::uint8_t mode = image.at(TestMode);
    const std::uint8_t index = image.at(TestUserIndex);
    // A matching check is still refused unless the mode is 1 or 2 and the index is 1..4, so an
    // all-zero pair never decodes as a test signal.
    return image.check(TestMode, TestUserIndex) == image.at(TestCheck) && index >= 1 && index <= 4
           && (mode == 1 || mode == 2);
}

bool driveGood(const DeviceImage &image, std::size_t base)
{
    // The check covers the flag, high and low bytes; the fourth byte holds the check.
    return image.check(base, base + 2) == image.at(base + 3);
}

// Drive time field: flag, high, low, check.
void decodeAutoDrive(const DeviceImage &image, std::size_t base, bool &on, Text &seconds)
{
    if (driveGood(image, base)) {
        // The seconds are stored high byte first: high 0x01 and low 0x2C give 256 + 44 = 300.
        const unsigned t = 256u * image.at(base + 1) + image.at(base + 2);
        seconds = QByteArray::number(t);
        // Only a flag of exactly 1 means on; any other flag with a good check decodes as off.
        on = image.at(base) == 1;
    } else {
        // A failed check leaves the output off and its seconds empty.
        on = false;
        seconds.clear();
    }
}

bool balanceLengthGood(const DeviceImage &image)
{
    // A length of zero counts as bad even when its check holds.
    return pairGood(image, BalanceCodeLength, BalanceCodeLengthCheck)
           && image.at(BalanceCodeLength) > 0;
}

bool balanceAreaGood(const DeviceImage &image)
{
    // The check covers the whole BalanceCodeArea, whatever length the length byte gives.
    return image.check(BalanceCode, BalanceCode + BalanceCodeArea - 1) == image.at(BalanceCodeCheck);
}

Text decodeSlot(const DeviceImage &image, int slot, bool *good = nullptr)
{
    const std::size_t base = Slot[slot];
    // The header slot and the message slots read different maximum byte counts.
    const int take = slot == HeaderSlot ? HeaderDecodeTake : MessageDecodeTake;
    Text text;
    std::uint8_t check = ChecksumSeed;
    for (int i = 0; i < take; ++i) {
        const std::uint8_t b = image.at(base + i);
        if (b == 0)
            break;
        text.append(char(b));
        check ^= b;
    }
    // Only the bytes taken before the terminator go into the XOR, so bytes after it do not affect
    // the check.
    const bool held = check == image.at(base + SlotCheck);
    if (good)
        *good = held;
    // good reports the real check result even when the factory text is returned in place of the
    // decoded text.
    return held ? text : Text(fallbackSlotText(slot));
}

bool maskRowGood(const DeviceImage &image, std::size_t base)
{
    return image.check(base, base + MaskEntries - 1) == image.at(base + MaskRowCheck);
}

void decodeMaskRow(const DeviceImage &image, std::size_t base, DeviceSettings::MaskRow &row)
{
    for (std::size_t k = 0; k < MaskEntries; ++k)
        row[k] = image.at(base + k);
    // A row with a bad check becomes all ones, including the spare entry, and the raw bytes are
    // discarded.
    if (!maskRowGood(image, base))
        row.fill(1);
}

} // namespace

void odczytaj_uzytkownikow(const DeviceImage &image, DeviceSettings &s)
{
    // A failed number decodes to empty text.
    s.smsCentreNumber = decodeDigitText(image, SmsCentre);
    // Element 0 is never written; users are 1..4.
    for (int u = 1; u <= 4; ++u)
        s.userNumbers[u] = decodeDigitText(image, UserNumber[u]);
}

void odczytaj_parametry(const DeviceImage &image, DeviceSettings &s)
{
    if (testPairGood(image)) {
        s.testMode = image.at(TestMode);
        // The index is kept as decimal text; byte 3 becomes "3".
        s.testUserIndex = QByteArray::number(image.at(TestUserIndex));
    } else {
        s.testMode = 0;
        s.testUserIndex.clear();
    }

    // An output is permanent only when its check holds and its value is 1.
    s.output1Permanent = permanentGood(image, Output1Permanent, Output1PermanentCheck)
                         && image.at(Output1Permanent) == 1;
    s.output2Permanent = permanentGood(image, Output2Permanent, Output2PermanentCheck)
                         && image.at(Output2Permanent) == 1;

    s.dailySmsLimit = shortTextChars(image, DailySmsLimit);
    // Falls back to "20", the same value a refused dailySmsLimit puts in the box.
    if (!shortTextGood(image, DailySmsLimit))
        s.dailySmsLimit = "20";

    // These three flags have no check byte; any value other than 1 is off.
    s.balanceReportOn = image.at(BalanceReportOn) == 1;
    s.balanceBySmsOn = image.at(BalanceBySmsOn) == 1;
    s.balanceByDaysOn = image.at(BalanceByDaysOn) == 1;

    // A failed check gives 255, which sets every input bit.
    s.inputMask = pairGood(image, InputMask, InputMaskCheck) ? image.at(InputMask) : 255;

    // ECHO is on by default when its check fails.
    s.echoOn = pairGood(image, Echo, EchoCheck) ? image.at(Echo) == 1 : true;

    s.balanceSmsInterval = shortTextChars(image, BalanceSms);
    // The validity flag is kept next to the text, and the text is emptied when the flag is false.
    s.balanceSmsIntervalValid = shortTextGood(image, BalanceSms);
    if (!s.balanceSmsIntervalValid)
        s.balanceSmsInterval.clear();

    s.balanceDayInterval = shortTextChars(image, BalanceDays);
    s.balanceDayIntervalValid = shortTextGood(image, BalanceDays);
    if (!s.balanceDayIntervalValid)
        s.balanceDayInterval.clear();

    // Byte 300 may say anything up to 255; the take stays inside the image
    // (175 + 255 < 4096), and the check over 175..274 decides in the end.
    s.balanceCheckCode.clear();
    const std::uint8_t n = image.at(BalanceCodeLength);
    if (balanceLengthGood(image)) {
        for (std::size_t i = 0; i < n; ++i)
            s.balanceCheckCode.append(char(image.at(BalanceCode + i)));
    }
    // A good length is still discarded when the area check fails, so the code survives only when
    // both checks hold.
    if (!balanceAreaGood(image))
        s.balanceCheckCode.clear();

    decodeAutoDrive(image, Output1Auto, s.output1Auto, s.output1Seconds);
    decodeAutoDrive(image, Output2Auto, s.output2Auto, s.output2Seconds);
}

void odczytaj_komunikaty(const DeviceImage &image, DeviceSettings &s)
{
    // Slot order: 0 is the header, 1..13 the alarm messages, 14 the test message.
    for (int slot = 0; slot < SlotCount; ++slot)
        s.slotText(slot) = decodeSlot(image, slot);
}

void odczytaj_maski(const DeviceImage &image, DeviceSettings &s)
{
    for (int u = 1; u <= 4; ++u)
        decodeMaskRow(image, smsMaskRow(u), s.smsMasks[u]);
    for (int u = 1; u <= 4; ++u)
        decodeMaskRow(image, ringMaskRow(u), s.ringMasks[u]);
}

void decodeAll(const DeviceImage &image, DeviceSettings &settings)
{
    // The order of these calls does not matter: each decoder reads the image only and writes its
    // own fields.
    odczytaj_parametry(image, settings);
    odczytaj_uzytkownikow(image, settings);
    odczytaj_komunikaty(image, settings);
    odczytaj_maski(image, settings);
}

// ---- per-field checks ---------------------------------------------------------

FieldChecks checkFields(const DeviceImage &image)
{
    FieldChecks c;
    // A number the build left empty is twenty zero bytes with no check.
    auto numberHeld = [&image](std::size_t base) {
        bool good = false;
        // Only the good flag is used; the decoded text is thrown away.
        decodeDigitText(image, base, &good);
        return good || allZero(image, base, DigitTextSize);
    };
    c.smsCentreNumber = numberHeld(SmsCentre);
    for (int u = 1; u <= 4; ++u)
        c.userNumbers[u] = numberHeld(UserNumber[u]);

    // Permanent and drive fields have no empty layout, so only their checks count.
    c.output1Permanent = permanentGood(image, Output1Permanent, Output1PermanentCheck);
    c.output2Permanent = permanentGood(image, Output2Permanent, Output2PermanentCheck);
    c.output1Drive = driveGood(image, Output1Auto);
    c.output2Drive = driveGood(image, Output2Auto);
    c.dailySmsLimit = shortTextGood(image, DailySmsLimit);
    c.echoOn = pairGood(image, Echo, EchoCheck);
    c.inputMask = pairGood(image, InputMask, InputMaskCheck);

    // An empty code leaves its area zero and its check and length bytes as
    // they were.
    c.balanceCheckCode = (balanceLengthGood(image) && balanceAreaGood(image))
                         || allZero(image, BalanceCode, BalanceCodeArea);
    // An interval whose option is off is five zero bytes, no check.
    c.balanceSmsInterval = shortTextGood(image, BalanceSms)
                           || allZero(image, BalanceSms, ShortTextSize);
    c.balanceDayInterval = shortTextGood(image, BalanceDays)
                           || allZero(image, BalanceDays, ShortTextSize);
    // Without a test signal the mode and index are zero and the check byte
    // keeps whatever it held.
    c.testSignal = testPairGood(image) || allZero(image, TestMode, 2);

    // Each slot's good flag is written straight into texts; the decoded text is thrown away.
    for (int slot = 0; slot < SlotCount; ++slot)
        decodeSlot(image, slot, &c.texts[std::size_t(slot)]);
    for (int u = 1; u <= 4; ++u) {
        c.smsMasks[u] = maskRowGood(image, smsMaskRow(u));
        c.ringMasks[u] = maskRowGood(image, ringMaskRow(u));
    }
    return c;
}

QStringList FieldChecks::failed() const
{
    QStringList names;
    auto add = [&names](bool held, const char *name) {
        if (!held)
            names.append(QLatin1String(name));
    };
    // Counted from 0, as in telmira-cli's JSON: userNumbers[0] is user 1.
    auto addIndexed = [&names](bool held, const char *name, int number) {
        if (!held)
            names.append(QStringLiteral("%1[%2]").arg(QLatin1String(name)).arg(number - 1));
    };
    add(smsCentreNumber, "smsCentreNumber");
    for (int u = 1; u <= 4; ++u)
        addIndexed(userNumbers[u], "userNumbers", u);
    add(output1Permanent, "output1Permanent");
    add(output2Permanent, "output2Permanent");
    // One drive check stands for two names, because a single four-byte field holds both the flag
    // and the seconds.
    add(output1Drive, "output1Auto");
    add(output2Drive, "output2Auto");
    add(output1Drive, "output1Seconds");
    add(output2Drive, "output2Seconds");
    add(dailySmsLimit, "dailySmsLimit");
    add(echoOn, "echoOn");
    add(inputMask, "inputMask");
    add(balanceCheckCode, "balanceCheckCode");
    add(balanceSmsInterval, "balanceSmsInterval");
    add(balanceDayInterval, "balanceDayInterval");
    // testSignal likewise fails both testMode and testUserIndex.
    add(testSignal, "testMode");
    add(testSignal, "testUserIndex");
    add(texts[HeaderSlot], "messageHeader");
    // Slots 1..13 are reported as alarmMessages[0] to alarmMessages[12].
    for (int m = 1; m <= 13; ++m)
        addIndexed(texts[std::size_t(m)], "alarmMessages", m);
    add(texts[TestMessageSlot], "testMessage");
    for (int u = 1; u <= 4; ++u)
        addIndexed(smsMasks[u], "smsMasks", u);
    for (int u = 1; u <= 4; ++u)
        addIndexed(ringMasks[u], "ringMasks", u);
    return names;
}
