#include "platform/terminal.h"

#include <unistd.h>

namespace platform {

bool standardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) != 0;
}

void useUtf8Console()
{
}

} // namespace platform
