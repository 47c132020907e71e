// Properties over many generated cases. Each test function prints its seed;
// TELMIRA_SEED=<seed> runs the same cases again.
//  - What the build writes from valid window values decodes back to them.
//  - A template saved and loaded is the same 4096 bytes.
//  - Frames are recognised as what they are, by the tool and by the device,
//    and one flipped bit in a read reply or an acknowledgement never passes.

#include "frame_reader.h"
#include "link/frames.h"
#include "link/link_controller.h"
#include "settings/decoding.h"
#include "settings/device_image.h"
#include "settings/device_settings.h"
#include "settings/encoding.h"
#include "settings/image_layout.h"
#include "settings/template_file.h"
#include "support/fake_serial_port.h"
#include "support/recording_link_view.h"
#include "support/seeded_random.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <optional>

using namespace layout;

namespace {

constexpr int BuildCases = 3000;
constexpr int TemplateCases = 300;     // each one a file saved (and synced) and loaded
constexpr int FrameCases = 2000;
constexpr int LinkCases = 300;

QByteArray bytesOf(const DeviceImage &image)
{
    return QByteArray(reinterpret_cast<const char *>(image.data()), qsizetype(image.size()));
}

DeviceImage imageOf(const QByteArray &bytes)
{
    DeviceImage image;
    std::memcpy(image.data(), bytes.constData(), std::min<std::size_t>(std::size_t(bytes.size()), image.size()));
    return image;
}

// ---- window values ----------------------------------------------------------

// How often a check box is ticked or a radio group shows its first item.
enum class Options { AllOn, AllOff, Mixed };

bool option(SeededRandom &r, Options o)
{
    return o == Options::AllOn || (o == Options::Mixed && r.percent(50));
}

// A whole number as the parameters window lets it through: plain, with a
// plus sign or with leading zeros.
Text wholeNumber(SeededRandom &r, int value)
{
    const Text plain = QByteArray::number(value);
    if (value < 0)
        return plain;
    switch (r.between(0, 5)) {
    case 0: return "+" + plain;
    case 1: return QByteArray(r.between(1, 3), '0') + plain;
    default: return plain;
    }
}

Text phoneNumber(SeededRandom &r)
{
    return r.digits(r.between(DigitTextMinDigits, DigitTextMaxDigits));
}

// Typed text: any code page 1250 byte but the zero, which no edit box holds.
Text typed(SeededRandom &r, int maxLength)
{
    return r.bytes(r.between(0, maxLength), 1, 255);
}

struct WindowValues
{
    BuildInput input;
    DeviceSettings settings;     // the mask rows the input mask window keeps
    int output1Time = 0;
    int output2Time = 0;
    int dailyLimit = 0;
    int smsCount = 0;
    int days = 0;
    int testIndex = 0;
};

// Values each window would let through to the build, which must then pass.
WindowValues validValues(SeededRandom &r, Options o)
{
    WindowValues v;
    BuildInput &in = v.input;
    in.smsCentre = phoneNumber(r);
    for (int u = 1; u <= 4; ++u)
        in.userNumbers[std::size_t(u)] = r.percent(25) ? Text() : phoneNumber(r);
    in.echo = option(r, o);
    for (bool &box : in.inputs)
        box = option(r, o);
    auto item = [&r, o] { return option(r, o) ? 0 : (r.percent(90) ? 1 : -1); };
    in.output1PermanentItem = item();
    in.output2PermanentItem = item();
    in.output1AutoItem = item();
    in.output2AutoItem = item();
    // The build reads a drive time only when its output runs automatically.
    v.output1Time = r.between(0, 0xFFFF);
    v.output2Time = r.between(0, 0xFFFF);
    in.output1Seconds = in.output1AutoItem == 0 ? wholeNumber(r, v.output1Time) : typed(r, 6);
    in.output2Seconds = in.output2AutoItem == 0 ? wholeNumber(r, v.output2Time) : typed(r, 6);
    v.dailyLimit = r.between(1, 9999);
    in.dailySmsLimit = wholeNumber(r, v.dailyLimit);

    // Without a code the parameters window unticks both interval reports.
    in.balanceCode = r.percent(20) ? Text() : r.bytes(r.between(1, BalanceCodeMaxChars), 1, 255);
    in.balanceReportOn = option(r, o);
    in.smsCountOn = !in.balanceCode.isEmpty() && option(r, o);
    in.daysOn = !in.balanceCode.isEmpty() && option(r, o);
    v.smsCount = r.between(10, 9999);
    in.smsCount = in.smsCountOn ? wholeNumber(r, v.smsCount) : typed(r, 6);
    v.days = r.between(-999, 999);
    in.days = in.daysOn ? wholeNumber(r, v.days) : typed(r, 6);

    in.testSms = option(r, o);
    in.testClip = option(r, o);
    v.testIndex = r.between(1, 4);
    in.testIndex = in.testSms || in.testClip ? wholeNumber(r, v.testIndex) : typed(r, 3);

    for (int slot = 0; slot < SlotCount; ++slot)
        in.slotTexts[std::size_t(slot)] = typed(r, slotLimit(slot));
    for (int u = 1; u <= 4; ++u)
        for (std::size_t k = 0; k < MaskRowSize; ++k) {
            v.settings.smsMasks[std::size_t(u)][k] = std::uint8_t(r.between(0, 1));
            v.settings.ringMasks[std::size_t(u)][k] = std::uint8_t(r.between(0, 1));
        }
    return v;
}

std::optional<int> numberOf(const Text &text) { return toInteger(text); }

// Every field of the decoded record against the values the build was given;
// the first that differs is named.
QString firstDifference(const WindowValues &v, const DeviceSettings &s)
{
    const BuildInput &in = v.input;
    auto differs = [](const char *field, const QByteArray &got, const QByteArray &want) {
        return QStringLiteral("%1: decoded \"%2\", built from \"%3\"")
            .arg(QLatin1String(field), QLatin1String(got.toHex(' ')), QLatin1String(want.toHex(' ')));
    };
    if (s.smsCentreNumber != in.smsCentre)
        return differs("smsCentreNumber", s.smsCentreNumber, in.smsCentre);
    for (int u = 1; u <= 4; ++u)
        if (s.userNumbers[std::size_t(u)] != in.userNumbers[std::size_t(u)])
            return differs("userNumbers", s.userNumbers[std::size_t(u)], in.userNumbers[std::size_t(u)]);
    if (s.output1Permanent != (in.output1PermanentItem == 0) || s.output2Permanent != (in.output2PermanentItem == 0))
        return QStringLiteral("outputNPermanent");
    const bool auto1 = in.output1AutoItem == 0;
    const bool auto2 = in.output2AutoItem == 0;
    if (s.output1Auto != auto1 || s.output2Auto != auto2)
        return QStringLiteral("outputNAuto");
    if (numberOf(s.output1Seconds) != (auto1 ? v.output1Time : 0))
        return differs("output1Seconds", s.output1Seconds, in.output1Seconds);
    if (numberOf(s.output2Seconds) != (auto2 ? v.output2Time : 0))
        return differs("output2Seconds", s.output2Seconds, in.output2Seconds);
    if (numberOf(s.dailySmsLimit) != v.dailyLimit)
        return differs("dailySmsLimit", s.dailySmsLimit, in.dailySmsLimit);
    if (s.echoOn != in.echo)
        return QStringLiteral("echoOn");
    std::uint8_t mask = 0;
    for (std::size_t i = 0; i < 8; ++i)
        mask |= in.inputs[i] ? std::uint8_t(0x80 >> i) : 0;
    if (s.inputMask != mask)
        return QStringLiteral("inputMask %1, built from %2").arg(s.inputMask).arg(mask);
    if (s.balanceCheckCode != in.balanceCode)
        return differs("balanceCheckCode", s.balanceCheckCode, in.balanceCode);
    if (s.balanceReportOn != in.balanceReportOn || s.balanceBySmsOn != in.smsCountOn
        || s.balanceByDaysOn != in.daysOn)
        return QStringLiteral("balance switches");
    if (s.balanceSmsIntervalValid != in.smsCountOn
        || (in.smsCountOn ? numberOf(s.balanceSmsInterval) != v.smsCount : !s.balanceSmsInterval.isEmpty()))
        return differs("balanceSmsInterval", s.balanceSmsInterval, in.smsCount);
    if (s.balanceDayIntervalValid != in.daysOn
        || (in.daysOn ? numberOf(s.balanceDayInterval) != v.days : !s.balanceDayInterval.isEmpty()))
        return differs("balanceDayInterval", s.balanceDayInterval, in.days);
    const bool test = in.testSms || in.testClip;
    if (s.testMode != (test ? (in.testSms ? 1 : 2) : 0))
        return QStringLiteral("testMode %1").arg(s.testMode);
    if (test ? numberOf(s.testUserIndex) != v.testIndex : !s.testUserIndex.isEmpty())
        return differs("testUserIndex", s.testUserIndex, in.testIndex);
    for (int slot = 0; slot < SlotCount; ++slot)
        if (s.slotText(slot) != in.slotTexts[std::size_t(slot)])
            return differs("slot text", s.slotText(slot), in.slotTexts[std::size_t(slot)]);
    if (s.smsMasks != v.settings.smsMasks || s.ringMasks != v.settings.ringMasks)
        return QStringLiteral("mask rows");
    return {};
}

// ---- frames -------------------------------------------------------------------

// Block data drawn at random, but now and then beginning with 0x02 XOR the
// block number, the one start that a reply damaged in its command byte
// shares with an acknowledgement.
QByteArray blockData(SeededRandom &r, std::uint8_t block)
{
    QByteArray data = r.bytes(int(BlockSize));
    if (r.percent(25))
        data[0] = char(frames::CmdWrite ^ block);
    return data;
}

QByteArray flipped(QByteArray frame, int bit)
{
    frame[bit / 8] = char(frame.at(bit / 8) ^ (1 << (bit % 8)));
    return frame;
}

// Bits worth flipping in a frame: every bit of its first three bytes and of
// its checksum, and a few drawn from the rest.
QList<int> bitsToFlip(SeededRandom &r, int frameSize)
{
    QList<int> bits;
    for (int bit = 0; bit < 24; ++bit)
        bits.append(bit);
    for (int bit = (frameSize - 1) * 8; bit < frameSize * 8; ++bit)
        bits.append(bit);
    for (int i = 0; i < 4 && frameSize > 4; ++i)
        bits.append(r.between(24, (frameSize - 1) * 8 - 1));
    return bits;
}

// The tool, connected, in the middle of a read or a write.
struct Rig
{
    DeviceImage image;
    DeviceSettings settings;
    FakeSerialPort port;
    RecordingLinkView view;
    LinkController link{image, settings, port, view};

    Rig()
    {
        link.Start_Connect(QStringLiteral("COM1"));
        port.feed(frames::helloAnswer());
        link.Timer1Timer();
        link.watchdogArmed = false;
    }
    QList<QByteArray> poll()
    {
        port.clearWritten();
        link.Timer1Timer();
        return port.written();
    }
};

} // namespace

Q_DECLARE_METATYPE(Options)

class RoundTripPropertyTest : public QObject
{
    Q_OBJECT

private slots:
    void buildThenDecodeGivesTheWindowValues_data();
    void buildThenDecodeGivesTheWindowValues();
    void templateSavedAndLoadedIsTheSameBytes_data();
    void templateSavedAndLoadedIsTheSameBytes();
    void framesAreRecognisedAsWhatTheyAre();
    void oneFlippedBitIsNeverAccepted();
    void oneFlippedBitChangesNothingInTheLink_data();
    void oneFlippedBitChangesNothingInTheLink();
};

void RoundTripPropertyTest::buildThenDecodeGivesTheWindowValues_data()
{
    QTest::addColumn<Options>("options");
    QTest::newRow("every option on") << Options::AllOn;
    QTest::newRow("every option off") << Options::AllOff;
    QTest::newRow("options mixed") << Options::Mixed;
}

void RoundTripPropertyTest::buildThenDecodeGivesTheWindowValues()
{
    QFETCH(Options, options);
    SeededRandom r;
    for (int i = 0; i < BuildCases; ++i) {
        WindowValues v = validValues(r, options);
        // Whatever the image held before: a device's bytes, a foreign file.
        DeviceImage image = imageOf(r.bytes(int(ImageSize)));
        // Leaving the parameters window stores the code's length (bytes 300
        // and 301) before the messages window can run the build.
        image.set(BalanceCodeLength, std::uint8_t(v.input.balanceCode.size()));
        image.set(BalanceCodeLengthCheck, std::uint8_t(v.input.balanceCode.size()) ^ ChecksumSeed);

        const BuildOutcome outcome = zapisz_nastawy(v.input, image, v.settings);
        QVERIFY2(!outcome.failed && !outcome.ended(),
                 qPrintable(QStringLiteral("case %1: %2").arg(i).arg(outcome.boxes.join(" / ") + outcome.conversionError)));
        QCOMPARE(v.settings.inputMask, image.at(InputMask));

        DeviceSettings decoded = v.settings;
        decodeAll(image, decoded);
        const QString difference = firstDifference(v, decoded);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("case %1: %2").arg(i).arg(difference)));
    }
}

void RoundTripPropertyTest::templateSavedAndLoadedIsTheSameBytes_data()
{
    QTest::addColumn<int>("fillPercent");     // share of bytes set to 0x1A
    QTest::newRow("any bytes") << 0;
    QTest::newRow("0x1A everywhere but a few") << 95;
    QTest::newRow("0x1A half the time") << 50;
}

void RoundTripPropertyTest::templateSavedAndLoadedIsTheSameBytes()
{
    QFETCH(int, fillPercent);
    SeededRandom r;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("t.sbn"));
    for (int i = 0; i < TemplateCases / 3; ++i) {
        QByteArray bytes = r.bytes(int(ImageSize));
        for (char &b : bytes)
            if (r.percent(fillPercent))
                b = '\x1A';
        const DeviceImage saved = imageOf(bytes);
        QVERIFY(saveTemplate(path, saved));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        file.close();

        DeviceImage loaded = imageOf(r.bytes(int(ImageSize)));
        QVERIFY(loadTemplate(path, loaded));
        QVERIFY2(loaded == saved, qPrintable(QStringLiteral("case %1").arg(i)));
    }
}

void RoundTripPropertyTest::framesAreRecognisedAsWhatTheyAre()
{
    SeededRandom r;
    QCOMPARE(frames::classify(frames::helloAnswer()).kind, frames::Kind::Hello);
    for (int i = 0; i < FrameCases; ++i) {
        const auto block = std::uint8_t(r.between(0, 255));
        const QByteArray data = blockData(r, block);

        // the device's frames, as the tool takes them (trailing bytes and all)
        const QByteArray trailing = r.bytes(r.between(0, frames::ReceiveMax - frames::BlockFrameSize));
        const frames::Received reply = frames::classify(frames::blockFrame(frames::CmdRead, block, data) + trailing);
        QCOMPARE(reply.kind, frames::Kind::ReadReply);
        QCOMPARE(reply.block, block);
        QCOMPARE(reply.data, data);
        const frames::Received ack = frames::classify(frames::writeAck(block) + trailing);
        QCOMPARE(ack.kind, frames::Kind::WriteAck);
        QCOMPARE(ack.block, block);

        // the tool's frames, as the device takes them, cut anywhere
        const auto imageBlock = std::uint8_t(block % LinkBlocks);
        const DeviceImage image = imageOf(r.bytes(int(ImageSize)));
        const QByteArray stream = frames::helloAnswer() + frames::readRequest(block)
                                  + frames::blockWrite(image, imageBlock);
        FrameReader device;
        std::vector<FrameReader::Frame> taken;
        for (qsizetype at = 0; at < stream.size();) {
            const qsizetype piece = r.between(1, 600);
            for (FrameReader::Frame &f : device.feed(stream.mid(at, piece), 0))
                taken.push_back(f);
            at += piece;
        }
        QCOMPARE(taken.size(), std::size_t(3));
        QCOMPARE(taken[0].kind, FrameReader::Kind::HelloAnswer);
        QCOMPARE(taken[1].kind, FrameReader::Kind::ReadRequest);
        QCOMPARE(taken[1].block, block);
        QCOMPARE(taken[2].kind, FrameReader::Kind::BlockWrite);
        QCOMPARE(taken[2].block, imageBlock);
        QCOMPARE(taken[2].data, bytesOf(image).mid(imageBlock * int(BlockSize), int(BlockSize)));
    }
}

void RoundTripPropertyTest::oneFlippedBitIsNeverAccepted()
{
    SeededRandom r;
    for (int i = 0; i < FrameCases; ++i) {
        const auto block = std::uint8_t(r.between(0, 255));
        const QByteArray reply = frames::blockFrame(frames::CmdRead, block, blockData(r, block));
        for (int bit : bitsToFlip(r, frames::BlockFrameSize))
            QVERIFY2(frames::classify(flipped(reply, bit)).kind != frames::Kind::ReadReply,
                     qPrintable(QStringLiteral("case %1, reply for block %2, bit %3").arg(i).arg(block).arg(bit)));
        const QByteArray ack = frames::writeAck(block);
        for (int bit = 0; bit < frames::AckSize * 8; ++bit)
            QVERIFY2(frames::classify(flipped(ack, bit)).kind == frames::Kind::None,
                     qPrintable(QStringLiteral("case %1, acknowledgement of block %2, bit %3").arg(i).arg(block).arg(bit)));
    }
}

// What the tool does with the damaged frame: a read stores nothing and asks
// for the same block again; a write sends the same block again.
void RoundTripPropertyTest::oneFlippedBitChangesNothingInTheLink_data()
{
    QTest::addColumn<bool>("write");
    QTest::newRow("read reply") << false;
    QTest::newRow("acknowledgement") << true;
}

void RoundTripPropertyTest::oneFlippedBitChangesNothingInTheLink()
{
    QFETCH(bool, write);
    SeededRandom r;
    for (int i = 0; i < LinkCases; ++i) {
        Rig rig;
        const auto block = std::uint8_t(r.between(0, LinkBlocks - 1));
        QByteArray frame;
        if (write) {
            rig.image = imageOf(r.bytes(int(ImageSize)));
            rig.link.Start_Write();
            rig.poll();
            for (int n = 0; n < block; ++n) {
                rig.port.feed(frames::writeAck(std::uint8_t(n)));
                rig.poll();
            }
            frame = frames::writeAck(block);
        } else {
            rig.link.Start_Read();
            rig.poll();
            for (int n = 0; n < block; ++n) {
                rig.port.feed(frames::blockFrame(frames::CmdRead, std::uint8_t(n), r.bytes(int(BlockSize))));
                rig.poll();
            }
            frame = frames::blockFrame(frames::CmdRead, block, blockData(r, block));
        }
        QCOMPARE(rig.link.currentBlock, block);
        const QByteArray again = write ? frames::blockWrite(rig.image, block) : frames::readRequest(block);

        for (int bit : bitsToFlip(r, int(frame.size()))) {
            const DeviceImage before = rig.image;
            rig.port.feed(flipped(frame, bit));
            const QList<QByteArray> sent = rig.poll();
            const QString where = QStringLiteral("case %1, block %2, bit %3").arg(i).arg(block).arg(bit);
            QVERIFY2(rig.image == before, qPrintable(where));
            QVERIFY2(rig.link.currentBlock == block, qPrintable(where));
            // A reply for block 1 that lost bit 1 of its command reads AA 01 01:
            // a hello, which has no checksum; it is answered, nothing more.
            QVERIFY2(sent.contains(again), qPrintable(where));
            for (const QByteArray &s : sent)
                QVERIFY2(s == again || s == frames::helloAnswer(), qPrintable(where));
            QVERIFY2(write ? rig.link.programming : rig.link.reading, qPrintable(where));
        }
    }
}

QTEST_GUILESS_MAIN(RoundTripPropertyTest)
#include "round_trip_property_test.moc"
