#pragma once

// Turns SIGINT, SIGTERM, SIGHUP and SIGUSR1 into bytes on a pipe, so that the
// simulator's poll() loop notices them without a race.
class SignalPipe
{
public:
    SignalPipe();
    ~SignalPipe();
    SignalPipe(const SignalPipe &) = delete;
    SignalPipe &operator=(const SignalPipe &) = delete;

    int fd() const;
    // The next signal that arrived, or 0.
    int take();
};
