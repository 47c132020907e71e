/*
 * Reassembles the tool's frames from a byte stream that may arrive in pieces. feed appends the new
 * bytes to m_pending and stamps the time, then repeatedly seeks a start byte. It sizes the frame
 * from the command byte that follows, checks it, and emits it. The caller uses deadline to know
 * when to call expire, which drops a partial frame once no byte has come for StaleMs.
 */
#include "frame_reader.h"

#include "link/frames.h"
#include "settings/device_image.h"

namespace {

std::uint8_t at(const QByteArray &b, int i) { return std::uint8_t(b.at(i)); }

// A length of 0 marks an unknown command, and feed then drops that start byte.
int frameLength(std::uint8_t command)
{
    switch (command) {
    case frames::CmdHello: return frames::HelloSize;
    case frames::CmdRead: return frames::RequestSize;
    case frames::CmdWrite: return frames::BlockFrameSize;
    default: return 0;
    }
}

bool checksumRight(const QByteArray &frame)
{
    // The checksum is the XOR over every byte except the last, start and command bytes included,
    // and it must equal the last byte.
    const int body = int(frame.size()) - 1;
    return xorChecksum(reinterpret_cast<const std::uint8_t *>(frame.constData()), std::size_t(body))
           == at(frame, body);
}

} // namespace

std::vector<FrameReader::Frame> FrameReader::feed(const QByteArray &bytes, qint64 nowMs)
{
    std::vector<Frame> out;
    if (bytes.isEmpty())
        return out;
    m_pending.append(bytes);
    m_lastByteMs = nowMs;

    for (;;) {
        const int start = int(m_pending.indexOf(char(frames::Start)));
        // Without a start byte, none of the pending bytes can begin a frame.
        if (start < 0) {
            m_pending.clear();
            break;
        }
        m_pending.remove(0, start);
        // At least the start and command bytes are needed before the length is known.
        if (m_pending.size() < 2)
            break;
        const std::uint8_t command = at(m_pending, 1);
        const int length = frameLength(command);
        if (length == 0) {
            m_pending.remove(0, 1);
            continue;
        }
        // The frame is incomplete; its bytes wait here for the next feed or for expire.
        if (m_pending.size() < length)
            break;
        const QByteArray frame = m_pending.left(length);
        bool good = false;
        if (command == frames::CmdHello) {
            // The hello answer carries no checksum; only its third byte is checked.
            good = at(frame, 2) == 0x01;
            if (good)
                out.push_back({Kind::HelloAnswer, 0, {}});
        } else if (checksumRight(frame)) {
            good = true;
            if (command == frames::CmdRead)
                out.push_back({Kind::ReadRequest, at(frame, 2), {}});
            else
                out.push_back({Kind::BlockWrite, at(frame, 2), frame.mid(3, length - 4)});
        }
        // A bad frame loses only its start byte, so a start byte inside it can still begin the
        // next frame.
        m_pending.remove(0, good ? length : 1);
    }
    return out;
}

void FrameReader::expire(qint64 nowMs)
{
    // Example: the last byte arrived at 1000 ms, so pending bytes are cleared by expire(1300) or
    // any later call.
    if (!m_pending.isEmpty() && nowMs - m_lastByteMs >= StaleMs)
        m_pending.clear();
}

qint64 FrameReader::deadline() const
{
    return m_pending.isEmpty() ? -1 : m_lastByteMs + StaleMs;
}
