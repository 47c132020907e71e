/*
 * Every read stops at m_size: byte gives 0 past the end, and bytes shortens its count to what
 * remains.
 */
#include "byte_reader.h"

#include <algorithm>

std::uint8_t ByteReader::byte()
{
    return atEnd() ? 0 : m_data[m_pos++];
}

QByteArray ByteReader::bytes(std::size_t count)
{
    count = std::min(count, remaining());
    const QByteArray out(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(count));
    m_pos += count;
    return out;
}

QByteArray ByteReader::text()
{
    // Example: the bytes 255, 0x2C, 0x01 give a length of 0x012C, which is 300.
    std::size_t length = byte();
    if (length == 255) {
        length = byte();
        length |= std::size_t(byte()) << 8;
    }
    return bytes(length);
}

QByteArray ByteReader::rest()
{
    return bytes(remaining());
}
