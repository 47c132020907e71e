#pragma once

#include <QString>
#include <QStringList>

// The user picks "COM1".."COM16"; this turns that choice into the name the
// system opens. On Windows the name stands as it is. Elsewhere "COMn" is the
// first that exists of portCandidates(): the link COMn in portLinkFolder(),
// /dev/ttyUSB{n-1}, /dev/ttyS{n-1}; when none exists, the first of them, so
// that the open fails cleanly. Above COM16 only the link is looked for. A
// plain name ("modem") is the link of that name when there is one, and is
// otherwise returned unchanged, as is a device's path.
QString systemPortName(const QString &comName);

// Where a name is looked for, in that order; just the name itself on
// Windows and for a device's path.
QStringList portCandidates(const QString &comName);

// $XDG_CONFIG_HOME/telmira/ports (by default ~/.config/telmira/ports): links
// named COMn placed here stand for ports the system has no COM name for, such
// as the device simulator's pseudo-terminal. Links of other names are ports
// of those names.
QString portLinkFolder();

// "COMn" for a COM name in any case ("com7", "Com07"); empty for any other
// name, "COM0" and "COM 7" among them.
QString canonicalComName(const QString &name);

// A name that begins as a COM name and is none ("COM 7", "COM7x", "COM",
// "COM0"), and that no link in portLinkFolder() bears: a mistyped name, not
// a device's path.
bool isMistypedComName(const QString &name);

// Every port present on this computer that none of COM1..COM16 reaches, by
// the name that opens it, in the order the port box lists them after the
// sixteen. Lists the system's ports: call it when the answer is needed.
QStringList extraPortNames();

// extraPortNames() for the given listing of the system's ports (where each
// opens: "/dev/ttyACM0", "COM20"). On Windows the COM names above 16, by
// number. Elsewhere the links in portLinkFolder() not named COM1..COM16
// whose device is there, then the listed devices that neither COM1..COM16
// nor such a link reaches, by path.
QStringList extraPortNamesAmong(const QStringList &systemPorts);

// The name under which a port the user typed opens, when that port is here
// now: "com20" gives "COM20"; a device's path or a link's name comes back as
// it is. Empty when nothing of that name is here.
QString presentPortName(const QString &typed);

// For each name, in words, what it opens on this machine: the device with
// the system's description of it ("/dev/ttyUSB0 - FT232R USB UART"), or that
// nothing is there. Lists the system's serial ports once for all the names,
// which takes a moment: call it when the answer is about to be shown.
QStringList describePorts(const QStringList &comNames);
