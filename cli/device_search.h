#pragma once

#include "link/line_observation.h"
#include "link/port_listener.h"
#include "link/serial_port.h"

#include <QString>

#include <memory>

class ProgressPrinter;

// The search for the device by its hello that find and --port auto share:
// every present port listened to at once, nothing sent.
namespace device_search {

// find's wait when none is given, and --port auto's.
inline constexpr int DefaultWaitSeconds = 30;

struct Result
{
    // Open on the port the hello came on; null when none came.
    std::unique_ptr<SerialPort> port;
    QString name;
    // 0 found; otherwise the exit status, the reason already told.
    int status = 0;
};

// Listens for up to waitSeconds, telling the user on standard error what
// to do and, when nothing is heard, what each port showed.
Result run(const QString &command, ProgressPrinter &progress, int waitSeconds,
           const PortListener::PortFactory &factory = {});

// What a port that gave no hello showed, after "showed": "nothing at all
// (check ...)".
QString seenText(const LineObservation &seen);
// One port of a search that heard nothing: what it showed, or why it was
// not listened to.
QString portText(const PortListener::Port &port);

} // namespace device_search
