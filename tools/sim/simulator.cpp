/*
 * Runs a single event loop over the pty master, the signal pipe and standard input while it stays
 * readable. Each pass feeds the tool's bytes to m_reader and lets SimDevice handle each whole
 * frame. It then queues the answers in m_outgoing as FaultPlan shapes them, writes those that are
 * due, and sends the hello when one is due. All times come from one monotonic clock, and poll()
 * sleeps only until the earliest pending hello, queued answer or reader deadline.
 */
#include "simulator.h"

#include "fault_plan.h"
#include "pty_port.h"
#include "signal_pipe.h"
#include "sim_device.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace {

// Created and started on the first call, so times count from the first nowMs or log call rather
// than from program start.
QElapsedTimer &clock()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

qint64 nowMs()
{
    return clock().elapsed();
}

} // namespace

Simulator::Simulator(PtyPort &port, SimDevice &device, FaultPlan &faults, SignalPipe &signalPipe)
    : m_port(port), m_device(device), m_faults(faults), m_signals(signalPipe), m_off(faults.startsOff())
{
}

void Simulator::log(const QString &text) const
{
    std::fprintf(stderr, "telmira-sim [%7.3f] %s\n", double(nowMs()) / 1000.0,
                 text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Takes the earliest of the times that matter and skips any below zero. With now at 1000 ms, a
// hello due at 1500 and an answer due at 1200, it returns 200. A time already past gives 0, and no
// time at all gives -1, which poll treats as no limit.
int Simulator::pollTimeout(qint64 now) const
{
    qint64 due = -1;
    const auto consider = [&due](qint64 t) {
        if (t >= 0 && (due < 0 || t < due))
            due = t;
    };
    if (!m_device.helloAnswered() && !m_faults.silent() && !m_off)
        consider(m_nextHelloMs);
    if (!m_outgoing.empty())
        consider(m_outgoing.front().dueMs);
    consider(m_reader.deadline());
    return due < 0 ? -1 : int(std::max<qint64>(0, due - now));
}

Simulator::End Simulator::run()
{
    m_nextHelloMs = nowMs();
    if (m_off)
        log(QStringLiteral("switched off: silent until switched on"));
    for (;;) {
        // When the keyboard is not watched, slot 2 keeps fd -1, which poll skips.
        pollfd fds[3] = {{m_port.fd(), POLLIN, 0}, {m_signals.fd(), POLLIN, 0}, {-1, POLLIN, 0}};
        if (m_keyboard)
            fds[2].fd = STDIN_FILENO;
        const int ready = ::poll(fds, 3, pollTimeout(nowMs()));
        if (ready < 0 && errno != EINTR) {
            log(QStringLiteral("poll failed; stopping"));
            return End::Stopped;
        }

        if (fds[1].revents & POLLIN) {
            // take() returns 0 once the pipe is empty, which ends this loop. Any signal other than
            // SIGUSR1 stops the run at once.
            while (const int signo = m_signals.take()) {
                if (signo != SIGUSR1)
                    return End::Stopped;
                switchOffAndOn();
            }
        }
        if (fds[2].revents & (POLLIN | POLLHUP)) {
            char line[256];
            // Any input switches the device off and on. End of input or a read error stops the
            // keyboard being watched; otherwise it would stay readable and poll would return at
            // once on every pass.
            if (::read(STDIN_FILENO, line, sizeof line) > 0)
                switchOffAndOn();
            else
                m_keyboard = false;
        }

        if (fds[0].revents & (POLLERR | POLLNVAL)) {
            log(QStringLiteral("the line failed; stopping"));
            return End::Stopped;
        }
        const qint64 now = nowMs();
        if (fds[0].revents & POLLIN)
            takeFromTool(now);
        // Expiry and sending run on every pass, also when poll only timed out.
        m_reader.expire(now);
        sendDue(now);
        // Vanishing waits until the queue is empty, so answers already queued, delayed ones
        // included, reach the line first. The link is removed before the port is closed.
        if (m_faults.vanishing() && m_outgoing.empty()) {
            log(QStringLiteral("vanishing: the line is closed, as an unplugged adapter"));
            m_port.unregister();
            m_port.close();
            return End::Vanished;
        }
        // After the tool's bytes: a hello answer taken just now stops the
        // hello that would otherwise cross it on the line.
        greetIfDue(now);
    }
}

void Simulator::switchOffAndOn()
{
    // Queued answers and any partly read frame are kept. The hello is due again at once, and its
    // log line will appear once more.
    m_device.powerCycle();
    m_off = false;
    m_nextHelloMs = nowMs();
    m_helloLogged = false;
    log(QStringLiteral("switched off and on"));
}

void Simulator::takeFromTool(qint64 now)
{
    // The bytes are read even while switched off so that they leave the line; otherwise poll would
    // report the master readable on every pass.
    const QByteArray bytes = m_port.readAvailable();
    if (m_off) {
        // Nothing should come to a device that has said nothing yet.
        if (!bytes.isEmpty())
            log(QStringLiteral("switched off: %1 bytes from the tool went nowhere").arg(bytes.size()));
        return;
    }
    for (const FrameReader::Frame &frame : m_reader.feed(bytes, now))
        act(frame, now);
}

void Simulator::act(const FrameReader::Frame &frame, qint64 now)
{
    // Frames that arrive once the device is silent or vanishing are neither handled nor counted.
    if (m_faults.silent() || m_faults.vanishing())
        return;
    // Unless m_faults.answersWhileBusy() is set, a frame that comes while an answer still waits in
    // the queue is dropped. Hello answers always get through.
    if (!m_outgoing.empty() && frame.kind != FrameReader::Kind::HelloAnswer
        && !m_faults.answersWhileBusy()) {
        log(QStringLiteral("busy sending: frame for block %1 ignored").arg(frame.block));
        return;
    }
    const SimDevice::Outcome outcome = m_device.handle(frame);
    if (!outcome.acted)
        return;
    // Only frames the device acted on are counted, so frames for out-of-range blocks do not
    // advance the fault counts.
    m_faults.countFrame();
    QString note;
    if (!outcome.answer.isEmpty()) {
        // Each piece from shape() is queued at now plus its delay. The sendDue call just below
        // writes the pieces with no delay in this same pass.
        for (const FaultPlan::Piece &piece : m_faults.shape(outcome.answer, note))
            m_outgoing.push_back({now + piece.delayMs, piece.bytes});
    }
    log(outcome.note + note);
    sendDue(now);
    if (m_faults.silent() && !m_silentLogged) {
        m_silentLogged = true;
        log(QStringLiteral("silent from now on"));
    }
}

void Simulator::sendDue(qint64 now)
{
    // Only the front of the queue is examined, so an entry not yet due holds back every entry
    // behind it.
    while (!m_outgoing.empty() && m_outgoing.front().dueMs <= now) {
        m_port.write(m_outgoing.front().bytes);
        m_outgoing.pop_front();
    }
}

void Simulator::greetIfDue(qint64 now)
{
    // The hello repeats every HelloPeriodMs until it is answered. m_faults.greeting decides which
    // bytes are actually written.
    if (m_device.helloAnswered() || m_faults.silent() || m_off || now < m_nextHelloMs)
        return;
    m_port.write(m_faults.greeting(SimDevice::hello()));
    m_nextHelloMs = now + HelloPeriodMs;
    if (!m_helloLogged) {
        m_helloLogged = true;
        log(QStringLiteral("sending hello once a second until the tool answers"));
    }
}
