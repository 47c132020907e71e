#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Takes the fuzzer's input apart, front to back. When the input runs out,
// every read gives zeros or empty texts, so any input is a valid one.
class ByteReader
{
public:
    ByteReader(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}

    bool atEnd() const { return m_pos >= m_size; }
    std::size_t remaining() const { return m_size - m_pos; }

    std::uint8_t byte();
    // count bytes, fewer when the input ends first
    QByteArray bytes(std::size_t count);
    // A length byte, then that many bytes. A length byte of 255 is followed
    // by two more giving the length (little-endian), for texts far beyond
    // any field.
    QByteArray text();
    QByteArray rest();

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};
