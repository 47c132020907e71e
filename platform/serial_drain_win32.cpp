#include "platform/serial_drain.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace platform {

void waitUntilSent(qintptr handle)
{
    // On a serial port this returns once the transmit queue is empty.
    FlushFileBuffers(reinterpret_cast<HANDLE>(handle));
}

} // namespace platform
