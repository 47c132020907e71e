/*
 * Listens on every present serial port at once for the device's hello and turns each port's state
 * into messages for the user. run starts a PortListener, reports the ports that failed to open,
 * then spins an event loop until the listener signals found or gaveUp, while a timer watches for a
 * caught signal and refreshes the countdown. The Result carries either the port the hello came on
 * or an exit status whose reason is already printed; seenText and portText word each port.
 */
#include "cli/device_search.h"

#include "cli/console.h"
#include "cli/exit_status.h"
#include "cli/progress_printer.h"

#include <QEventLoop>
#include <QTimer>

namespace device_search {

namespace {

// The singular is used for exactly 1: plural(1, "byte", "bytes") gives "1 byte", and 0 gives "0
// bytes".
QString plural(qint64 count, const QString &one, const QString &many)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

} // namespace

QString seenText(const LineObservation &seen)
{
    switch (seen.kind()) {
    case LineObservation::Kind::Nothing:
        return QStringLiteral("nothing at all (check the device's power and the cable)");
    case LineObservation::Kind::Noise:
        return QStringLiteral("%1 that never formed a frame, first %2 (another device, or a wrong cable "
                              "or adapter)")
            .arg(plural(seen.byteCount(), QStringLiteral("byte"), QStringLiteral("bytes")),
                 seen.firstBytesHex());
    case LineObservation::Kind::BadCheck:
        return QStringLiteral("%1 whose check failed, first bytes %2 (a damaged cable or a noisy line)")
            .arg(plural(seen.badChecks(), QStringLiteral("frame"), QStringLiteral("frames")),
                 seen.firstBytesHex());
    case LineObservation::Kind::Frames:
        return QStringLiteral("frames of the device but no hello (switch the device off and on)");
    case LineObservation::Kind::Hello:
        return QStringLiteral("the device's hello");
    }
    // Reached only for a kind value outside the listed cases, which gives an empty text.
    return QString();
}

QString portText(const PortListener::Port &port)
{
    using Kind = SerialPort::OpenFailure::Kind;
    QString text;
    switch (port.failure.kind) {
    case Kind::None:
        // A port that opened returns here with what it showed, so it gets no system detail suffix.
        return QStringLiteral("%1 showed %2").arg(port.name, seenText(port.seen));
    case Kind::Busy:
        text = port.failure.holderText().isEmpty()
                   ? QStringLiteral("%1 is busy: another program holds it").arg(port.name)
                   : QStringLiteral("%1 is busy: %2 has it open").arg(port.name, port.failure.holderText());
        break;
    case Kind::LeftClaimed:
        text = QStringLiteral("%1 was left claimed by a program that ended; unplug the adapter and plug "
                              "it in again")
                   .arg(port.name);
        break;
    case Kind::PermissionDenied:
        text = QStringLiteral("%1 is not permitted: join the dialout group (sudo usermod -aG dialout "
                              "$USER) and log in again")
                   .arg(port.name);
        break;
    case Kind::NotFound:
    case Kind::Other:
        text = QStringLiteral("%1 did not open").arg(port.name);
        break;
    }
    // The system's own message, when there is one, is appended to any failure text, e.g. "COM3 did
    // not open (the system says: ...)".
    if (!port.failure.detail.isEmpty())
        text += QStringLiteral(" (the system says: %1)").arg(port.failure.detail);
    return text;
}

Result run(const QString &command, ProgressPrinter &progress, int waitSeconds,
           const PortListener::PortFactory &factory)
{
    Result result;
    const auto complain = [&command](const QString &text) {
        console::printError(QStringLiteral("telmira-cli %1: %2\n").arg(command, text));
    };

    PortListener listener(factory);
    const QStringList names = PortListener::presentPortNames();
    // The wait goes in as milliseconds: 30 seconds become 30000.
    listener.start(names, waitSeconds * 1000);

    QStringList listening;
    // Ports that failed to open are reported now and left out of the listening list; when every
    // port failed, the power-cycle instruction is not printed.
    for (const PortListener::Port &port : listener.ports()) {
        if (port.failure.kind == SerialPort::OpenFailure::Kind::None)
            listening << port.name;
        else
            progress.say(QStringLiteral("%1; skipped").arg(portText(port)));
    }
    if (!listening.isEmpty())
        progress.say(QStringLiteral("switch the device off and on now; listening for its hello for up to "
                                    "%1 s on %2")
                         .arg(waitSeconds)
                         .arg(listening.join(QStringLiteral(", "))));

    QEventLoop loop;
    bool interrupted = false;
    QObject::connect(&listener, &PortListener::found, &loop, &QEventLoop::quit);
    QObject::connect(&listener, &PortListener::gaveUp, &loop, &QEventLoop::quit);
    QTimer watch;
    watch.setInterval(PortListener::TickMs);
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (console::caughtSignal() != 0) {
            interrupted = true;
            listener.stop();
            loop.quit();
            return;
        }
        // Rounds up to whole seconds so the countdown shows 1 until the last millisecond: 1500 ms
        // left shows 2, 1 ms shows 1.
        progress.countdown(int((listener.remainingMs() + 999) / 1000));
    });
    watch.start();
    if (listener.isListening())
        loop.exec();
    watch.stop();
    // The progress line is stopped before any result or error text is printed, on every path out.
    progress.stop();

    if (interrupted) {
        complain(QStringLiteral("interrupted while listening for the device"));
        // Follows the shell's count of 128 plus the signal number: SIGINT, 2, gives 130.
        result.status = 128 + console::caughtSignal();
        return result;
    }
    if (!listener.foundName().isEmpty()) {
        result.name = listener.foundName();
        // The port moves out of the listener into the result, where the caller gets it still open.
        result.port = listener.takeFound();
        progress.say(QStringLiteral("the device's hello came on %1").arg(result.name));
        return result;
    }

    // An empty port list and a list where nothing opened both give PortNotOpen; only the second
    // goes on to list each port's failure.
    if (listener.ports().isEmpty()) {
        complain(QStringLiteral("no serial port is present on this computer; check that the adapter is "
                                "plugged in"));
        result.status = exit_status::PortNotOpen;
        return result;
    }
    if (listener.openCount() == 0) {
        complain(QStringLiteral("not one serial port could be opened to listen on:"));
        result.status = exit_status::PortNotOpen;
    } else {
        complain(QStringLiteral("no hello from the device on any port within %1 s; switch the device off "
                                "and on right after starting the command. What each port showed:")
                     .arg(waitSeconds));
        result.status = exit_status::NoHello;
    }
    // One indented line per port, opened or not, under the heading printed above.
    for (const PortListener::Port &port : listener.ports())
        console::printError(QStringLiteral("  %1\n").arg(portText(port)));
    return result;
}

} // namespace device_search
