/*
 * Fills a DeviceImage, which starts as all 0xFF, field by field with a sample configuration and
 * returns its bytes. Each helper writes one kind of field and then that field's check byte,
 * computed by DeviceImage::check over the field's own bytes. Because of that, the order of the
 * calls below does not matter. Areas that hold text are passed through DeviceImage::clear first,
 * so the check covers the same bytes whatever the text length. All offsets and sizes come from the
 * layout namespace.
 */
#include "sample_template.h"

#include "settings/device_image.h"
#include "settings/device_settings.h"
#include "settings/image_layout.h"

#include <array>
#include <cstring>

using namespace layout;

namespace {

// Copies the characters without the terminating zero. No length is checked, so the caller must
// have cleared the area and must keep the text within it.
void putText(DeviceImage &image, std::size_t offset, const char *text)
{
    for (std::size_t i = 0; text[i] != '\0'; ++i)
        image.set(offset + i, std::uint8_t(text[i]));
}

// The area is cleared over DigitTextSize bytes. For "48601234567" the eleven digits go in from
// base, and the check byte at base+DigitTextCheck covers base up to the byte before it.
void putDigitText(DeviceImage &image, std::size_t base, const char *digits)
{
    image.clear(base, DigitTextSize);
    if (*digits == '\0')
        return;   // an empty number carries no check byte
    putText(image, base, digits);
    image.set(base + DigitTextCheck, image.check(base, base + DigitTextCheck - 1));
}

void putShortText(DeviceImage &image, std::size_t base, const char *text)
{
    image.clear(base, ShortTextSize);
    putText(image, base, text);
    image.set(base + ShortTextCheck, image.check(base, base + ShortTextChars - 1));
}

// Stores a one-byte value followed by that value XORed with ChecksumSeed. For value 1 the second
// byte is 1 ^ ChecksumSeed.
void putFlagWithCheck(DeviceImage &image, std::size_t base, std::uint8_t value)
{
    image.set(base, value);
    image.set(base + 1, value ^ ChecksumSeed);
}

// Stores the on/off byte, the time as high then low byte, and a check over those three bytes. For
// on with 30 s the bytes are 1, 0, 30, check. When off, the time is written as zero whatever
// seconds holds.
void putDrive(DeviceImage &image, std::size_t base, bool on, unsigned seconds)
{
    image.set(base, on ? 1 : 0);
    image.set(base + 1, std::uint8_t(on ? seconds / 256 : 0));
    image.set(base + 2, std::uint8_t(on ? seconds % 256 : 0));
    image.set(base + 3, image.check(base, base + 2));
}

// Sets only the first byte after clearing and puts the check at base+2 over the first two bytes,
// so the second byte keeps whatever clear left there.
void putPermanent(DeviceImage &image, std::size_t base, bool on)
{
    image.clear(base, Output1PermanentField);
    image.set(base, on ? 1 : 0);
    image.set(base + 2, image.check(base, base + 1));
}

// Entries wej1..wej8, zas, limit SMS.
void putMaskRow(DeviceImage &image, std::size_t base, const std::array<std::uint8_t, 10> &entries)
{
    // A braced list {} passed here makes every value zero, which is how the unused rows are
    // written.
    for (std::size_t k = 0; k < MaskEntries; ++k)
        image.set(base + k, entries[k]);
    image.set(base + MaskRowCheck, image.check(base, base + MaskEntries - 1));
}

// The caller keeps each text within SlotTextArea, since putText does not cut it. The check at
// SlotCheck covers the whole text area, including the cleared bytes after the text.
void putSlot(DeviceImage &image, int slot, const char *text)
{
    const std::size_t base = Slot[slot];
    image.clear(base, SlotSize);
    putText(image, base, text);
    image.set(base + SlotCheck, image.check(base, base + SlotTextArea - 1));
}

} // namespace

QByteArray makeSampleTemplate()
{
    DeviceImage image;   // all 0xFF

    putDigitText(image, SmsCentre, "48601000310");
    putDigitText(image, UserNumber[1], "48601234567");
    putDigitText(image, UserNumber[2], "48509876543");
    // Users 3 and 4 are written empty, so their areas are only cleared and carry no check byte.
    putDigitText(image, UserNumber[3], "");
    putDigitText(image, UserNumber[4], "");

    putPermanent(image, Output1Permanent, false);
    putPermanent(image, Output2Permanent, false);
    putDrive(image, Output1Auto, true, 30);
    putDrive(image, Output2Auto, false, 0);

    putShortText(image, DailySmsLimit, "20");
    putFlagWithCheck(image, Echo, 1);
    putFlagWithCheck(image, InputMask, 0xF3);   // wej1..wej4, wej7, wej8

    image.set(TestMode, 1);                      // test SMS ...
    image.set(TestUserIndex, 1);                 // ... to user 1
    // The check covers the range from TestMode to TestUserIndex as one run of bytes.
    image.set(TestCheck, image.check(TestMode, TestUserIndex));

    const char *code = "*100#";
    // The whole code area is checked, not just the five characters of "*100#". The length, 5 here,
    // is stored separately with its own paired byte.
    image.clear(BalanceCode, BalanceCodeArea);
    putText(image, BalanceCode, code);
    image.set(BalanceCodeCheck, image.check(BalanceCode, BalanceCode + BalanceCodeArea - 1));
    putFlagWithCheck(image, BalanceCodeLength, std::uint8_t(std::strlen(code)));
    image.set(BalanceReportOn, 1);
    image.set(BalanceByDaysOn, 1);
    putShortText(image, BalanceDays, "7");
    image.set(BalanceBySmsOn, 0);
    image.clear(BalanceSms, ShortTextSize);      // option off: no check byte

    putMaskRow(image, smsMaskRow(1), {1, 1, 1, 1, 1, 1, 1, 1, 1, 0});
    putMaskRow(image, smsMaskRow(2), {1, 0, 0, 0, 0, 0, 0, 0, 1, 0});
    putMaskRow(image, smsMaskRow(3), {});
    putMaskRow(image, smsMaskRow(4), {});
    putMaskRow(image, ringMaskRow(1), {1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    putMaskRow(image, ringMaskRow(2), {});
    putMaskRow(image, ringMaskRow(3), {});
    putMaskRow(image, ringMaskRow(4), {});

    putSlot(image, HeaderSlot, "DOM: ");
    putSlot(image, 1, "Brak zasilania sieciowego");
    putSlot(image, 2, "Zasilanie sieciowe powrocilo");
    putSlot(image, 3, "Alarm - drzwi wejsciowe");
    putSlot(image, 4, "Drzwi wejsciowe zamkniete");
    putSlot(image, 5, "Alarm - okno w kuchni");
    putSlot(image, 7, "Alarm - garaz");
    putSlot(image, 11, "Czujnik dymu - pozar w kotlowni!");
    // The slots not given text above get fallbackSlotText, so each of them still has text and a
    // valid check.
    for (int slot : {6, 8, 9, 10, 12, 13, TestMessageSlot})
        putSlot(image, slot, fallbackSlotText(slot));

    // The QByteArray constructor copies the bytes, so the result does not depend on image once
    // this returns.
    return QByteArray(reinterpret_cast<const char *>(image.data()), int(image.size()));
}
