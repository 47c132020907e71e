#pragma once

#include <QList>
#include <QString>

namespace platform {

// A serial port the system knows of, with its own words for it.
struct SerialPortEntry
{
    QString name;         // "ttyUSB0", "COM3"
    QString location;     // what opens it: "/dev/ttyUSB0", "COM3"
    QString description;  // "FT232R USB UART", "USB Serial Port (COM3)"; may be empty
};

// Every serial port the system lists now. Takes a moment (on Windows the
// device manager is asked): call it when the answer is about to be shown.
QList<SerialPortEntry> listSerialPorts();

// Whether a port of this name is here now ("COM20", "/dev/ttyACM0"), listed
// or not: some drivers, and Wine, give a port a name without listing it.
bool serialPortPresent(const QString &name);

} // namespace platform
