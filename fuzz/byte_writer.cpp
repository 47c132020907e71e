/*
 * Appends to one growing buffer; each call returns the writer, so calls can be chained.
 */
#include "byte_writer.h"

ByteWriter &ByteWriter::byte(std::uint8_t value)
{
    m_data.append(char(value));
    return *this;
}

ByteWriter &ByteWriter::bytes(const QByteArray &data)
{
    m_data.append(data);
    return *this;
}

ByteWriter &ByteWriter::text(const QByteArray &data)
{
    // Two bytes hold at most 0xFFFF. A 300-byte text is written as 255, 0x2C, 0x01 and its bytes;
    // 254 still fits the single length byte.
    const auto length = std::uint32_t(qMin<qsizetype>(data.size(), 0xFFFF));
    if (length < 255) {
        byte(std::uint8_t(length));
    } else {
        byte(255).byte(std::uint8_t(length & 0xFF)).byte(std::uint8_t(length >> 8));
    }
    return bytes(data.left(qsizetype(length)));
}
