// The image build from any window values: texts of any length and bytes,
// any check box, any radio item, any mask bytes, over any image. It writes
// only the bytes the layout gives the tool, changes no settings field but
// inputMask, which equals byte 160 afterwards, and keeps every field it
// writes inside that field.

#include "build_case.h"
#include "byte_reader.h"
#include "fuzz_check.h"

#include "settings/decoding.h"
#include "settings/device_image.h"
#include "settings/encoding.h"
#include "settings/image_layout.h"

#include <array>
#include <cstring>
#include <memory>

using namespace layout;

namespace {

// The bytes the build may write, from the layout's fields.
std::array<bool, ImageSize> writableBytes()
{
    std::array<bool, ImageSize> w{};
    auto mark = [&w](std::size_t first, std::size_t count) {
        for (std::size_t i = first; i < first + count; ++i)
            w[i] = true;
    };
    mark(SmsCentre, DigitTextSize);
    for (int u = 1; u <= 4; ++u)
        mark(UserNumber[u], DigitTextSize);
    mark(Output1Permanent, Output1PermanentField);
    mark(Output2Permanent, Output2PermanentField);
    mark(DailySmsLimit, ShortTextSize);
    mark(Output1Auto, 4);
    mark(Output2Auto, 4);
    mark(TestMode, 3);
    mark(Echo, 2);
    mark(InputMask, 2);
    mark(BalanceDays, ShortTextSize);
    mark(BalanceSms, ShortTextSize);
    mark(BalanceCode, BalanceCodeArea + 1);   // the area and its check
    mark(BalanceCodeLength, 2);
    mark(BalanceReportOn, 1);
    mark(BalanceBySmsOn, 1);
    mark(BalanceByDaysOn, 1);
    for (int u = 1; u <= 4; ++u) {
        mark(smsMaskRow(u), MaskRowSize);
        mark(ringMaskRow(u), MaskRowSize);
    }
    for (std::size_t slot : Slot)
        mark(slot, SlotSize);
    return w;
}

// A short field the build wrote holds its characters and their check.
void checkShortField(const DeviceImage &image, std::size_t base)
{
    FUZZ_CHECK(image.at(base + ShortTextCheck) == image.check(base, base + ShortTextChars - 1),
               "a short field's check covers its four characters");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::array<bool, ImageSize> writable = writableBytes();

    ByteReader in(data, size);
    const BuildCase c = readBuildCase(in);

    // The image alone on the heap: a write past either end of it meets
    // AddressSanitizer's guard zone.
    const auto image = std::make_unique<DeviceImage>();
    std::memcpy(image->data(), c.priorImage.constData(), std::size_t(c.priorImage.size()));
    DeviceSettings settings;
    decodeAll(*image, settings);
    settings.smsMasks = c.smsMasks;
    settings.ringMasks = c.ringMasks;

    const auto before = std::make_unique<DeviceImage>(*image);
    const DeviceSettings settingsBefore = settings;
    const BuildOutcome outcome = zapisz_nastawy(c.input, *image, settings);

    for (std::size_t i = 0; i < ImageSize; ++i)
        FUZZ_CHECK(writable[i] || image->at(i) == before->at(i),
                   "the build writes only the bytes the layout gives it");
    FUZZ_CHECK(settings.inputMask == image->at(InputMask), "inputMask equals byte 160");
    DeviceSettings others = settings;
    others.inputMask = settingsBefore.inputMask;
    FUZZ_CHECK(others == settingsBefore, "the build changes no settings field but inputMask");

    FUZZ_CHECK(!outcome.closesWindow || outcome.failed, "only a failed check closes the window");
    FUZZ_CHECK(outcome.failed == !outcome.boxes.isEmpty(), "every failure shows its box");
    if (outcome.ended())
        return 0;   // the drive time did not convert; the later steps did not run

    checkShortField(*image, DailySmsLimit);
    if (c.input.smsCountOn && !c.input.smsCount.isEmpty())
        checkShortField(*image, BalanceSms);
    if (c.input.daysOn && !c.input.days.isEmpty())
        checkShortField(*image, BalanceDays);
    for (std::size_t slot : Slot)
        FUZZ_CHECK(image->at(slot + SlotTextArea - 1) == 0, "byte 100 of a text slot stays zero");
    return 0;
}
