/*
 * Builds and recognises the device's frames: start byte, command, block number, for block frames
 * 512 data bytes, then a check byte; the hello alone has none. The builders give the tool's frames
 * and the seeds' device frames, and classify judges what one poll took.
 */
#include "link/frames.h"

#include "settings/device_image.h"

#include <algorithm>

namespace frames {

namespace {

std::uint8_t byteAt(const QByteArray &bytes, int i) { return std::uint8_t(bytes.at(i)); }

std::uint8_t frameChecksum(const QByteArray &frame)
{
    return xorChecksum(reinterpret_cast<const std::uint8_t *>(frame.constData()),
                       std::size_t(frame.size()));
}

} // namespace

QByteArray helloAnswer()
{
    // Exactly HelloSize bytes of the literal; no check byte follows.
    return QByteArray("\xAA\x01\x01", HelloSize);
}

QByteArray readRequest(std::uint8_t block)
{
    QByteArray frame;
    frame.append(char(Start)).append(char(CmdRead)).append(char(block));
    // The check covers the three bytes already in the frame.
    frame.append(char(frameChecksum(frame)));
    return frame;
}

QByteArray blockFrame(std::uint8_t command, std::uint8_t block, const QByteArray &data512)
{
    QByteArray frame;
    frame.reserve(BlockFrameSize);
    frame.append(char(Start)).append(char(command)).append(char(block));
    frame.append(data512.left(int(layout::BlockSize)));
    // Data over BlockSize is cut and shorter data padded with zeros, so the frame is always
    // BlockFrameSize long; 300 bytes get 212 zeros.
    frame.append(QByteArray(int(layout::BlockSize) - std::min<int>(data512.size(), layout::BlockSize), '\0'));
    frame.append(char(frameChecksum(frame)));
    return frame;
}

QByteArray writeAck(std::uint8_t block)
{
    QByteArray frame;
    frame.append(char(Start)).append(char(CmdWrite)).append(char(block));
    frame.append(char(frameChecksum(frame)));
    return frame;
}

QByteArray blockWrite(const DeviceImage &image, std::uint8_t block)
{
    // A block past the image gives an empty frame instead of reading beyond it.
    if (block >= layout::ImageBlocks)
        return {};
    const auto offset = std::size_t(block) * layout::BlockSize;
    const QByteArray data(reinterpret_cast<const char *>(image.data() + offset),
                          qsizetype(layout::BlockSize));
    return blockFrame(CmdWrite, block, data);
}

Received classify(const QByteArray &taken)
{
    Received r;
    const int n = int(taken.size());
    // Fewer than three bytes, or no start byte first, stays Kind::None.
    if (n < HelloSize || byteAt(taken, 0) != Start)
        return r;
    const std::uint8_t cmd = byteAt(taken, 1);
    if (cmd == CmdHello && byteAt(taken, 2) == 0x01) {
        r.kind = Kind::Hello;
    } else if (cmd == CmdWrite && n >= AckSize) {
        // An acknowledgement's check is 0x02 XOR its block: block 2 needs 0x00.
        if (byteAt(taken, 3) == (CmdWrite ^ byteAt(taken, 2))) {
            r.kind = Kind::WriteAck;
            r.block = byteAt(taken, 2);
        }
    } else if (cmd == CmdRead && n >= BlockFrameSize) {
        // The check covers bytes 0 to 514 and sits in byte 515; bytes after the frame are ignored,
        // and the data is bytes 3 to 514.
        const QByteArray body = taken.left(BlockFrameSize - 1);
        if (frameChecksum(body) == byteAt(taken, BlockFrameSize - 1)) {
            r.kind = Kind::ReadReply;
            r.block = byteAt(taken, 2);
            r.data = taken.mid(3, int(layout::BlockSize));
        }
    }
    return r;
}

} // namespace frames
