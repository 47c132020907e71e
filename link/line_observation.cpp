#include "link/line_observation.h"

#include "link/frames.h"

#include <QString>

namespace {

// How many bytes a frame that begins with this command byte has. A hello
// has no check; an unknown command byte makes no frame.
int frameLength(std::uint8_t command)
{
    switch (command) {
    case frames::CmdHello:
        return frames::HelloSize;
    case frames::CmdWrite:
        return frames::AckSize;
    case frames::CmdRead:
        return frames::BlockFrameSize;
    default:
        return 0;
    }
}

} // namespace

void LineObservation::feed(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    m_count += bytes.size();
    if (m_first.size() < FirstBytes)
        m_first.append(bytes.left(FirstBytes - m_first.size()));
    if (m_hello)
        return;
    // The hello is looked for on its own: a frame that has begun and waits
    // for its rest must not hold it up.
    const QByteArray window = m_tail + bytes;
    for (qsizetype at = window.indexOf(char(frames::Start)); at >= 0;
         at = window.indexOf(char(frames::Start), at + 1)) {
        if (frames::classify(window.mid(at, frames::HelloSize)).kind == frames::Kind::Hello) {
            m_hello = true;
            m_pending.clear();
            return;
        }
    }
    m_tail = window.right(frames::HelloSize - 1);
    m_pending.append(bytes);
    scan();
}

// Judges the frames of the device other than the hello, at every start
// byte: the line may begin with the tail of a frame sent before the port was
// opened.
void LineObservation::scan()
{
    qsizetype at = 0;
    while (at < m_pending.size()) {
        if (std::uint8_t(m_pending.at(at)) != frames::Start) {
            ++at;
            continue;
        }
        if (m_pending.size() - at < 2)
            break;   // the command byte is still to come
        const int length = frameLength(std::uint8_t(m_pending.at(at + 1)));
        if (length == 0) {
            ++at;
            continue;
        }
        if (m_pending.size() - at < length)
            break;   // the rest of the frame is still to come
        const frames::Received frame = frames::classify(m_pending.mid(at, length));
        switch (frame.kind) {
        case frames::Kind::Hello:   // taken above
        case frames::Kind::WriteAck:
        case frames::Kind::ReadReply:
            ++m_validFrames;
            at += length;
            continue;
        case frames::Kind::None:
            // A hello whose third byte is wrong is no frame; an
            // acknowledgement or a reply has a check, and it failed.
            if (std::uint8_t(m_pending.at(at + 1)) != frames::CmdHello)
                ++m_badChecks;
            ++at;
            continue;
        }
    }
    m_pending.remove(0, at);
}

LineObservation::Kind LineObservation::kind() const
{
    if (m_hello)
        return Kind::Hello;
    if (m_count == 0)
        return Kind::Nothing;
    if (m_badChecks > 0)
        return Kind::BadCheck;
    if (m_validFrames > 0)
        return Kind::Frames;
    return Kind::Noise;
}

QString LineObservation::firstBytesHex() const
{
    return QString::fromLatin1(m_first.toHex(' '));
}
