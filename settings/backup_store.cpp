#include "settings/backup_store.h"

#include "settings/device_image.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

const QString NameFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");
const QString Extension = QStringLiteral(".sbn");
// More reads than this in one second are not a device being read.
constexpr int MaxPerSecond = 1000;

QString candidateName(const QString &stem, int n)
{
    return n == 1 ? stem + Extension : QStringLiteral("%1_%2%3").arg(stem).arg(n).arg(Extension);
}

} // namespace

BackupStore::BackupStore(QString folder)
    : m_folder(folder.isEmpty() ? defaultFolder() : std::move(folder))
{
}

QString BackupStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
           + QStringLiteral("/backups");
}

QDateTime BackupStore::timeOfName(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2})(_[1-9][0-9]*)?\\.sbn$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return {};
    return QDateTime::fromString(match.captured(1), NameFormat);
}

BackupStore::Result BackupStore::save(const DeviceImage &image, const QDateTime &now)
{
    Result result;
    if (!QDir().mkpath(m_folder)) {
        result.error = QStringLiteral("cannot create the backup folder %1").arg(m_folder);
        return result;
    }

    // Written under a temporary name in the same folder, so that a backup
    // name only ever stands for a complete file.
    QTemporaryFile temporary(m_folder + QStringLiteral("/.incoming-XXXXXX"));
    const auto size = qint64(DeviceImage::size());
    if (!temporary.open()
        || temporary.write(reinterpret_cast<const char *>(image.data()), size) != size
        || !temporary.flush()) {
        result.error = QStringLiteral("cannot write a backup in %1: %2")
                           .arg(m_folder, temporary.errorString());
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
            result.path = target;
        } else if (!QFileInfo::exists(target)) {
            result.error = QStringLiteral("cannot name the backup %1: %2")
                               .arg(target, temporary.errorString());
            return result;
        }
    }
    if (result.path.isEmpty()) {
        result.error = QStringLiteral("too many backups named %1 already").arg(stem);
        return result;
    }

    const QDateTime oldest = now.addDays(-KeepDays);
    const QDir dir(m_folder);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files, QDir::Name)) {
        const QDateTime made = timeOfName(entry.fileName());
        if (!made.isValid() || made >= oldest)
            continue;
        if (QFile::remove(entry.absoluteFilePath()))
            result.removed.append(entry.absoluteFilePath());
        else
            result.notRemoved.append(entry.absoluteFilePath());
    }
    return result;
}
