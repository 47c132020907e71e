#include "platform/terminal.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>

namespace platform {

namespace {

UINT consoleCodePage = 0;

extern "C" void restoreConsoleCodePage()
{
    if (consoleCodePage != 0)
        SetConsoleOutputCP(consoleCodePage);
}

} // namespace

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

int standardErrorColumns()
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info))
        return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

void setBinaryMode(std::FILE *stream)
{
    _setmode(_fileno(stream), _O_BINARY);
}

void useUtf8Console()
{
    // The console's code page is the console's, not the program's: the one
    // it had is given back at exit, for whatever runs in it next.
    const UINT current = GetConsoleOutputCP();
    if (current == 0 || current == CP_UTF8 || consoleCodePage != 0)
        return;
    consoleCodePage = current;
    SetConsoleOutputCP(CP_UTF8);
    std::atexit(restoreConsoleCodePage);
}

int hangUpSignal()
{
    // A console closed ends its programs in another way.
    return 0;
}

void writesToAClosedPipeFail()
{
    // Writes into a closed pipe already fail here.
}

} // namespace platform
