/*
 * Reads and writes the build fuzz target's input in one fixed order: flag bytes, radio items,
 * texts, mask rows, then the prior image. Both directions take the texts through eachText, so
 * their order is set in one place for the reader and the seed writer alike. A written case reads
 * back unchanged when its radio items are -1 to 2, its texts are at most 0xFFFF bytes and its
 * image is at most ImageSize bytes.
 */
#include "build_case.h"

#include "byte_reader.h"
#include "byte_writer.h"

#include "settings/image_layout.h"

namespace {

// Any byte maps to an item from -1 to 2: 0 gives -1 (none selected), 3 gives 2, and 4 wraps round
// to -1 again.
int radioItem(std::uint8_t b) { return int(b % 4) - 1; }
// Inverse of radioItem only for items -1 to 2: -1 writes 0 and 2 writes 3, while item 3 would
// write 4 and read back as -1.
std::uint8_t radioByte(int item) { return std::uint8_t(item + 1); }

// The texts in their fixed order.
template <typename Input, typename Visit>
void eachText(Input &in, Visit visit)
{
    // Changing this order changes the format for reader and writer at once, so inputs written
    // earlier would then be read into different fields.
    visit(in.smsCentre);
    // Users 1 to 4 only; entry 0 of userNumbers is neither read nor written.
    for (int u = 1; u <= 4; ++u)
        visit(in.userNumbers[std::size_t(u)]);
    visit(in.output1Seconds);
    visit(in.output2Seconds);
    visit(in.dailySmsLimit);
    visit(in.smsCount);
    visit(in.days);
    visit(in.balanceCode);
    visit(in.testIndex);
    for (auto &text : in.slotTexts)
        visit(text);
}

} // namespace

BuildCase readBuildCase(ByteReader &r)
{
    BuildCase c;
    BuildInput &in = c.input;
    // Bits 0x40 and 0x80 of this byte are ignored.
    const std::uint8_t boxes = r.byte();
    in.echo = boxes & 0x01;
    in.smsCountOn = boxes & 0x02;
    in.balanceReportOn = boxes & 0x04;
    in.daysOn = boxes & 0x08;
    in.testSms = boxes & 0x10;
    in.testClip = boxes & 0x20;
    const std::uint8_t inputs = r.byte();
    // Bit i of the second byte ticks input i, so bit 0 is wej1.
    for (std::size_t i = 0; i < in.inputs.size(); ++i)
        in.inputs[i] = inputs & (1u << i);
    in.output1PermanentItem = radioItem(r.byte());
    in.output2PermanentItem = radioItem(r.byte());
    in.output1AutoItem = radioItem(r.byte());
    in.output2AutoItem = radioItem(r.byte());
    // Each text is a length byte and its bytes; once the input has ended, every later text comes
    // back empty.
    eachText(in, [&r](Text &text) { text = r.text(); });
    // SMS rows of users 1 to 4 first, then the RING rows, MaskRowSize bytes each.
    for (auto *rows : {&c.smsMasks, &c.ringMasks})
        for (int u = 1; u <= 4; ++u)
            for (std::size_t k = 0; k < layout::MaskRowSize; ++k)
                (*rows)[std::size_t(u)][k] = r.byte();
    // At most ImageSize bytes; a shorter remainder gives a shorter priorImage.
    c.priorImage = r.bytes(layout::ImageSize);
    return c;
}

QByteArray writeBuildCase(const BuildCase &c)
{
    ByteWriter w;
    const BuildInput &in = c.input;
    w.byte(std::uint8_t((in.echo ? 0x01 : 0) | (in.smsCountOn ? 0x02 : 0)
                        | (in.balanceReportOn ? 0x04 : 0) | (in.daysOn ? 0x08 : 0)
                        | (in.testSms ? 0x10 : 0) | (in.testClip ? 0x20 : 0)));
    std::uint8_t inputs = 0;
    for (std::size_t i = 0; i < in.inputs.size(); ++i)
        if (in.inputs[i])
            inputs |= std::uint8_t(1u << i);
    w.byte(inputs);
    w.byte(radioByte(in.output1PermanentItem)).byte(radioByte(in.output2PermanentItem));
    w.byte(radioByte(in.output1AutoItem)).byte(radioByte(in.output2AutoItem));
    // ByteWriter::text cuts any text longer than 0xFFFF bytes.
    eachText(in, [&w](const Text &text) { w.text(text); });
    for (const auto *rows : {&c.smsMasks, &c.ringMasks})
        for (int u = 1; u <= 4; ++u)
            for (std::size_t k = 0; k < layout::MaskRowSize; ++k)
                w.byte((*rows)[std::size_t(u)][k]);
    // Written whole, though the reader takes back at most ImageSize bytes of it.
    w.bytes(c.priorImage);
    return w.data();
}
