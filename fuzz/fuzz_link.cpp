// Bytes from the port, in any chunks, between any ticks and button presses:
// the link controller must never crash, never store a block outside the
// image and never send a block the device does not hold.

#include "byte_reader.h"
#include "fuzz_check.h"
#include "link_script.h"

#include "link/frames.h"
#include "link/link_controller.h"
#include "settings/device_image.h"
#include "settings/device_settings.h"
#include "settings/image_layout.h"
#include "support/fake_serial_port.h"
#include "support/recording_link_view.h"

#include <cstring>
#include <memory>

namespace {

struct Rig
{
    // The image alone on the heap: a block stored or sent past either end
    // of it meets AddressSanitizer's guard zone.
    std::unique_ptr<DeviceImage> image = std::make_unique<DeviceImage>();
    DeviceSettings settings;
    FakeSerialPort port;
    RecordingLinkView view;
    LinkController link{*image, settings, port, view};
};

// Each frame the tool sent is a hello answer, or a read request or a block
// write for one of blocks 0..3, the block write carrying that image block.
void checkSent(const Rig &rig)
{
    for (const QByteArray &frame : rig.port.written()) {
        if (frame == frames::helloAnswer())
            continue;
        FUZZ_CHECK(frame.size() == frames::RequestSize || frame.size() == frames::BlockFrameSize,
                   "the tool sends only hello answers, read requests and block writes");
        const auto block = std::uint8_t(frame.at(2));
        FUZZ_CHECK(block < layout::LinkBlocks, "only blocks 0..3 go over the line");
        if (frame.size() == frames::RequestSize)
            FUZZ_CHECK(frame == frames::readRequest(block), "a read request is well formed");
        else
            FUZZ_CHECK(frame == frames::blockWrite(*rig.image, block),
                       "a block write carries its image block");
    }
}

// Bytes that changed lie in the one block that was current before the step.
void checkStored(const DeviceImage &before, const DeviceImage &after, std::uint8_t block)
{
    if (std::memcmp(before.data(), after.data(), DeviceImage::size()) == 0)
        return;
    for (std::size_t i = 0; i < DeviceImage::size(); ++i) {
        if (before.at(i) == after.at(i))
            continue;
        FUZZ_CHECK(block < layout::ImageBlocks && i / layout::BlockSize == block,
                   "a reply is stored into the current block, inside the image");
    }
}

// A reply counts only when it is numbered as the block asked for: a late
// device's answer to an earlier request would otherwise land one block on.
bool replyToBlock(const frames::Received &frame, std::uint8_t block)
{
    return frame.kind == frames::Kind::ReadReply && frame.block == block;
}

// A poll stores bytes only from the reply to the block that was current.
void checkReplyStored(const DeviceImage &before, const DeviceImage &after, std::uint8_t block,
                      const QByteArray &taken)
{
    if (std::memcmp(before.data(), after.data(), DeviceImage::size()) != 0)
        FUZZ_CHECK(replyToBlock(frames::classify(taken), block),
                   "only a reply numbered as the block asked for is stored");
}

// A read moves on to the next block only on its reply, so that a damaged or
// stale frame never skips a block. A write moves on on an acknowledgement, or
// on a reply, which the tool stores whatever runs and which then starts
// reading the blocks after it.
void checkProgress(const LinkController &link, std::uint8_t blockBefore, bool readPendingBefore,
                   bool writePendingBefore, const QByteArray &taken)
{
    if (link.currentBlock == blockBefore)
        return;
    const frames::Received frame = frames::classify(taken);
    if (readPendingBefore)
        FUZZ_CHECK(replyToBlock(frame, blockBefore), "a read moves on only on the reply it asked for");
    else if (writePendingBefore)
        FUZZ_CHECK(frame.kind == frames::Kind::WriteAck || replyToBlock(frame, blockBefore),
                   "a write moves on only on an acknowledgement or a reply");
}

void checkState(const LinkController &link)
{
    FUZZ_CHECK(link.connectBar >= 0 && link.connectBar <= LinkController::ConnectBarMax,
               "the connecting bar stays in its range");
    FUZZ_CHECK(link.readBar >= 0 && link.readBar <= LinkController::ProgressBarMax,
               "the reading bar stays in its range");
    FUZZ_CHECK(link.writeBar >= 0 && link.writeBar <= LinkController::ProgressBarMax,
               "the programming bar stays in its range");
    // An acknowledgement may name a block past the image; currentBlock then
    // stays there by design, and the checks above see that it is never used.
    FUZZ_CHECK(!link.readPending || link.currentBlock < layout::LinkBlocks,
               "a pending read asks for one of blocks 0..3");
    FUZZ_CHECK(!link.writePending || link.currentBlock < layout::LinkBlocks,
               "a pending write sends one of blocks 0..3");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Rig rig;
    ByteReader in(data, size);
    // What waits in the port, so that the bytes a poll takes are known.
    QByteArray waiting;
    while (!in.atEnd()) {
        const auto step = LinkStep(in.byte() % std::uint8_t(LinkStep::Count));
        const auto imageBefore = std::make_unique<DeviceImage>(*rig.image);
        const std::uint8_t blockBefore = rig.link.currentBlock;
        const bool wasConnected = rig.link.connected;
        const bool readPendingBefore = rig.link.readPending;
        const bool writePendingBefore = rig.link.writePending;
        QByteArray taken;
        rig.port.clearWritten();

        switch (step) {
        case LinkStep::Feed: {
            std::size_t length = in.byte();
            length |= std::size_t(in.byte()) << 8;
            const QByteArray bytes = in.bytes(length);
            rig.port.feed(bytes);
            waiting.append(bytes);
            break;
        }
        case LinkStep::Poll: {
            const qsizetype before = rig.port.waiting();
            rig.link.Timer1Timer();
            taken = waiting.left(before - rig.port.waiting());
            waiting.remove(0, taken.size());
            break;
        }
        case LinkStep::Watch: rig.link.Timer2Timer(); break;
        case LinkStep::Connect:
            rig.link.Start_Connect(QStringLiteral("COM1"));
            if (rig.port.waiting() == 0)
                waiting.clear();   // opening the port threw away what waited
            break;
        case LinkStep::Read: rig.link.Start_Read(); break;
        case LinkStep::Write: rig.link.Start_Write(); break;
        case LinkStep::Disconnect: rig.link.connected = false; break;
        case LinkStep::SaveTemplate: rig.link.writePending = false; break;
        case LinkStep::DisarmWatchdog: rig.link.watchdogArmed = false; break;
        case LinkStep::CloseLinkBroken:
            if (rig.view.linkBrokenUp())
                rig.view.closeLinkBroken();
            break;
        case LinkStep::Unplug:
            rig.port.vanish();
            waiting.clear();
            break;
        case LinkStep::Count: break;
        }

        checkSent(rig);
        if (step == LinkStep::Read && wasConnected)
            FUZZ_CHECK(*rig.image == DeviceImage(), "a read starts from a blank image");
        else
            checkStored(*imageBefore, *rig.image, blockBefore);
        if (step == LinkStep::Poll) {
            checkReplyStored(*imageBefore, *rig.image, blockBefore, taken);
            checkProgress(rig.link, blockBefore, readPendingBefore, writePendingBefore, taken);
        }
        checkState(rig.link);
        FUZZ_CHECK(waiting.size() == rig.port.waiting(), "the harness knows what waits in the port");
    }
    return 0;
}
