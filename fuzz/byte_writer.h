#pragma once

#include <QByteArray>

#include <cstdint>

// Writes what ByteReader takes apart: the seed maker uses it to lay out
// inputs in the fuzz targets' formats.
class ByteWriter
{
public:
    ByteWriter &byte(std::uint8_t value);
    ByteWriter &bytes(const QByteArray &data);
    ByteWriter &text(const QByteArray &data);

    const QByteArray &data() const { return m_data; }

private:
    QByteArray m_data;
};
