#pragma once

#include "link/serial_port.h"

#include <QString>

// One sentence, in English, saying why portName did not open and what the
// user can do about it, for standard error. The windows keep their own box.
QString openFailureText(const QString &portName, const SerialPort::OpenFailure &failure);
