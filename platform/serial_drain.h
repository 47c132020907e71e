#pragma once

#include <QtGlobal>

namespace platform {

// Returns once the last byte written to the open serial port behind handle
// has left the line. Writing calls return when the system has the bytes,
// but the device's timing counts from the last byte on the line.
void waitUntilSent(qintptr handle);

} // namespace platform
