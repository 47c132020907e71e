/*
 * Holds the settings that the tool reads and writes, and turns each decoded frame into an Outcome.
 * A read returns one BlockSize slice of m_settings, and a write replaces one slice and is
 * acknowledged. Frames whose block number is at or past LinkBlocks leave acted false and get no
 * answer.
 */
#include "sim_device.h"

#include "link/frames.h"
#include "settings/image_layout.h"

namespace {

constexpr int SettingsSize = int(layout::LinkBytes);
constexpr int BlockSize = int(layout::BlockSize);

} // namespace

// left() cuts longer input down to SettingsSize, and append pads shorter input with Blank. An
// empty input gives a fully blank device.
SimDevice::SimDevice(const QByteArray &settings)
    : m_settings(settings.left(SettingsSize))
{
    m_settings.append(QByteArray(SettingsSize - m_settings.size(), char(layout::Blank)));
}

QByteArray SimDevice::hello()
{
    return QByteArray("\xAA\x01\x01", frames::HelloSize);
}

QByteArray SimDevice::templateBytes() const
{
    // Pads the settings with Blank up to ImageSize. The padding is never stored in m_settings.
    return m_settings + QByteArray(int(layout::ImageSize) - SettingsSize, char(layout::Blank));
}

SimDevice::Outcome SimDevice::handle(const FrameReader::Frame &frame)
{
    Outcome out;
    switch (frame.kind) {
    case FrameReader::Kind::HelloAnswer:
        out.acted = true;
        out.note = m_helloAnswered ? QStringLiteral("hello answered again")
                                   : QStringLiteral("hello answered: connected");
        m_helloAnswered = true;
        break;
    case FrameReader::Kind::ReadRequest:
        if (frame.block >= layout::LinkBlocks)
            break;
        out.acted = true;
        out.answer = frames::blockFrame(frames::CmdRead, frame.block,
                                        m_settings.mid(frame.block * BlockSize, BlockSize));
        out.note = QStringLiteral("read request for block %1: reply").arg(frame.block);
        break;
    case FrameReader::Kind::BlockWrite:
        if (frame.block >= layout::LinkBlocks)
            break;
        out.acted = true;
        // A block written again (its acknowledgement got lost) simply
        // overwrites the same bytes.
        m_settings.replace(frame.block * BlockSize, BlockSize, frame.data);
        out.note = QStringLiteral("block %1 written: acknowledgement").arg(frame.block);
        // m_stores counts each accepted block write starting from 1, so with m_mangleStore at 0
        // the equality never holds. The byte changed is the middle one of the written block, and
        // only its lowest bit is flipped. The acknowledgement below is sent unchanged, so the
        // change does not show in the reply.
        if (++m_stores == m_mangleStore) {
            const int changed = frame.block * BlockSize + BlockSize / 2;
            m_settings[changed] = char(m_settings.at(changed) ^ 0x01);
            out.note += QStringLiteral(" (byte %1 stored changed)").arg(changed);
        }
        out.answer = frames::writeAck(frame.block);
        break;
    }
    return out;
}
