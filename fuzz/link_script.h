#pragma once

#include <QByteArray>

#include <cstdint>

// The link target's input: a script of steps, one byte each, the feed step
// followed by a two-byte length (little-endian) and the bytes the device
// sends. A byte past the last step wraps round, so every input is a script.
enum class LinkStep : std::uint8_t {
    Feed,             // the device sends bytes; they wait in the port
    Poll,             // Timer1Timer
    Watch,            // Timer2Timer
    Connect,          // the connect button
    Read,             // the read button
    Write,            // the messages window's write button, after a good build
    Disconnect,       // an OK button that clears connected
    SaveTemplate,     // the template save clears writePending
    DisarmWatchdog,   // the write button disarms the watchdog first
    CloseLinkBroken,  // the user closes the link-broken window
    Unplug,           // the adapter is pulled out
    Count
};

// Writes scripts for the seed corpus.
class LinkScript
{
public:
    LinkScript &step(LinkStep step);
    // A feed followed by a poll: what one poll takes.
    LinkScript &arrive(const QByteArray &bytes);
    LinkScript &feed(const QByteArray &bytes);
    LinkScript &repeat(LinkStep step, int times);

    const QByteArray &data() const { return m_data; }

private:
    QByteArray m_data;
};
