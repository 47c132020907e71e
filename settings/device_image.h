#pragma once

#include "settings/image_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>

// XOR checksum shared by the frames and the image fields: start from 0xAA and
// exclusive-or every covered byte in.
std::uint8_t xorChecksum(const std::uint8_t *bytes, std::size_t count,
                         std::uint8_t seed = layout::ChecksumSeed);

// The device's settings as 4096 bytes. Every access is bounds-checked: the
// image is filled from foreign bytes (the device, a file) and a length byte
// in it must never lead a reader or writer outside.
class DeviceImage
{
public:
    DeviceImage() { fill(layout::Blank); }

    void fill(std::uint8_t value) { m_bytes.fill(value); }

    std::uint8_t at(std::size_t offset) const { return m_bytes.at(offset); }
    void set(std::size_t offset, std::uint8_t value) { m_bytes.at(offset) = value; }
    // Sets count bytes from offset to value (clamped to the image).
    void clear(std::size_t offset, std::size_t count, std::uint8_t value = 0);

    // XOR checksum of bytes first..last inclusive (clamped to the image).
    std::uint8_t check(std::size_t first, std::size_t last) const;

    std::uint8_t *data() { return m_bytes.data(); }
    const std::uint8_t *data() const { return m_bytes.data(); }
    static constexpr std::size_t size() { return layout::ImageSize; }

    bool operator==(const DeviceImage &) const = default;

private:
    std::array<std::uint8_t, layout::ImageSize> m_bytes{};
};
