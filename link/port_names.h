#pragma once

#include <QString>
#include <QStringList>

// The user picks "COM1".."COM16"; this turns that choice into the name the
// system opens. On Windows the name stands as it is. Elsewhere "COMn" is the
// first that exists of portCandidates(): the link COMn in portLinkFolder(),
// /dev/ttyUSB{n-1}, /dev/ttyS{n-1}; when none exists, the first of them, so
// that the open fails cleanly. Any other name is returned unchanged.
QString systemPortName(const QString &comName);

// Where "COMn" is looked for, in that order; just the name itself on Windows
// and for a name that is no COM name.
QStringList portCandidates(const QString &comName);

// $XDG_CONFIG_HOME/telmira/ports (by default ~/.config/telmira/ports): links
// named COMn placed here stand for ports the system has no COM name for, such
// as the device simulator's pseudo-terminal.
QString portLinkFolder();

// Every port present on this computer that none of COM1..COM16 reaches, by
// the name that opens it, in the order the port box lists them after the
// sixteen. Lists the system's ports: call it when the answer is needed.
QStringList extraPortNames();

// For each name, in words, what it opens on this machine: the device with
// the system's description of it ("/dev/ttyUSB0 - FT232R USB UART"), or that
// nothing is there. Lists the system's serial ports once for all the names,
// which takes a moment: call it when the answer is about to be shown.
QStringList describePorts(const QStringList &comNames);
