#include "platform/process_alive.h"

#include <cerrno>
#include <csignal>
#include <sys/types.h>

namespace platform {

bool processIsRunning(qint64 pid)
{
    // 0 and negative ids name process groups to kill(), never one process.
    if (pid <= 0 || pid != qint64(pid_t(pid)))
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace platform
