#pragma once

#include <QByteArray>

#include <cstdint>

class DeviceImage;

// Frames exchanged with the device. Every frame starts with 0xAA and a
// command byte: 1 hello, 2 block write, 3 block read.
namespace frames {

inline constexpr std::uint8_t Start = 0xAA;
inline constexpr std::uint8_t CmdHello = 0x01;
inline constexpr std::uint8_t CmdWrite = 0x02;
inline constexpr std::uint8_t CmdRead = 0x03;

inline constexpr int HelloSize = 3;          // AA 01 01, no checksum
inline constexpr int RequestSize = 4;        // AA 03 n check
inline constexpr int AckSize = 4;            // AA 02 n check
inline constexpr int BlockFrameSize = 516;   // AA cmd n, 512 data bytes, check
inline constexpr int ReceiveMax = 521;       // what one poll takes at most

QByteArray helloAnswer();
QByteArray readRequest(std::uint8_t block);
// Block write of image block n (bytes n*512 .. n*512+511), n 0..7; empty for
// a block past the image.
QByteArray blockWrite(const DeviceImage &image, std::uint8_t block);
// A frame of 3 + 512 + 1 bytes with the given command (the device's read reply).
QByteArray blockFrame(std::uint8_t command, std::uint8_t block, const QByteArray &data512);
// The device's acknowledgement of block n: AA 02 n, then 0x02 XOR n.
QByteArray writeAck(std::uint8_t block);

enum class Kind { None, Hello, WriteAck, ReadReply };

struct Received
{
    Kind kind = Kind::None;
    std::uint8_t block = 0;      // the acknowledged block / the reply's own number
    QByteArray data;             // the 512 data bytes of a read reply
};

// Recognises the frame at the start of the bytes that one poll took. Only
// those bytes count: a frame that arrived in part is not completed by bytes
// an earlier poll left behind. Bytes behind the first frame are not looked at.
Received classify(const QByteArray &taken);

} // namespace frames
