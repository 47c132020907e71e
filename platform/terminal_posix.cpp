#include "platform/terminal.h"

#include <unistd.h>

namespace platform {

bool standardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) != 0;
}

bool standardOutputIsTerminal()
{
    return isatty(STDOUT_FILENO) != 0;
}

bool standardInputIsTerminal()
{
    return isatty(STDIN_FILENO) != 0;
}

void setBinaryMode(std::FILE *)
{
    // Streams carry bytes as they are.
}

void useUtf8Console()
{
}

} // namespace platform
