#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// Cuts the byte stream from the tool into frames: the hello answer
// (AA 01 01), read requests (AA 03 n chk) and block writes (AA 02 n, 512
// bytes, chk). Unlike the tool, the device has to reassemble: the pty may
// hand over a frame in pieces. A frame whose checksum is wrong is skipped
// byte by byte until the next start byte, and a piece that stays incomplete
// for a while is forgotten, so that one damaged frame does not swallow the
// next good one.
class FrameReader
{
public:
    enum class Kind { HelloAnswer, ReadRequest, BlockWrite };

    struct Frame
    {
        Kind kind;
        std::uint8_t block = 0;
        QByteArray data;   // the 512 bytes of a block write
    };

    // How long an incomplete frame waits for its remaining bytes. The tool
    // writes each frame in one go, so anything older is a torn frame.
    static constexpr int StaleMs = 300;

    std::vector<Frame> feed(const QByteArray &bytes, qint64 nowMs);
    // Drops an incomplete frame that has waited too long.
    void expire(qint64 nowMs);
    // When expire() has something to do, or -1.
    qint64 deadline() const;

private:
    QByteArray m_pending;
    qint64 m_lastByteMs = 0;
};
