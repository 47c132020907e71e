#include "platform/console_text.h"

namespace platform {

// A terminal here takes bytes, UTF-8 in any current system.
bool isConsoleWindow(std::FILE *)
{
    return false;
}

long writeConsoleWide(std::FILE *, const char16_t *, long)
{
    return -1;
}

} // namespace platform
