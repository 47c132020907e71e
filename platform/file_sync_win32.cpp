#include "platform/file_sync.h"

#include <io.h>
#include <windows.h>

namespace platform {

bool syncToDisk(int handle, QString &reason)
{
    // Qt hands out a C runtime descriptor; the system wants its own handle.
    const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(handle));
    if (file == INVALID_HANDLE_VALUE) {
        reason = QStringLiteral("the file is not open");
        return false;
    }
    if (FlushFileBuffers(file))
        return true;
    reason = qt_error_string(int(GetLastError()));
    return false;
}

} // namespace platform
