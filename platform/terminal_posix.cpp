/*
 * Answers the terminal questions on POSIX from isatty and the window-size ioctl. Binary mode and
 * the console code page need nothing here.
 */
#include "platform/terminal.h"

#include <csignal>
#include <sys/ioctl.h>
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

int standardErrorColumns()
{
    winsize size{};
    // 0 when standard error is no terminal, as the ioctl then fails.
    return ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? int(size.ws_col) : 0;
}

void setBinaryMode(std::FILE *)
{
    // Streams carry bytes as they are.
}

void useUtf8Console()
{
}

int hangUpSignal()
{
    return SIGHUP;
}

void writesToAClosedPipeFail()
{
    // With SIGPIPE ignored, such a write fails with EPIPE and the program goes on.
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace platform
