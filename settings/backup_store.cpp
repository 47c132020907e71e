#include "settings/backup_store.h"

#include "platform/file_sync.h"
#include "settings/device_image.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>

namespace {

const QString NameFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");
const QString Extension = QStringLiteral(".sbn");
// More reads than this in one second are not a device being read.
constexpr int MaxPerSecond = 1000;

QString candidateName(const QString &stem, int n)
{
    return n == 1 ? stem + Extension : QStringLiteral("%1_%2%3").arg(stem).arg(n).arg(Extension);
}

// A backup's name: its time, and which of the backups of that second it is
// (1 for the first, 2 for "_2", ...).
struct BackupName
{
    QDateTime made;
    int n = 0;
    QString path;
};

// Paths as the user writes them on this system (backslashes on Windows):
// they are told to the user, who may type them back.
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

BackupName parseName(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2})(?:_([1-9][0-9]*))?\\.sbn$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return {};
    BackupName name;
    name.made = QDateTime::fromString(match.captured(1), NameFormat);
    name.n = match.hasCaptured(2) ? match.captured(2).toInt() : 1;
    return name;
}

} // namespace

BackupStore::BackupStore(QString folder)
    : m_folder(folder.isEmpty() ? defaultFolder() : std::move(folder)),
      m_sync([](QFileDevice &file, QString &reason) { return platform::syncToDisk(file.handle(), reason); })
{
}

QString BackupStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
           + QStringLiteral("/backups");
}

QString BackupStore::Result::clockWarning() const
{
    if (laterThanClock.isEmpty())
        return QString();
    // Either the clock is behind now or it ran ahead when those backups were
    // made; only the user can tell which, and either is mended in a moment.
    const QString clockText = clock.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    if (laterThanClockCount <= 1)
        return QStringLiteral("old backups are kept: the backup %1 is named after a time later than the "
                              "computer's clock (%2). If the clock is right, that backup was made while it "
                              "ran ahead: remove it, or rename it to the time it was made, and old backups "
                              "are removed again; if the clock is wrong, set it right")
            .arg(laterThanClock, clockText);
    return QStringLiteral("old backups are kept: %1 backups are named after a time later than the "
                          "computer's clock (%2), the newest %3. If the clock is right, they were made while "
                          "it ran ahead: remove them, or rename them to the times they were made, and old "
                          "backups are removed again; if the clock is wrong, set it right")
        .arg(laterThanClockCount)
        .arg(clockText, laterThanClock);
}

QStringList BackupStore::Result::warnings() const
{
    QStringList lines;
    if (!ok())
        lines << QStringLiteral("no backup of this read: %1").arg(error);
    for (const QString &old : removed)
        lines << QStringLiteral("removed the old backup %1").arg(old);
    for (const QString &old : notRemoved)
        lines << QStringLiteral("cannot remove the old backup %1").arg(old);
    if (!laterThanClock.isEmpty())
        lines << clockWarning();
    return lines;
}

QDateTime BackupStore::timeOfName(const QString &fileName)
{
    return parseName(fileName).made;
}

BackupStore::Result BackupStore::save(const DeviceImage &image, const QDateTime &now)
{
    Result result;
    if (!QDir().mkpath(m_folder)) {
        result.error = QStringLiteral("cannot create the backup folder %1").arg(shown(m_folder));
        return result;
    }

    // Written under a temporary name in the same folder, and on the disk
    // before it is named, so that a backup name only ever stands for a
    // complete file, power cuts included.
    QTemporaryFile temporary(m_folder + QStringLiteral("/.incoming-XXXXXX"));
    const auto size = qint64(DeviceImage::size());
    if (!temporary.open()
        || temporary.write(reinterpret_cast<const char *>(image.data()), size) != size
        || !temporary.flush()) {
        result.error = QStringLiteral("cannot write a backup in %1: %2")
                           .arg(shown(m_folder), temporary.errorString());
        return result;
    }
    QString reason;
    if (!m_sync(temporary, reason)) {
        result.error = QStringLiteral("cannot write a backup in %1: the system did not put it on the "
                                      "disk (%2)")
                           .arg(shown(m_folder), reason);
        return result;
    }

    // A rename never replaces an existing file, so two reads in one second,
    // even by two programs, each keep their own backup.
    const QString stem = now.toString(NameFormat);
    for (int n = 1; n <= MaxPerSecond && result.path.isEmpty(); ++n) {
        const QString target = m_folder + QLatin1Char('/') + candidateName(stem, n);
        if (QFileInfo::exists(target))
            continue;
        if (temporary.rename(target)) {
            temporary.setAutoRemove(false);
            result.path = shown(target);
        } else if (!QFileInfo::exists(target)) {
            result.error = QStringLiteral("cannot name the backup %1: %2")
                               .arg(shown(target), temporary.errorString());
            return result;
        }
    }
    if (result.path.isEmpty()) {
        result.error = QStringLiteral("too many backups named %1 already").arg(stem);
        return result;
    }

    prune(now, result);
    return result;
}

void BackupStore::prune(const QDateTime &now, Result &result) const
{
    QList<BackupName> backups;
    for (const QFileInfo &entry : QDir(m_folder).entryInfoList(QDir::Files)) {
        BackupName name = parseName(entry.fileName());
        if (!name.made.isValid())
            continue;
        name.path = shown(entry.absoluteFilePath());
        backups.append(name);
    }
    // Newest first, by the only time a backup records: its name.
    std::sort(backups.begin(), backups.end(), [](const BackupName &a, const BackupName &b) {
        return a.made != b.made ? a.made > b.made : a.n > b.n;
    });

    // A clock behind the newest backup is wrong now or was wrong then; either
    // way the dates cannot say which backups are old.
    for (const BackupName &backup : std::as_const(backups)) {
        // The backup just saved is named after the clock: here the list
        // reaches the present.
        if (backup.made <= now)
            break;
        if (result.laterThanClock.isEmpty())
            result.laterThanClock = backup.path;
        ++result.laterThanClockCount;
    }
    if (!result.laterThanClock.isEmpty()) {
        result.clock = now;
        return;
    }

    // Oldest first, as they are reported.
    const QDateTime oldest = now.addDays(-KeepDays);
    for (qsizetype i = backups.size() - 1; i >= KeepNewest; --i) {
        const BackupName &backup = backups.at(i);
        if (backup.made >= oldest || backup.path == result.path)
            continue;
        if (QFile::remove(backup.path))
            result.removed.append(backup.path);
        else
            result.notRemoved.append(backup.path);
    }
}
