/*
 * Byte helpers for DeviceImage: the XOR checksum, and fill and check ranges clamped so that a
 * range taken from foreign bytes never runs past the image.
 */
#include "settings/device_image.h"

#include <algorithm>

std::uint8_t xorChecksum(const std::uint8_t *bytes, std::size_t count, std::uint8_t seed)
{
    std::uint8_t sum = seed;
    for (std::size_t i = 0; i < count; ++i)
        sum ^= bytes[i];
    return sum;
}

void DeviceImage::clear(std::size_t offset, std::size_t count, std::uint8_t value)
{
    if (offset >= size())
        return;
    count = std::min(count, size() - offset);
    std::fill_n(m_bytes.begin() + offset, count, value);
}

std::uint8_t DeviceImage::check(std::size_t first, std::size_t last) const
{
    // An empty or out-of-image range yields the seed, which is the XOR of no bytes.
    if (first >= size() || last < first)
        return layout::ChecksumSeed;
    last = std::min(last, size() - 1);
    return xorChecksum(m_bytes.data() + first, last - first + 1);
}
