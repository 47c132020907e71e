/*
 * Turns the values read from the two editor windows into the device's settings image. Each field
 * is written in its layout kind with its check byte. For each entry that fails, the code records
 * an error box and the field's name. zapisz_nastawy runs a fixed order of steps: mask rows from
 * settings, telephone numbers, echo, input mask, permanent outputs, drive times, test signal,
 * daily limit, balance fields, and finally zapisz_komunikaty for the fifteen text slots. A drive
 * time that does not convert stops the build at that point, so the later fields keep their old
 * image bytes. Any other failure only marks the outcome, and writing goes on. toInteger is the
 * strict integer parser that all the steps share.
 */
#include "settings/encoding.h"

#include "settings/cp1250.h"

#include <limits>

using namespace layout;

namespace {

// Shown when the SMS centre number has no place in its digit text; this includes an empty number.
const QString SmsCentreBox = QStringLiteral("NIEPRAWIDŁOWA LICZBA ZNAKÓW W DEFINICJI CENTRUM SMS");
// Indexed by user 1..4, like UserNumber, so the loop's u picks the box directly; element 0 is
// never used.
const QString UserBoxes[5] = {
    QString(),
    QStringLiteral("NIEPRAWIDŁOWA LICZBA ZNAKÓW W DEFINICJI UŻYTKOWNIKA NR 1"),
    QStringLiteral("NIEPRAWIDŁOWA LICZBA ZNAKÓW W DEFINICJI UŻYTKOWNIKA NR 2"),
    QStringLiteral("NIEPRAWIDŁOWA LICZBA ZNAKÓW W DEFINICJI UŻYTKOWNIKA NR 3"),
    QStringLiteral("NIEPRAWIDŁOWA LICZBA ZNAKÓW W DEFINICJI UŻYTKOWNIKA NR 4"),
};
// Raised only when a ticked test has an index text that toInteger rejects; a number out of range
// raises nothing.
const QString TestIndexBox = QStringLiteral("PODANO NIEPRAWIDŁOWY INDEX UŻYTKOWNIKA");
// The three balance-by-SMS boxes and the days box all set closesWindow, sending the user back to
// the parameters window.
const QString SmsCountEmptyBox = QStringLiteral("Opcja iloćiowej informacji o stanie konta jest zaznaczona ale nie podano wartości. Skoryguj ustawienia");
const QString SmsCountMinimumBox = QStringLiteral("Minimalna wartość ilościowego informowania o stanie konta wynosi 10. Skoryguj ustawienia");
const QString SmsCountRangeBox = QStringLiteral("Ilościowe informowanie o stanie konta powinno być liczbą w zakresie od 10 do 9999. Skoryguj ustawienia");
const QString DaysEmptyBox = QStringLiteral("Opcja czasowego informowania o stanie konta jest zaznaczona ale nie podano wartości. Skoryguj ustawienia");
// One box per slot, in the same order as layout::Slot, so zapisz_komunikaty picks the box by the
// slot number it is writing.
const QString SlotBoxes[SlotCount] = {
    QStringLiteral("DEFINICJA KOMUNIKATU NAGŁÓWKA PRZEKRACZA 50 ZNAKÓW, ZMIEŃ USTAWIENIA"),
    QStringLiteral("DEFINICJA KOMUNIKATU ALARMU 1 przekracza 100 znaków"),
    QStringLiteral("DEFINICJA KOMUNIKATU ALARMOWEGO 2 PRZEKRACZA 100 ZNAKÓW "),
    QStringLiteral("DEFINICJA KOMUNIKATU ALARMOWEGO NR 3 PRZEKRACZA 100 ZNAKÓW "),
    QStringLiteral("DEFINICJA KOMUNIKATU ALARMOWEGO NR 4 PRZEKRACZA 100 ZNAKÓW "),
    QStringLiteral("DEFINICJA KOMUNIKATU ALARMOWEGO NR 5 PRZEKRACZA 100 ZNAKÓW "),
    QStringLiteral("DEFINICJA KOMUNIKATU ALARMOWEGO NR 6 PRZEKRACZA 100 ZNAKÓW "),
    QStringLiteral("DEFINICJA KOMUNIKATU ALARMOWEGO NR 7 PRZEKRACZA 100 ZNAKÓW "),
    QStringLiteral("DEFINICJA KOMUNIKATU ALARMOWEGO NR 8 PRZEKRACZA 100 ZNAKÓW "),
    QStringLiteral("DEFINICJA KOMUNIKATU ALARMOWEGO NR 9 PRZEKRACZA 100 ZNAKÓW "),
    QStringLiteral("DEFINICJA KOMUNIKATU ALARMOWEGO NR 10 PRZEKRACZA 100 ZNAKÓW "),
    QStringLiteral("DEFINICJA KOMUNIKATU ALARMOWEGO NR 11 PRZEKRACZA 100 ZNAKÓW "),
    QStringLiteral("DEFINICJA KOMUNIKATU ALARMOWEGO NR 12 PRZEKRACZA 100 ZNAKÓW "),
    QStringLiteral("DEFINICJA KOMUNIKATU ALARMOWEGO NR 13 PRZEKRACZA 100 ZNAKÓW "),
    QStringLiteral("DEFINICJA KOMUNIKATU ALARMOWEGO NR 14 PRZEKRACZA 100 ZNAKÓW "),
};
// The window toolkit's own wording for a failed text-to-integer conversion.
const QString NotAnInteger = QStringLiteral("'%1' is not a valid integer value");

// Accepted SMS intervals run from 10 to 9999; 9999 is the largest value whose text fits the
// four-character short field.
constexpr int SmsCountMinimum = 10;
constexpr int SmsCountMaximum = 9999;   // four characters
// Valid test indexes are 1..TestUsers; an index outside that range writes no test signal.
constexpr int TestUsers = 4;

// Has no length limit of its own; each caller first makes sure the text fits its field.
void writeChars(DeviceImage &image, std::size_t base, const Text &text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        image.set(base + std::size_t(i), std::uint8_t(text.at(i)));
}

// A digit text: 20 bytes, the characters, zeros, and the check at byte 19.
// Returns false, leaving 20 zero bytes, when the text has no place there.
bool writeDigitText(DeviceImage &image, std::size_t base, const Text &text)
{
    // Clearing first makes the zero fill after a short text, and makes a refused text leave all 20
    // bytes zero, check byte included.
    image.clear(base, DigitTextSize);
    // At most 17 bytes; a 17-digit text fills bytes 0..16 and leaves 17 and 18 zero before the
    // check at 19.
    if (text.isEmpty() || text.size() > DigitTextMaxDigits)
        return false;
    writeChars(image, base, text);
    // The check covers bytes 0..18, zero fill included, so it changes with the text's length as
    // well as its characters.
    image.set(base + DigitTextCheck, image.check(base, base + DigitTextCheck - 1));
    return true;
}

// A short field holds four characters, but the parameters window bounds
// these values from above only: a sign, leading zeros or a negative number
// can make an accepted text longer. Such a text is written as the plain
// number it stands for when that fits, so the device gets the value the user
// sees; what still does not fit (a negative number of four digits) is cut to
// its first four characters rather than run over the check byte into the
// neighbouring field.
Text shortFieldText(const Text &text)
{
    // Up to four bytes pass unchanged. "+0012" is five bytes, converts to 12 and is written as
    // "12". "-1234" stays five bytes as "-1234", so it is cut to "-123".
    if (text.size() <= qsizetype(ShortTextChars))
        return text;
    if (const auto value = toInteger(text.trimmed())) {
        const Text plain = QByteArray::number(*value);
        if (plain.size() <= qsizetype(ShortTextChars))
            return plain;
    }
    // A text that does not convert at all, such as "abcdef", is also cut to its first four bytes.
    return text.left(qsizetype(ShortTextChars));
}

// Does not clear the field itself; each caller clears the five bytes first, so a shorter text is
// followed by zeros.
void writeShortText(DeviceImage &image, std::size_t base, const Text &text)
{
    writeChars(image, base, shortFieldText(text));
    image.set(base + ShortTextCheck, image.check(base, base + ShortTextChars - 1));
}

// Copies users 1..4 from rows (element 0 is skipped), ten entries each. rowBase chooses the SMS or
// RING grid, and each row gets its check at byte 10.
void writeMaskRows(DeviceImage &image, const std::array<DeviceSettings::MaskRow, 5> &rows,
                   std::size_t (*rowBase)(int))
{
    for (int u = 1; u <= 4; ++u) {
        const std::size_t base = rowBase(u);
        for (std::size_t k = 0; k < MaskEntries; ++k)
            image.set(base + k, rows[std::size_t(u)][k]);
        image.set(base + MaskRowCheck, image.check(base, base + MaskEntries - 1));
    }
}

// Value, a zero byte, the check, and two more zero bytes.
void writePermanent(DeviceImage &image, std::size_t base, std::size_t field, bool on)
{
    // Clears all five bytes: value, zero, check and the two zero bytes after it.
    image.clear(base, field);
    image.set(base, on ? 1 : 0);
    // The check covers the value byte and the zero byte after it.
    image.set(base + 2, image.check(base, base + 1));
}

// The drive time goes into 16 bits, so a value the field cannot hold fails
// the conversion just as a text that is no number at all does: the action
// ends instead of sending a time other than the one shown.
std::optional<std::uint16_t> toDriveTime(const Text &text)
{
    // Only 0..65535 passes: "-5", "70000" and "abc" all give no value.
    const auto value = toInteger(text);
    if (!value || *value < 0 || *value > std::numeric_limits<std::uint16_t>::max())
        return std::nullopt;
    return std::uint16_t(*value);
}

// Flag, high byte, low byte, check. Returns false when the time does not
// convert; nothing is written then.
bool writeAutoDrive(DeviceImage &image, std::size_t base, bool on, const Text &seconds,
                    const char *field, BuildOutcome &outcome)
{
    // When the option is off, t stays 0 and the seconds text is never examined, so any text there
    // is accepted.
    std::uint16_t t = 0;
    if (on) {
        const auto value = toDriveTime(seconds);
        if (!value) {
            // The message uses the toolkit's wording and shows the text converted from code page
            // 1250 to Unicode.
            outcome.conversionError = NotAnInteger.arg(cp1250::toUnicode(seconds));
            outcome.conversionField = QLatin1String(field);
            return false;
        }
        t = *value;
    }
    // The time is written high byte first: 300 seconds is 0x012C, giving 0x01 at base+1 and 0x2C
    // at base+2.
    image.set(base, on ? 1 : 0);
    image.set(base + 1, std::uint8_t(t >> 8));
    image.set(base + 2, std::uint8_t(t & 0xFF));
    // The check covers the flag and both time bytes.
    image.set(base + 3, image.check(base, base + 2));
    return true;
}

// Every failure appends a box and a field together, so boxes and boxFields stay the same length
// and in step order. failed and closesWindow are only ever set, never cleared.
void fail(BuildOutcome &outcome, const QString &box, bool closing, const QString &field)
{
    outcome.failed = true;
    outcome.boxes.append(box);
    outcome.boxFields.append(field);
    if (closing)
        outcome.closesWindow = true;
}

void writeTest(const BuildInput &in, DeviceImage &image, BuildOutcome &outcome)
{
    // Zeroing mode and index first means an unticked test, or an index outside 1..4, leaves both
    // bytes 0.
    image.set(TestMode, 0);
    image.set(TestUserIndex, 0);
    if (!in.testSms && !in.testClip)
        return;
    // The index is parsed strictly: an empty or non-digit text gives the box, which does not close
    // the window.
    const auto index = toInteger(in.testIndex);
    if (!index) {
        fail(outcome, TestIndexBox, false, QStringLiteral("testUserIndex"));
        return;
    }
    // A number such as 7 or 0 returns quietly with mode and index still 0.
    if (*index < 1 || *index > TestUsers)
        return;
    // When both tests are ticked, SMS wins with mode 1; CLIP alone gives mode 2.
    image.set(TestMode, in.testSms ? 1 : 2);
    image.set(TestUserIndex, std::uint8_t(*index));
    // The check covers bytes 130 and 131 together.
    image.set(TestCheck, image.check(TestMode, TestUserIndex));
}

void writeSmsCount(const BuildInput &in, DeviceImage &image, BuildOutcome &outcome)
{
    // Cleared first, so an option that is off leaves five zero bytes.
    image.clear(BalanceSms, ShortTextSize);
    if (!in.smsCountOn)
        return;
    // An empty text with the option on writes nothing and closes the window.
    if (in.smsCount.isEmpty()) {
        fail(outcome, SmsCountEmptyBox, true, QStringLiteral("balanceSmsInterval"));
        return;
    }
    // A text that does not convert, or is above 9999, gets the range box; "12345" and "abc" both
    // do. A value below 10, such as "5" or "-5", gets the minimum box.
    const auto value = toInteger(in.smsCount);
    if (!value || *value > SmsCountMaximum)
        fail(outcome, SmsCountRangeBox, true, QStringLiteral("balanceSmsInterval"));
    else if (*value < SmsCountMinimum)
        fail(outcome, SmsCountMinimumBox, true, QStringLiteral("balanceSmsInterval"));
    // The text is written even after a failed check; "12345" reaches the image cut to "1234".
    writeShortText(image, BalanceSms, in.smsCount);
}

void writeDays(const BuildInput &in, DeviceImage &image, BuildOutcome &outcome)
{
    // Days are checked only for emptiness; any other text goes through shortFieldText unchanged.
    image.clear(BalanceDays, ShortTextSize);
    if (!in.daysOn)
        return;
    if (in.days.isEmpty()) {
        fail(outcome, DaysEmptyBox, true, QStringLiteral("balanceDayInterval"));
        return;
    }
    writeShortText(image, BalanceDays, in.days);
}

// An empty or over-long code leaves the check and length bytes alone: the
// parameters window keeps bytes 300 and 301 for the code it holds.
void writeBalanceCode(const Text &code, DeviceImage &image)
{
    image.clear(BalanceCode, BalanceCodeArea);
    // An empty code, or one over 20 bytes, is refused without a box and leaves the 100-byte area
    // zero.
    if (code.isEmpty() || code.size() > BalanceCodeMaxChars)
        return;
    writeChars(image, BalanceCode, code);
    // The check covers all 100 area bytes, zero fill included.
    image.set(BalanceCodeCheck, image.check(BalanceCode, BalanceCode + BalanceCodeArea - 1));
    image.set(BalanceCodeLength, std::uint8_t(code.size()));
    // A 12-character code stores length 0x0C and check 0x0C ^ 0xAA = 0xA6.
    image.set(BalanceCodeLengthCheck, std::uint8_t(code.size()) ^ ChecksumSeed);
}

// Slot 0 is the header and slot 14 the test message. Slots 1..13 map to alarmMessages[0..12], so
// slot 5 becomes "alarmMessages[4]".
QString slotFieldName(int slot)
{
    if (slot == HeaderSlot)
        return QStringLiteral("messageHeader");
    if (slot == TestMessageSlot)
        return QStringLiteral("testMessage");
    return QStringLiteral("alarmMessages[%1]").arg(slot - 1);
}

} // namespace

// Accepts an optional sign followed by at least one digit. "", "+" and "-" alone all give no
// value, and so does any blank or other character.
std::optional<int> toInteger(const Text &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == '+' || text.at(i) == '-')) {
        negative = text.at(i) == '-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Stopping once past INT_MAX + 1 keeps the long long from overflowing on endless digits.
        // The + 1 lets "-2147483648" form, while "2147483648" is still refused below.
        if (value > 1LL + std::numeric_limits<int>::max())
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(value);
}

BuildOutcome zapisz_nastawy(const BuildInput &in, DeviceImage &image, DeviceSettings &settings)
{
    BuildOutcome outcome;

    // The mask rows come from settings rather than from the window input, and are written first.
    writeMaskRows(image, settings.smsMasks, smsMaskRow);
    writeMaskRows(image, settings.ringMasks, ringMaskRow);

    // A failed SMS centre closes the window; a failed user number, below, does not.
    if (!writeDigitText(image, SmsCentre, in.smsCentre))
        fail(outcome, SmsCentreBox, true, QStringLiteral("smsCentreNumber"));
    for (int u = 1; u <= 4; ++u) {
        const Text &number = in.userNumbers[std::size_t(u)];
        // An empty user number is allowed and leaves its field zero; only a non-empty number
        // longer than 17 bytes raises a box.
        if (!writeDigitText(image, UserNumber[u], number) && !number.isEmpty())
            fail(outcome, UserBoxes[u], false, QStringLiteral("userNumbers[%1]").arg(u - 1));
    }

    image.set(Echo, in.echo ? 1 : 0);
    // The check is the flag XOR the seed: echo on gives 0x01 ^ 0xAA = 0xAB, and off gives 0xAA.
    image.set(EchoCheck, image.at(Echo) ^ ChecksumSeed);

    // inputs[0] (wej1) goes to bit 7 and inputs[7] to bit 0, so ticking only wej1 and wej8 gives
    // 0x81. The mask is also stored in settings.
    settings.inputMask = 0;
    for (std::size_t i = 0; i < in.inputs.size(); ++i)
        if (in.inputs[i])
            settings.inputMask |= std::uint8_t(0x80 >> i);
    image.set(InputMask, settings.inputMask);
    image.set(InputMaskCheck, settings.inputMask ^ ChecksumSeed);

    // Item 0 means active; any other item, including no selection, writes 0.
    writePermanent(image, Output1Permanent, Output1PermanentField, in.output1PermanentItem == 0);
    writePermanent(image, Output2Permanent, Output2PermanentField, in.output2PermanentItem == 0);

    // The || short-circuits: if output 1 fails, output 2 is not written. The return then skips the
    // test, limit, balance and message steps.
    if (!writeAutoDrive(image, Output1Auto, in.output1AutoItem == 0, in.output1Seconds, "output1Seconds", outcome)
        || !writeAutoDrive(image, Output2Auto, in.output2AutoItem == 0, in.output2Seconds, "output2Seconds",
                           outcome))
        return outcome;

    writeTest(in, image, outcome);

    // The daily limit has no check of its own; an empty text leaves four zero characters and a
    // check over them.
    image.clear(DailySmsLimit, ShortTextSize);
    writeShortText(image, DailySmsLimit, in.dailySmsLimit);

    writeSmsCount(in, image, outcome);

    // Plain flags without check bytes. They follow the check boxes even when the interval that
    // goes with them has just failed.
    image.set(BalanceReportOn, in.balanceReportOn ? 1 : 0);
    image.set(BalanceByDaysOn, in.daysOn ? 1 : 0);
    image.set(BalanceBySmsOn, in.smsCountOn ? 1 : 0);

    writeDays(in, image, outcome);
    writeBalanceCode(in.balanceCode, image);
    // The message slots are written last, and their boxes follow those of the parameters window.
    zapisz_komunikaty(in.slotTexts, image, outcome);
    return outcome;
}

void zapisz_komunikaty(const std::array<Text, SlotCount> &texts, DeviceImage &image,
                       BuildOutcome &outcome)
{
    // Each slot is cleared and written independently, so one over-long text does not affect the
    // others.
    for (int slot = 0; slot < SlotCount; ++slot) {
        const std::size_t base = Slot[slot];
        const Text &text = texts[std::size_t(slot)];
        image.clear(base, SlotSize);
        // The limit is 50 bytes for the header and 100 for the other slots. With 100 characters
        // filling bytes 0..99, byte 100 stays zero.
        const bool fits = text.size() <= slotLimit(slot);
        if (fits)
            writeChars(image, base, text);
        // The check is written even for a refused text. The slot then holds a valid, empty text,
        // and a box is raised that does not close the window.
        image.set(base + SlotCheck, image.check(base, base + SlotTextArea - 1));
        if (!fits)
            fail(outcome, SlotBoxes[slot], false, slotFieldName(slot));
    }
}
