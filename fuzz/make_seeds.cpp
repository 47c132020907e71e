// telmira-fuzz-seeds DIR: writes the seed corpus of each fuzz target into
// DIR/<target>/, built with the tool's own builders: blank and worked-example
// images, failing and over-long window values, and every frame kind in the
// link scripts. The sample template joins the image seeds when fuzz/run.sh
// runs a target.

#include "build_case.h"
#include "link_script.h"

#include "link/frames.h"
#include "settings/device_image.h"
#include "settings/device_settings.h"
#include "settings/encoding.h"
#include "settings/image_layout.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>

using namespace layout;

namespace {

// Copies all DeviceImage::size() bytes, the form in which seeds are written and frames are cut.
QByteArray bytesOf(const DeviceImage &image)
{
    return QByteArray(reinterpret_cast<const char *>(image.data()), qsizetype(image.size()));
}

// The layout's worked examples in one set of window values: SMS centre "12",
// output 1 driven for 300 s, only wej1 in the input mask, the code "*101#",
// a test SMS to user 2, a 50-character header and a 100-character message.
BuildCase workedExamples()
{
    BuildCase c;
    BuildInput &in = c.input;
    in.smsCentre = "12";
    in.userNumbers[1] = "48601234567";
    in.userNumbers[2] = "12345678901234567";
    in.inputs = {true, false, false, false, false, false, false, false};
    in.output1PermanentItem = 1;
    in.output2PermanentItem = 0;
    in.output1AutoItem = 0;
    in.output1Seconds = "300";
    in.output2Seconds = "26";
    in.dailySmsLimit = "20";
    in.balanceReportOn = true;
    in.smsCountOn = true;
    in.smsCount = "10";
    in.daysOn = true;
    in.days = "7";
    in.balanceCode = "*101#";
    in.testSms = true;
    in.testIndex = "2";
    // Each slot first gets its fallback text; then the header and the test message are set to
    // their maximum lengths and slot 5 is emptied.
    for (int slot = 0; slot < SlotCount; ++slot)
        in.slotTexts[std::size_t(slot)] = fallbackSlotText(slot);
    in.slotTexts[HeaderSlot] = QByteArray(HeaderMaxChars, 'H');
    in.slotTexts[5] = QByteArray();
    in.slotTexts[TestMessageSlot] = QByteArray(MessageMaxChars, 'x');
    // Users 1 to 4 only: user 2 gets no SMS bits and users 1 and 3 all ring bits, so both values
    // appear in each mask kind.
    for (int u = 1; u <= 4; ++u) {
        c.smsMasks[std::size_t(u)].fill(u == 2 ? 0 : 1);
        c.ringMasks[std::size_t(u)].fill(u % 2 ? 1 : 0);
    }
    return c;   // no prior image: blank
}

DeviceImage built(const BuildCase &c)
{
    DeviceImage image;
    // Blank first, then the prior image over its start: an empty prior image leaves every byte
    // blank, while the over-long case's full 0x1A image replaces them all.
    image.fill(Blank);
    std::memcpy(image.data(), c.priorImage.constData(), std::size_t(c.priorImage.size()));
    DeviceSettings settings;
    settings.smsMasks = c.smsMasks;
    settings.ringMasks = c.ringMasks;
    zapisz_nastawy(c.input, image, settings);
    return image;
}

bool write(const QString &dir, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(dir);
    QFile file(QDir(dir).filePath(name));
    // A short write fails like a failed open; the file is named on stderr and the caller goes on.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

QByteArray block(const DeviceImage &image, int n)
{
    // Block n starts at n*BlockSize; with the 512-byte blocks of the frames, block 2 is bytes 1024
    // to 1535.
    return bytesOf(image).mid(n * int(BlockSize), int(BlockSize));
}

QByteArray reply(const DeviceImage &image, int n)
{
    return frames::blockFrame(frames::CmdRead, std::uint8_t(n), block(image, n));
}

LinkScript connected()
{
    LinkScript s;
    // Every link script begins connected: the connect press, a hello taken by one poll, then seven
    // watch ticks.
    s.step(LinkStep::Connect).arrive(frames::helloAnswer()).repeat(LinkStep::Watch, 7);
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: telmira-fuzz-seeds DIR\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    // write() runs before ok is read, so one failed seed does not stop the rest; ok stays false
    // once any write fails.
    auto put = [&](const char *target, const char *name, const QByteArray &bytes) {
        ok = write(QDir(root).filePath(QLatin1String(target)), QLatin1String(name), bytes) && ok;
    };

    const BuildCase examples = workedExamples();
    const DeviceImage exampleImage = built(examples);
    DeviceImage longCode = exampleImage;
    // A balance-code length of 255 with a check byte built from it and ChecksumSeed, so the
    // decoders meet the outsized length itself.
    longCode.set(BalanceCodeLength, 255);
    longCode.set(BalanceCodeLengthCheck, 255 ^ ChecksumSeed);

    // ---- images ------------------------------------------------------------
    const QByteArray blank = bytesOf(DeviceImage());
    const QByteArray examplesBytes = bytesOf(exampleImage);
    for (const char *target : {"decode", "template"}) {
        put(target, "blank", blank);
        put(target, "zeros", QByteArray(int(ImageSize), '\0'));
        put(target, "short-file-fill", QByteArray(int(ImageSize), '\x1A'));
        put(target, "worked-examples", examplesBytes);
        put(target, "code-length-255", bytesOf(longCode));
    }
    // Only template loads take other sizes: nothing, ten bytes, and the example image followed by
    // 904 bytes of 0x55.
    put("template", "empty", QByteArray());
    put("template", "ten-bytes", examplesBytes.left(10));
    put("template", "5000-bytes", examplesBytes + QByteArray(904, '\x55'));

    // ---- window values ------------------------------------------------------
    put("build", "worked-examples", writeBuildCase(examples));
    // Several window values out of line at once: no SMS centre, message and header one character
    // over, an 18-digit user number, a count of 9, no days, a non-numeric test index.
    BuildCase faults = examples;
    faults.input.smsCentre.clear();
    faults.input.slotTexts[5] = QByteArray(MessageMaxChars + 1, 'a');
    faults.input.slotTexts[HeaderSlot] = QByteArray(HeaderMaxChars + 1, 'h');
    faults.input.userNumbers[3] = QByteArray(18, '7');
    faults.input.smsCount = "9";
    faults.input.days.clear();
    faults.input.testIndex = "x";
    put("build", "three-faults", writeBuildCase(faults));
    BuildCase conversion = examples;
    conversion.input.output1Seconds.clear();
    put("build", "empty-drive-time", writeBuildCase(conversion));
    BuildCase wide = examples;
    // Values at the edges: a sign with leading zeros, leading spaces, a negative day count, 65536
    // seconds, 21 code characters, 300 bytes per slot, on a prior image all 0x1A.
    wide.input.dailySmsLimit = "+0020";
    wide.input.smsCount = "  15";
    wide.input.days = "-1234";
    wide.input.output2AutoItem = 0;
    wide.input.output2Seconds = "65536";
    wide.input.balanceCode = QByteArray(21, '#');
    for (auto &text : wide.input.slotTexts)
        text = QByteArray(300, '\xB9');
    wide.priorImage = QByteArray(int(ImageSize), '\x1A');
    put("build", "over-long", writeBuildCase(wide));

    // ---- the port -------------------------------------------------------------
    LinkScript read = connected();
    // The poll after Read asks for block 0; each reply is stored by the poll that takes it, which
    // in the same call asks for the next block.
    read.step(LinkStep::Read).step(LinkStep::Poll);
    for (int n = 0; n < LinkBlocks; ++n)
        read.repeat(LinkStep::Watch, 3).arrive(reply(exampleImage, n));
    put("link", "read", read.data());

    LinkScript write = connected();
    // Each acknowledgement n moves the write to block n+1; the one for block 3 ends it.
    write.step(LinkStep::DisarmWatchdog).step(LinkStep::Write).step(LinkStep::Poll);
    for (int n = 0; n < LinkBlocks; ++n)
        write.repeat(LinkStep::Watch, 3).arrive(frames::writeAck(std::uint8_t(n)));
    put("link", "write", write.data());

    LinkScript kinds = connected();
    QByteArray badReply = reply(exampleImage, 2);
    // Byte 515 is the check, the last of the 516; flipping its low bit gives a reply classify
    // rejects.
    badReply[515] = char(badReply.at(515) ^ 0x01);
    // A zero body under a write command: byte 3 is 0, equal to 0x02 XOR 2, so classify reads an
    // acknowledgement of block 2 while a read waits.
    QByteArray ackLike = frames::blockFrame(frames::CmdRead, 2, QByteArray(512, '\0'));
    ackLike[1] = char(frames::CmdWrite);
    // Acknowledgements of blocks 5 and 255 run currentBlock past the image; later a reply split
    // over two polls, neither seeing a whole frame, and one with 14 extra bytes: 530 bytes, of
    // which a poll takes 521, leaving 9 for the last poll.
    kinds.arrive(frames::helloAnswer())
        .arrive(frames::writeAck(1))
        .arrive(frames::writeAck(5))
        .arrive(reply(exampleImage, 3))
        .arrive(frames::writeAck(255))
        .arrive(reply(exampleImage, 1))
        .step(LinkStep::Read)
        .arrive(badReply)
        .arrive(ackLike)
        .arrive(reply(exampleImage, 0).left(300))
        .arrive(reply(exampleImage, 0).mid(300))
        .arrive(reply(exampleImage, 0) + QByteArray(14, '\xAA'))
        .step(LinkStep::Poll);
    put("link", "every-frame-kind", kinds.data());

    LinkScript timeOuts = connected();
    // Long runs of watch ticks with no answer, first during a read, then during a connect, then a
    // pulled adapter before a write.
    timeOuts.step(LinkStep::Read).repeat(LinkStep::Watch, 52).step(LinkStep::Disconnect);
    timeOuts.step(LinkStep::Connect).repeat(LinkStep::Watch, 82).step(LinkStep::CloseLinkBroken);
    timeOuts.step(LinkStep::Unplug).step(LinkStep::Write).arrive(frames::writeAck(0));
    put("link", "time-outs", timeOuts.data());

    return ok ? 0 : 1;
}
