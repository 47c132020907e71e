#include "platform/terminal.h"

#include <fcntl.h>
#include <io.h>

namespace platform {

bool standardErrorIsTerminal()
{
    return _isatty(_fileno(stderr)) != 0;
}

bool standardOutputIsTerminal()
{
    return _isatty(_fileno(stdout)) != 0;
}

bool standardInputIsTerminal()
{
    return _isatty(_fileno(stdin)) != 0;
}

void setBinaryMode(std::FILE *stream)
{
    _setmode(_fileno(stream), _O_BINARY);
}

} // namespace platform
