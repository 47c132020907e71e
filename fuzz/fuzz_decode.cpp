// Any 4096 bytes as the settings image, decoded by all four decoders: no
// read outside the image or outside a decoder's own bytes, and every text
// within its field. A shorter input leaves the rest of the image blank.

#include "decoding_checks.h"

#include "settings/device_image.h"

#include <algorithm>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The image alone on the heap: a read past either end of it meets
    // AddressSanitizer's guard zone.
    const auto image = std::make_unique<DeviceImage>();
    std::memcpy(image->data(), data, std::min(size, DeviceImage::size()));
    checkDecoding(*image);
    return 0;
}
