#include "signal_pipe.h"

#include <csignal>
#include <initializer_list>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};

void onSignal(int signo)
{
    const unsigned char b = static_cast<unsigned char>(signo);
    [[maybe_unused]] const auto n = ::write(g_pipe[1], &b, 1);
}

} // namespace

SignalPipe::SignalPipe()
{
    if (::pipe(g_pipe) == 0) {
        for (int fd : g_pipe)
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGUSR1})
        sigaction(signo, &sa, nullptr);
    // A tool that vanishes mid-write must not take the simulator with it.
    std::signal(SIGPIPE, SIG_IGN);
    // Put in the background after all, a read of the keyboard fails instead
    // of stopping the simulator.
    std::signal(SIGTTIN, SIG_IGN);
}

SignalPipe::~SignalPipe()
{
    for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGUSR1})
        std::signal(signo, SIG_DFL);
    for (int &fd : g_pipe) {
        ::close(fd);
        fd = -1;
    }
}

int SignalPipe::fd() const
{
    return g_pipe[0];
}

int SignalPipe::take()
{
    unsigned char b = 0;
    return ::read(g_pipe[0], &b, 1) == 1 ? b : 0;
}
