#include "platform/console_text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <io.h>

namespace platform {

namespace {

HANDLE handleOf(std::FILE *stream)
{
    const int descriptor = _fileno(stream);
    return descriptor < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

} // namespace

bool isConsoleWindow(std::FILE *stream)
{
    // Only a console answers GetConsoleMode; _isatty would also say yes for
    // the NUL device, which takes bytes.
    const HANDLE handle = handleOf(stream);
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

long writeConsoleWide(std::FILE *stream, const char16_t *text, long count)
{
    const HANDLE handle = handleOf(stream);
    DWORD written = 0;
    if (handle == INVALID_HANDLE_VALUE
        || !WriteConsoleW(handle, reinterpret_cast<const wchar_t *>(text), DWORD(count), &written, nullptr))
        return -1;
    return long(written);
}

} // namespace platform
