#pragma once

#include <QByteArray>

// What the bytes coming in on one port amounted to while the tool waited for
// the device's hello. A port that stays silent tells the user to look at the
// power and the cable; bytes that never make a frame point at another device
// or a wrong cable or adapter; frames whose check fails point at a damaged
// line. The frames are recognised as the link recognises them.
class LineObservation
{
public:
    enum class Kind {
        Nothing,    // not one byte
        Noise,      // bytes, none of them part of a frame
        BadCheck,   // frames of the device whose check failed
        Frames,     // valid frames, but no hello among them
        Hello,
    };

    // The bytes one read took, in the order they came.
    void feed(const QByteArray &bytes);

    Kind kind() const;
    bool helloSeen() const { return m_hello; }
    qint64 byteCount() const { return m_count; }
    int badChecks() const { return m_badChecks; }
    // The first bytes that came, at most FirstBytes of them.
    QByteArray firstBytes() const { return m_first; }
    // The first bytes as "55 13 0a", lower-case hex.
    QString firstBytesHex() const;

    static constexpr int FirstBytes = 16;

private:
    void scan();

    QByteArray m_first;
    // The bytes not yet judged: a frame that has begun waits here for its rest.
    QByteArray m_pending;
    QByteArray m_tail;   // the last bytes, which may begin a hello
    qint64 m_count = 0;
    int m_badChecks = 0;
    int m_validFrames = 0;
    bool m_hello = false;
};
