#pragma once

#include <QtGlobal>

namespace platform {

// Whether a process with this id runs on this computer now. A process of
// another user counts too: the system says it is there, only not ours to
// signal.
bool processIsRunning(qint64 pid);

} // namespace platform
