// telmira-link-bench: connects to a device (or telmira-sim) on a COM port
// with the tool's real serial code and timer periods, reads the settings,
// writes them back, and prints how many polls each transfer took.

#include "bench_link_view.h"

#include "link/link_controller.h"
#include "link/qt_serial_port.h"
#include "settings/device_image.h"
#include "settings/device_settings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

constexpr int PollMs = 1000;
constexpr int WatchMs = 300;
constexpr int WaitLimitMs = 30000;
// Must match the application's done text exactly, since a write counts as done only when the view
// holds this text.
const QString WriteDone = QStringLiteral("Programowanie urządzenia zakończono pomyślnie");

// Spins the event loop, blocking until events arrive so the poll and watch timers keep firing,
// until done() holds or 30 s pass. done() is evaluated once more after the loop, so a condition
// met on the last event still counts.
bool waitUntil(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(WaitLimitMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // --port is honoured only after the program name (index above 0) and when a value follows it;
    // otherwise COM16 is used.
    const int portAt = int(args.indexOf(QStringLiteral("--port")));
    const QString portName = portAt > 0 && portAt + 1 < args.size() ? args.at(portAt + 1)
                                                                     : QStringLiteral("COM16");

    QTimer poll;
    QTimer watch;
    poll.setInterval(PollMs);
    watch.setInterval(WatchMs);
    DeviceImage image;
    DeviceSettings settings;
    const std::unique_ptr<SerialPort> port = makeSystemSerialPort();
    BenchLinkView view(poll);
    // LinkController keeps references to image, settings, port and view, so all four are declared
    // before it in main and outlive it.
    LinkController link(image, settings, *port, view);
    int polls = 0;
    // Every poll tick is counted before it drives the link. polls is reset before each transfer,
    // so each printed count covers one transfer only.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        ++polls;
        link.Timer1Timer();
    });
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] { link.Timer2Timer(); });
    poll.start();
    watch.start();

    link.Start_Connect(portName);
    if (!waitUntil([&] { return link.connected; })) {
        std::fprintf(stderr, "no hello from the device on %s\n", portName.toLocal8Bit().constData());
        return 1;
    }
    std::printf("connected on %s\n", portName.toLocal8Bit().constData());

    QElapsedTimer clock;
    polls = 0;
    clock.start();
    link.Start_Read();
    // A read succeeds only if reading cleared within the wait limit and readFailed is not set.
    const bool readDone = waitUntil([&] { return !link.reading; }) && !link.readFailed;
    std::printf("read:  %s in %d polls (%.1f s)\n", readDone ? "done" : "FAILED", polls,
                double(clock.elapsed()) / 1000.0);

    polls = 0;
    clock.restart();
    link.watchdogArmed = false;   // as the messages window's write button does
    link.Start_Write();
    // A write succeeds only if programming cleared and the view's last write text is the done
    // text.
    const bool writeDone = waitUntil([&] { return !link.programming; }) && view.writeText == WriteDone;
    std::printf("write: %s in %d polls (%.1f s)\n", writeDone ? "done" : "FAILED", polls,
                double(clock.elapsed()) / 1000.0);
    std::fflush(stdout);
    // Exits 0 only when both the read and the write succeeded.
    return readDone && writeDone ? 0 : 1;
}
