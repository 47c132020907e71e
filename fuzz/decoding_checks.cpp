/*
 * Fuzz checks for the image decoders. checkDecoding decodes the whole image with decodeAll and
 * tests every decoded field against its limits. It then passes each of the four decoders to
 * checkOwnBytes, which decodes once from the image and once from a copy where every byte outside
 * the decoder's range is changed, and aborts through FUZZ_CHECK when the two records differ. A
 * decoder that reads an outside byte is caught whenever that byte alters what it decodes.
 */
#include "decoding_checks.h"

#include "fuzz_check.h"

#include "settings/decoding.h"
#include "settings/device_image.h"
#include "settings/device_settings.h"
#include "settings/image_layout.h"

#include <memory>

using namespace layout;

namespace {

using Decoder = void (*)(const DeviceImage &, DeviceSettings &);

// An empty text counts as all digits; callers test the length separately.
bool allDigits(const Text &text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool hasZeroByte(const Text &text) { return text.contains('\0'); }

void checkNumber(const Text &number)
{
    FUZZ_CHECK(number.isEmpty()
                   || (number.size() >= DigitTextMinDigits && number.size() <= DigitTextMaxDigits
                       && allDigits(number)),
               "a telephone number is empty or 2 to 17 digits");
}

void checkShortText(const Text &text)
{
    FUZZ_CHECK(text.size() <= qsizetype(ShortTextChars) && !hasZeroByte(text),
               "a short text has at most 4 characters and no zero byte");
}

void checkSeconds(const Text &seconds)
{
    // An empty time passes; otherwise the text must convert, fit 16 bits and print back the same,
    // so "65536" fails on size and "007" fails because it prints back as "7".
    bool ok = seconds.isEmpty();
    if (!ok) {
        const uint value = seconds.toUInt(&ok);
        ok = ok && value <= 0xFFFF && seconds == QByteArray::number(value);
    }
    FUZZ_CHECK(ok, "a drive time is empty or a plain number of 16 bits");
}

void checkRecord(const DeviceImage &image, const DeviceSettings &s)
{
    checkNumber(s.smsCentreNumber);
    for (int u = 1; u <= 4; ++u)
        checkNumber(s.userNumbers[std::size_t(u)]);

    checkShortText(s.dailySmsLimit);
    checkShortText(s.balanceSmsInterval);
    checkShortText(s.balanceDayInterval);
    // A record whose interval failed its check must not keep the interval text.
    FUZZ_CHECK(s.balanceSmsIntervalValid || s.balanceSmsInterval.isEmpty(),
               "an SMS interval with a bad check is empty");
    FUZZ_CHECK(s.balanceDayIntervalValid || s.balanceDayInterval.isEmpty(),
               "a days interval with a bad check is empty");
    checkSeconds(s.output1Seconds);
    checkSeconds(s.output2Seconds);
    // An automatic output must come with its drive time.
    FUZZ_CHECK(!s.output1Auto || !s.output1Seconds.isEmpty(), "output 1 automatic has a time");
    FUZZ_CHECK(!s.output2Auto || !s.output2Seconds.isEmpty(), "output 2 automatic has a time");

    // The code is as long as its length byte says, which may reach past its
    // 100-byte area (the check over the area decides), but never past 255.
    const Text &code = s.balanceCheckCode;
    // The length is compared with byte BalanceCodeLength itself, whether or not its check byte
    // matched.
    FUZZ_CHECK(code.isEmpty() || code.size() == image.at(BalanceCodeLength),
               "the balance check code is as long as byte 300 says");

    FUZZ_CHECK(s.testMode <= 2, "test mode is 0, 1 or 2");
    // Mode 0 and an empty index go together; any other mode must have an index.
    FUZZ_CHECK((s.testMode == 0) == s.testUserIndex.isEmpty(), "a test mode has its user index");
    FUZZ_CHECK(s.testUserIndex.isEmpty()
                   || (s.testUserIndex.size() == 1 && s.testUserIndex.at(0) >= '1'
                       && s.testUserIndex.at(0) <= '4'),
               "the test user index is 1 to 4");

    for (int slot = 0; slot < SlotCount; ++slot) {
        const Text &text = s.slotText(slot);
        // The header slot has its own decode length; every other slot uses MessageDecodeTake.
        const int take = slot == HeaderSlot ? HeaderDecodeTake : MessageDecodeTake;
        FUZZ_CHECK(text.size() <= take && !hasZeroByte(text),
                   "a message text fits its slot and holds no zero byte");
    }
}

// Decodes with one decoder twice: once from the image, once from a copy in
// which every byte outside [first, last] is changed. A decoder that kept to
// its bytes gives the same record.
void checkOwnBytes(const DeviceImage &image, Decoder decode, std::size_t first, std::size_t last,
                   const char *what)
{
    // XOR with 0x5A changes every byte it touches, so no outside byte keeps its value in the copy.
    auto other = std::make_unique<DeviceImage>(image);
    for (std::size_t i = 0; i < DeviceImage::size(); ++i)
        if (i < first || i > last)
            other->set(i, std::uint8_t(image.at(i) ^ 0x5A));
    // Both records start default-built, so only what the decoder reads can make them differ.
    DeviceSettings fromImage;
    DeviceSettings fromOther;
    decode(image, fromImage);
    decode(*other, fromOther);
    FUZZ_CHECK(fromImage == fromOther, what);
}

} // namespace

void checkDecoding(const DeviceImage &image)
{
    DeviceSettings s;
    decodeAll(image, s);
    checkRecord(image, s);

    // The user decoder may read only the numbers area, bytes 0 to NumbersEnd - 1.
    checkOwnBytes(image, odczytaj_uzytkownikow, 0, NumbersEnd - 1,
                  "odczytaj_uzytkownikow reads bytes 0..99 only");
    // The balance check code takes as many bytes from 175 as byte 300 says.
    std::size_t lastParameter = BalanceByDaysOn;
    const std::uint8_t codeLength = image.at(BalanceCodeLength);
    // The length counts only when its check byte equals the length XOR ChecksumSeed; a length of
    // 10 then stretches the range to BalanceCode + 9, unless BalanceByDaysOn is already further.
    if (image.at(BalanceCodeLengthCheck) == (codeLength ^ ChecksumSeed))
        lastParameter = std::max(lastParameter, BalanceCode + codeLength - 1);
    checkOwnBytes(image, odczytaj_parametry, Output1Permanent, lastParameter,
                  "odczytaj_parametry reads bytes 100..315 and the code's own length only");
    // From the start of the first slot to the last byte of the last slot.
    checkOwnBytes(image, odczytaj_komunikaty, Slot[0], Slot[SlotCount - 1] + SlotSize - 1,
                  "odczytaj_komunikaty reads bytes 512..2045 only");
    // From the first SMS mask row to the check byte of user 4's RING row.
    checkOwnBytes(image, odczytaj_maski, smsMaskRow(1), ringMaskRow(4) + MaskRowCheck,
                  "odczytaj_maski reads bytes 330..443 only");
}
