#pragma once

#include <QString>

namespace platform {

// Returns once the bytes written to the open file behind handle (as
// QFileDevice::handle() gives it) are on the disk, not just with the system:
// a file renamed into place before that can, after a power cut, stand under
// its new name with nothing in it. False, with the system's reason, when the
// system cannot promise it.
bool syncToDisk(int handle, QString &reason);

} // namespace platform
