#include "settings/decoding.h"

#include <QByteArray>

using namespace layout;

namespace {

bool isDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }

Text decodeDigitText(const DeviceImage &image, std::size_t base)
{
    Text text;
    std::uint8_t check = ChecksumSeed;
    for (std::size_t i = 0; i < DigitTextSize; ++i) {
        const std::uint8_t b = image.at(base + i);
        if (!isDigit(b)) {
            const int digits = int(i);
            if (digits < DigitTextMinDigits || digits > DigitTextMaxDigits)
                return {};
            return check == image.at(base + DigitTextCheck) ? text : Text();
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
    for (std::size_t i = 0; i < ShortTextChars && image.at(base + i) != 0; ++i)
        text.append(char(image.at(base + i)));
    return text;
}

bool shortTextGood(const DeviceImage &image, std::size_t base)
{
    return image.check(base, base + ShortTextChars - 1) == image.at(base + ShortTextCheck);
}

// Drive time field: flag, high, low, check.
void decodeAutoDrive(const DeviceImage &image, std::size_t base, bool &on, Text &seconds)
{
    if (image.check(base, base + 2) == image.at(base + 3)) {
        const unsigned t = 256u * image.at(base + 1) + image.at(base + 2);
        seconds = QByteArray::number(t);
        on = image.at(base) == 1;
    } else {
        on = false;
        seconds.clear();
    }
}

void decodeMaskRow(const DeviceImage &image, std::size_t base, DeviceSettings::MaskRow &row)
{
    for (std::size_t k = 0; k < MaskEntries; ++k)
        row[k] = image.at(base + k);
    if (image.check(base, base + MaskEntries - 1) != image.at(base + MaskRowCheck))
        row.fill(1);
}

} // namespace

void odczytaj_uzytkownikow(const DeviceImage &image, DeviceSettings &s)
{
    s.smsCentreNumber = decodeDigitText(image, SmsCentre);
    for (int u = 1; u <= 4; ++u)
        s.userNumbers[u] = decodeDigitText(image, UserNumber[u]);
}

void odczytaj_parametry(const DeviceImage &image, DeviceSettings &s)
{
    const std::uint8_t mode = image.at(TestMode);
    const std::uint8_t index = image.at(TestUserIndex);
    if (image.check(TestMode, TestUserIndex) == image.at(TestCheck)
        && index >= 1 && index <= 4 && (mode == 1 || mode == 2)) {
        s.testMode = mode;
        s.testUserIndex = QByteArray::number(index);
    } else {
        s.testMode = 0;
        s.testUserIndex.clear();
    }

    s.output1Permanent = image.check(Output1Permanent, Output1Permanent + 1)
                             == image.at(Output1PermanentCheck)
                         && image.at(Output1Permanent) == 1;
    s.output2Permanent = image.check(Output2Permanent, Output2Permanent + 1)
                             == image.at(Output2PermanentCheck)
                         && image.at(Output2Permanent) == 1;

    s.dailySmsLimit = shortTextChars(image, DailySmsLimit);
    if (!shortTextGood(image, DailySmsLimit))
        s.dailySmsLimit = "20";

    s.balanceReportOn = image.at(BalanceReportOn) == 1;
    s.balanceBySmsOn = image.at(BalanceBySmsOn) == 1;
    s.balanceByDaysOn = image.at(BalanceByDaysOn) == 1;

    s.inputMask = image.at(InputMaskCheck) == (image.at(InputMask) ^ ChecksumSeed)
                      ? image.at(InputMask)
                      : 255;

    s.echoOn = image.at(EchoCheck) == (image.at(Echo) ^ ChecksumSeed) ? image.at(Echo) == 1
                                                                        : true;

    s.balanceSmsInterval = shortTextChars(image, BalanceSms);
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
    if (image.at(BalanceCodeLengthCheck) == (n ^ ChecksumSeed) && n > 0) {
        for (std::size_t i = 0; i < n; ++i)
            s.balanceCheckCode.append(char(image.at(BalanceCode + i)));
    }
    if (image.check(BalanceCode, BalanceCode + BalanceCodeArea - 1) != image.at(BalanceCodeCheck))
        s.balanceCheckCode.clear();

    decodeAutoDrive(image, Output1Auto, s.output1Auto, s.output1Seconds);
    decodeAutoDrive(image, Output2Auto, s.output2Auto, s.output2Seconds);
}

void odczytaj_komunikaty(const DeviceImage &image, DeviceSettings &s)
{
    for (int slot = 0; slot < SlotCount; ++slot) {
        const std::size_t base = Slot[slot];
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
        if (check != image.at(base + SlotCheck))
            text = fallbackSlotText(slot);
        s.slotText(slot) = text;
    }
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
    odczytaj_parametry(image, settings);
    odczytaj_uzytkownikow(image, settings);
    odczytaj_komunikaty(image, settings);
    odczytaj_maski(image, settings);
}
