/*
 * Looks through lock folders for a UUCP-style lock on a serial device and reports the running
 * process it names. lockNames gives the file names a lock may have for one device path,
 * pidOfClassicLock reads a process id out of a file's bytes, and liveHolder tries every folder,
 * then every path, then every name, returning the first lock whose process still runs.
 */
#include "link/port_lock_files.h"

#include "platform/process_alive.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Far more than the eleven bytes of the classic form: anything longer is
// not one.
constexpr qint64 MaxLockBytes = 64;

} // namespace

PortLockFiles::PortLockFiles(QStringList folders) : m_folders(std::move(folders)) {}

QStringList PortLockFiles::defaultFolders()
{
    return {QStringLiteral("/var/lock"), QStringLiteral("/run/lock"), QStringLiteral("/var/lock/lockdev"),
            QStringLiteral("/var/spool/locks"), QStringLiteral("/var/spool/uucp"), QStringLiteral("/etc/locks")};
}

QStringList PortLockFiles::lockNames(const QString &devicePath)
{
    QStringList names;
    // For "/dev/serial/by-id/usb-x" this gives "LCK..usb-x" and then "LCK..serial_by-id_usb-x";
    // for "/dev/ttyUSB0" both forms are "LCK..ttyUSB0", so it is listed once.
    const QString fileName = QFileInfo(devicePath).fileName();
    if (!fileName.isEmpty())
        names.append(QStringLiteral("LCK..") + fileName);
    const QString dev = QStringLiteral("/dev/");
    if (devicePath.startsWith(dev)) {
        QString below = devicePath.mid(dev.size());
        below.replace(QLatin1Char('/'), QLatin1Char('_'));
        const QString name = QStringLiteral("LCK..") + below;
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

qint64 PortLockFiles::pidOfClassicLock(const QByteArray &bytes)
{
    // Anything over MaxLockBytes is not the classic form, and 0 means no holder.
    if (bytes.size() > MaxLockBytes)
        return 0;
    // One line: blanks, the id, blanks, a newline or none.
    static const QRegularExpression form(QStringLiteral("^ *([0-9]{1,18}) *\\n?$"));
    // Up to 18 digits keeps toLongLong within qint64; for example "      1234\n" gives 1234, and
    // an id of zero counts as no holder.
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(bytes));
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

PortLockFiles::Holder PortLockFiles::liveHolder(const QStringList &devicePaths) const
{
    for (const QString &folder : m_folders) {
        for (const QString &device : devicePaths) {
            for (const QString &name : lockNames(device)) {
                QFile lock(folder + QLatin1Char('/') + name);
                if (!lock.open(QIODevice::ReadOnly))
                    continue;
                // One byte past the cap is read so that an overlong file is seen as too long and
                // refused.
                const qint64 pid = pidOfClassicLock(lock.read(MaxLockBytes + 1));
                // A lock whose process has ended is passed over and the search goes on.
                if (pid > 0 && platform::processIsRunning(pid))
                    return {pid, lock.fileName()};
            }
        }
    }
    // A default Holder has pid 0, so found() is false.
    return {};
}

QString PortLockFiles::describe(const Holder &holder)
{
    return QStringLiteral("the lock file %1 names process %2, which is running").arg(holder.file).arg(holder.pid);
}
