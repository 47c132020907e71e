/*
 * Tests the frame helpers: building read requests, hello answers, acknowledgements and block
 * writes from a DeviceImage, and sorting received bytes into hello, acknowledgement, read reply or
 * nothing. Small helpers make patterned 512-byte blocks, read replies and one-bit damage, so each
 * case compares a built frame with fixed hex or feeds bytes to classify. The last test shows why
 * classify must judge one poll's bytes on their own: stale bytes left from an earlier reply can
 * complete a checksum.
 */
#include "link/frames.h"
#include "settings/device_image.h"

#include <QtTest>

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// Each byte is (i*7 + seed*31) mod 256, so different seeds give different blocks; seed 1 starts
// 31, 38, 45.
QByteArray pattern(int seed)
{
    QByteArray data(512, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i * 7 + seed * 31) & 0xFF);
    return data;
}

// A read reply has the block-write layout with the read command byte.
QByteArray readReply(std::uint8_t block, const QByteArray &data)
{
    return frames::blockFrame(frames::CmdRead, block, data);
}

// Takes the bytes by value, so the caller's copy keeps its good bit.
QByteArray flipBit(QByteArray bytes, int offset)
{
    bytes[offset] = char(bytes.at(offset) ^ 0x01);
    return bytes;
}

// The receive buffer as it would stand if each poll's bytes were laid over
// what earlier polls left behind.
QByteArray laidOver(QByteArray buffer, const QByteArray &taken)
{
    // Only the first taken.size() bytes change; the buffer's tail and length stay, so a 300-byte
    // poll over a 516-byte reply still gives 516 bytes.
    buffer.replace(0, taken.size(), taken);
    return buffer;
}

} // namespace

class FramesTest : public QObject
{
    Q_OBJECT

private slots:
    void readRequest_data();
    void readRequest();
    void helloAnswer();
    void writeAck_data();
    void writeAck();
    void blockWriteOfBlankBlock();
    void blockWriteCarriesItsImageBlock();
    void blockWritePastTheImageIsNoFrame();
    void classify_data();
    void classify();
    void partialReplyIsNotCompletedByOldBytes();
};

void FramesTest::readRequest_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<QByteArray>("expected");
    // The last byte is 03 XOR block: block 2 gives 01, block 3 gives 00.
    QTest::newRow("block 0") << 0 << hex("AA030003");
    QTest::newRow("block 2") << 2 << hex("AA030201");
    QTest::newRow("block 3") << 3 << hex("AA030300");
}

void FramesTest::readRequest()
{
    QFETCH(int, block);
    QFETCH(QByteArray, expected);
    QCOMPARE(frames::readRequest(std::uint8_t(block)), expected);
}

void FramesTest::helloAnswer()
{
    QCOMPARE(frames::helloAnswer(), hex("AA0101"));
}

void FramesTest::writeAck_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<QByteArray>("expected");
    // The last byte is 02 XOR block: block 255 gives FF XOR 02 = FD.
    QTest::newRow("block 0") << 0 << hex("AA020002");
    QTest::newRow("block 1") << 1 << hex("AA020103");
    QTest::newRow("block 255") << 255 << hex("AA02FFFD");
}

void FramesTest::writeAck()
{
    QFETCH(int, block);
    QFETCH(QByteArray, expected);
    QCOMPARE(frames::writeAck(std::uint8_t(block)), expected);
    // The built acknowledgement must also be recognised, with its block number.
    const frames::Received r = frames::classify(expected);
    QCOMPARE(r.kind, frames::Kind::WriteAck);
    QCOMPARE(int(r.block), block);
}

void FramesTest::blockWriteOfBlankBlock()
{
    const DeviceImage image;
    const QByteArray frame = frames::blockWrite(image, 0);
    // 3 header bytes, 512 data bytes and 1 checksum byte make 516.
    QCOMPARE(frame.size(), 516);
    QCOMPARE(frame.left(3), hex("AA0200"));
    // A fresh DeviceImage reads as 0xFF throughout.
    QCOMPARE(frame.mid(3, 512), QByteArray(512, char(0xFF)));
    // An even number of equal bytes cancels out.
    QCOMPARE(quint8(frame.at(515)), quint8(0x02));
}

void FramesTest::blockWriteCarriesItsImageBlock()
{
    DeviceImage image;
    const QByteArray data = pattern(5);
    // Block 2 covers image bytes 1024 to 1535.
    for (int i = 0; i < 512; ++i)
        image.set(std::size_t(2 * 512 + i), std::uint8_t(data.at(i)));

    const QByteArray frame = frames::blockWrite(image, 2);
    QCOMPARE(frame.left(3), hex("AA0202"));
    QCOMPARE(frame.mid(3, 512), data);
    // The checksum byte equals the XOR of the 515 bytes before it, start byte included.
    QCOMPARE(quint8(frame.at(515)), quint8(xorChecksum(
                                        reinterpret_cast<const std::uint8_t *>(frame.constData()), 515)));
}

void FramesTest::blockWritePastTheImageIsNoFrame()
{
    const DeviceImage image;
    // The image holds blocks 0 to 7; any higher block number gives an empty array instead of a
    // frame.
    QVERIFY(!frames::blockWrite(image, 7).isEmpty());
    QVERIFY(frames::blockWrite(image, 8).isEmpty());
    QVERIFY(frames::blockWrite(image, 255).isEmpty());
}

void FramesTest::classify_data()
{
    QTest::addColumn<QByteArray>("taken");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("block");
    QTest::addColumn<QByteArray>("data");

    const int none = int(frames::Kind::None);
    const int hello = int(frames::Kind::Hello);
    const int ack = int(frames::Kind::WriteAck);
    const int reply = int(frames::Kind::ReadReply);
    const QByteArray data = pattern(1);
    const QByteArray reply1 = readReply(1, data);

    QTest::newRow("hello") << hex("AA0101") << hello << 0 << QByteArray();
    // Only the first three bytes are judged; whatever follows is ignored.
    QTest::newRow("hello followed by anything") << hex("AA01011234AA0300") << hello << 0 << QByteArray();
    QTest::newRow("hello with a wrong third byte") << hex("AA0102") << none << 0 << QByteArray();
    QTest::newRow("hello cut short") << hex("AA01") << none << 0 << QByteArray();

    QTest::newRow("acknowledgement of block 1") << hex("AA020103") << ack << 1 << QByteArray();
    // C8 XOR 02 = CA.
    QTest::newRow("acknowledgement of block 200") << hex("AA02C8CA") << ack << 200 << QByteArray();
    QTest::newRow("acknowledgement with wrong checksum") << hex("AA020100") << none << 0 << QByteArray();
    QTest::newRow("acknowledgement cut short") << hex("AA0201") << none << 0 << QByteArray();

    QTest::newRow("read reply") << reply1 << reply << 1 << data;
    QTest::newRow("read reply naming block 7") << readReply(7, data) << reply << 7 << data;
    QTest::newRow("read reply with more bytes behind")
        << reply1 + hex("AA0101AA01") << reply << 1 << data;
    // Offset 515 is the checksum byte itself.
    QTest::newRow("read reply, checksum off by one bit") << flipBit(reply1, 515) << none << 0 << QByteArray();
    QTest::newRow("read reply, data byte off by one bit") << flipBit(reply1, 200) << none << 0 << QByteArray();
    QTest::newRow("read reply, first 300 bytes") << reply1.left(300) << none << 0 << QByteArray();
    QTest::newRow("read reply, one byte short") << reply1.left(515) << none << 0 << QByteArray();

    QTest::newRow("nothing") << QByteArray() << none << 0 << QByteArray();
    QTest::newRow("no start byte") << hex("550101") << none << 0 << QByteArray();
    QTest::newRow("unknown command") << hex("AA040105") << none << 0 << QByteArray();
    // The start byte must be the first byte; classify does not search for it further on.
    QTest::newRow("start byte later in the bytes") << hex("00AA0101") << none << 0 << QByteArray();
}

void FramesTest::classify()
{
    QFETCH(QByteArray, taken);
    QFETCH(int, kind);
    QFETCH(int, block);
    QFETCH(QByteArray, data);

    const frames::Received received = frames::classify(taken);
    QCOMPARE(int(received.kind), kind);
    // Only these two kinds carry a block number worth comparing.
    if (kind == int(frames::Kind::WriteAck) || kind == int(frames::Kind::ReadReply))
        QCOMPARE(int(received.block), block);
    QCOMPARE(received.data, data);
}

// A reply for block 3 arrives only in part after a complete reply for
// block 2. Laid over the bytes block 2 left behind, the first 300 bytes of
// block 3 are chosen here so that the mixture has a right checksum: it would
// pass for block 3 with block 2's tail in it. Taken on their own, neither the
// 300 bytes nor the 216 that follow at the next poll make a frame.
void FramesTest::partialReplyIsNotCompletedByOldBytes()
{
    const QByteArray earlier = readReply(2, pattern(2));
    QByteArray later = readReply(3, pattern(3));

    QByteArray mixture = laidOver(earlier, later.left(300));
    // The XOR of all 516 bytes; zero would mean the mixture already passes the check.
    const std::uint8_t off = xorChecksum(reinterpret_cast<const std::uint8_t *>(mixture.constData()), 515)
                             ^ std::uint8_t(mixture.at(515));
    // Byte 10 is a data byte inside the 300 taken bytes, so XORing it with off makes the mixture's
    // total XOR zero and its checksum right.
    later[10] = char(later.at(10) ^ off);
    mixture = laidOver(earlier, later.left(300));

    const frames::Received stale = frames::classify(mixture);
    QCOMPARE(stale.kind, frames::Kind::ReadReply);   // the hazard is real

    // 300 bytes are too few for a 516-byte reply.
    QCOMPARE(frames::classify(later.left(300)).kind, frames::Kind::None);
    // The tail starts in the middle of the data, not with a start byte.
    QCOMPARE(frames::classify(later.mid(300)).kind, frames::Kind::None);
}

QTEST_GUILESS_MAIN(FramesTest)
#include "frames_test.moc"
