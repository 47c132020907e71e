#pragma once

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// The Win32 serial-port calls the port adapter makes, each one a virtual that
// forwards to the system. A test stands in for a driver that Wine cannot
// imitate: one that refuses a line setting, fails half-way through a write or
// never reports its transmit queue empty. A call that fails sets the thread's
// last error, as the system's own calls do.
class Win32Comm
{
public:
    virtual ~Win32Comm() = default;

    // The system's own calls.
    static Win32Comm &system();

    virtual HANDLE createFile(const wchar_t *path);
    virtual BOOL closeHandle(HANDLE handle);
    virtual BOOL setupComm(HANDLE handle, DWORD inQueue, DWORD outQueue);
    virtual BOOL getCommState(HANDLE handle, DCB *dcb);
    virtual BOOL setCommState(HANDLE handle, DCB *dcb);
    virtual BOOL setCommTimeouts(HANDLE handle, COMMTIMEOUTS *timeouts);
    virtual BOOL purgeComm(HANDLE handle, DWORD flags);
    virtual BOOL clearCommError(HANDLE handle, DWORD *errors, COMSTAT *status);
    virtual BOOL readFile(HANDLE handle, void *buffer, DWORD count, DWORD *got);
    virtual BOOL writeFile(HANDLE handle, const void *buffer, DWORD count, DWORD *written);
    virtual void sleep(DWORD milliseconds);
    virtual ULONGLONG tickCount();
};
