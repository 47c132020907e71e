#include "support/process_usage.h"

#include <QDir>
#include <QFile>

namespace {

// "VmRSS:     12345 kB" -> 12345
qint64 statusField(const QByteArray &status, const QByteArray &name)
{
    for (const QByteArray &line : status.split('\n')) {
        if (!line.startsWith(name + ':'))
            continue;
        bool ok = false;
        const qint64 kib = line.mid(name.size() + 1).simplified().split(' ').value(0).toLongLong(&ok);
        return ok ? kib : -1;
    }
    return -1;
}

} // namespace

ProcessUsage ProcessUsage::now()
{
    ProcessUsage usage;
#ifdef Q_OS_LINUX
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            const QByteArray text = status.readAll();
            usage.residentKiB = statusField(text, "VmRSS");
            usage.peakKiB = statusField(text, "VmHWM");
        }
    }   // closed before the descriptors are counted
    const QDir fds(QStringLiteral("/proc/self/fd"));
    if (fds.exists()) {
        // Listing the folder opens one more descriptor for a moment; it is
        // among the entries, so it is taken off again.
        usage.openFiles = int(fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size()) - 1;
    }
#endif
    return usage;
}

QString ProcessUsage::describe() const
{
    if (!available())
        return QStringLiteral("(not measured on this system)");
    return QStringLiteral("resident %1 KiB, peak %2 KiB, %3 open files")
        .arg(residentKiB)
        .arg(peakKiB)
        .arg(openFiles);
}
