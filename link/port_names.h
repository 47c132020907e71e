#pragma once

#include <QString>

// The user picks "COM1".."COM16"; this turns that choice into the name the
// system opens. On Windows the name stands as it is. Elsewhere "COMn" is the
// first that exists of: the link COMn in portLinkFolder(), /dev/ttyUSB{n-1},
// /dev/ttyS{n-1}; when none exists, the first of them, so that the open fails
// cleanly. Any other name is returned unchanged.
QString systemPortName(const QString &comName);

// $XDG_CONFIG_HOME/telmira/ports (by default ~/.config/telmira/ports): links
// named COMn placed here stand for ports the system has no COM name for, such
// as the device simulator's pseudo-terminal.
QString portLinkFolder();
