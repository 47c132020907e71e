#pragma once

#include <QString>

// Memory and open files of this process, for tests that run long and must
// not grow. Read from /proc on Linux; elsewhere every figure is -1 and
// available() is false, and such a test skips its bounds.
struct ProcessUsage
{
    qint64 residentKiB = -1;   // VmRSS
    qint64 peakKiB = -1;       // VmHWM, the highest VmRSS so far
    int openFiles = -1;        // entries of /proc/self/fd

    bool available() const { return residentKiB >= 0 && openFiles >= 0; }
    QString describe() const;

    static ProcessUsage now();
};
