#pragma once

#include <QtGlobal>

namespace platform {

// Returns once the last byte written to the open serial port behind handle
// has left the line. Writing calls return when the system has the bytes,
// but the device's timing counts from the last byte on the line.
// Linux only: on Windows the wait would be FlushFileBuffers, which ignores
// the port's time-outs and could hold the windows' thread for as long as a
// driver likes; the Win32 port bounds each write with its write time-outs
// instead.
void waitUntilSent(qintptr handle);

} // namespace platform
