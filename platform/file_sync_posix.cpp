/*
 * Flushes a file descriptor to the disk with fsync, retrying whenever a signal interrupts the
 * call.
 */
#include "platform/file_sync.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace platform {

bool syncToDisk(int handle, QString &reason)
{
    int result;
    do {
        result = fsync(handle);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return true;
    // errno still holds fsync's failure at this point.
    reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace platform
