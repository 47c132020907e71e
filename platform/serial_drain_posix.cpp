/*
 * Blocks in tcdrain until the terminal's output queue has been transmitted.
 */
#include "platform/serial_drain.h"

#include <termios.h>

namespace platform {

void waitUntilSent(qintptr handle)
{
    tcdrain(int(handle));
}

} // namespace platform
