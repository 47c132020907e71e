#pragma once

#include "frame_reader.h"

#include <QByteArray>
#include <QString>

#include <deque>

class FaultPlan;
class PtyPort;
class SignalPipe;
class SimDevice;

// The device's main loop: greet the tool until it answers, then answer its
// frames, with the faults of the plan. One poll() waits for the line, the
// signals and the keyboard; nothing runs in between.
class Simulator
{
public:
    Simulator(PtyPort &port, SimDevice &device, FaultPlan &faults, SignalPipe &signalPipe);

    // Watch stdin: a line typed there switches the device off and on.
    void watchKeyboard(bool on) { m_keyboard = on; }

    enum class End { Stopped, Vanished };
    End run();

    static constexpr int HelloPeriodMs = 1000;

private:
    void switchOffAndOn();
    void takeFromTool(qint64 now);
    void act(const FrameReader::Frame &frame, qint64 now);
    void sendDue(qint64 now);
    void greetIfDue(qint64 now);
    int pollTimeout(qint64 now) const;
    void log(const QString &text) const;

    PtyPort &m_port;
    SimDevice &m_device;
    FaultPlan &m_faults;
    SignalPipe &m_signals;
    bool m_keyboard = false;

    struct Outgoing
    {
        qint64 dueMs;
        QByteArray bytes;
    };
    // Answers not yet on the line. While one waits, the device is busy
    // sending and does not take new requests, unless the fault plan has it
    // answer every frame; the answers then go out in the order they were
    // made.
    std::deque<Outgoing> m_outgoing;
    FrameReader m_reader;
    qint64 m_nextHelloMs = 0;
    bool m_helloLogged = false;
    bool m_silentLogged = false;
    bool m_off = false;   // switched off: nothing goes out, nothing is taken
};
