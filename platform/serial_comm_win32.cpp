/*
 * Forwards each Win32 serial-port call unchanged to the system. Callers reach the calls through
 * one shared object, so a test can hand the port adapter a subclass in its place.
 */
#include "platform/serial_comm_win32.h"

Win32Comm &Win32Comm::system()
{
    // A function-local static, made on first use; every caller of system() shares this one object.
    static Win32Comm calls;
    return calls;
}

HANDLE Win32Comm::createFile(const wchar_t *path)
{
    // No sharing: the port is the tool's alone while it is open. Synchronous:
    // every call returns when it is done, bounded by the port's time-outs.
    return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

BOOL Win32Comm::closeHandle(HANDLE handle)
{
    return CloseHandle(handle);
}

BOOL Win32Comm::setupComm(HANDLE handle, DWORD inQueue, DWORD outQueue)
{
    return SetupComm(handle, inQueue, outQueue);
}

BOOL Win32Comm::getCommState(HANDLE handle, DCB *dcb)
{
    return GetCommState(handle, dcb);
}

BOOL Win32Comm::setCommState(HANDLE handle, DCB *dcb)
{
    return SetCommState(handle, dcb);
}

BOOL Win32Comm::setCommTimeouts(HANDLE handle, COMMTIMEOUTS *timeouts)
{
    return SetCommTimeouts(handle, timeouts);
}

BOOL Win32Comm::purgeComm(HANDLE handle, DWORD flags)
{
    return PurgeComm(handle, flags);
}

BOOL Win32Comm::clearCommError(HANDLE handle, DWORD *errors, COMSTAT *status)
{
    return ClearCommError(handle, errors, status);
}

// No OVERLAPPED record, as the handle is synchronous; got may come back smaller than count.
BOOL Win32Comm::readFile(HANDLE handle, void *buffer, DWORD count, DWORD *got)
{
    return ReadFile(handle, buffer, count, got, nullptr);
}

BOOL Win32Comm::writeFile(HANDLE handle, const void *buffer, DWORD count, DWORD *written)
{
    return WriteFile(handle, buffer, count, written, nullptr);
}

void Win32Comm::sleep(DWORD milliseconds)
{
    Sleep(milliseconds);
}

// Milliseconds since the system started, in 64 bits, so it does not wrap as GetTickCount's 32 bits
// do after about 49 days.
ULONGLONG Win32Comm::tickCount()
{
    return GetTickCount64();
}
