#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class DeviceImage;
class QFileDevice;

// A copy of every image read from a device, as an ordinary template file
// named by the date and time of the read ("2026-12-12_14-03-27.sbn"), in
// the user's data folder. A backup is never overwritten: a second read in
// the same second gets "_2", "_3", ... before the extension, which sorts
// after the first. A backup's bytes are on the disk before it gets its name.
//
// When a new backup is saved, backups older than a year are removed, but
// never the newest KeepNewest of them (newest by the time in their names,
// whatever the dates say), and none at all while the clock is earlier than
// the newest backup's name: a clock set wrong must not empty the folder. No
// other file in the folder is ever touched.
class BackupStore
{
public:
    // The folder defaults to defaultFolder().
    explicit BackupStore(QString folder = QString());

    // <AppDataLocation>/backups, on Linux ~/.local/share/telmira/backups.
    static QString defaultFolder();
    QString folder() const { return m_folder; }

    static constexpr int KeepDays = 365;
    static constexpr int KeepNewest = 50;

    // Paths in a result, and in its texts, are written as the system writes
    // them (with backslashes on Windows).
    struct Result
    {
        QString path;       // the backup written; empty when it failed
        QString error;      // why it failed, one sentence
        QStringList removed;  // old backups removed
        QStringList notRemoved;  // old backups that could not be removed
        // The newest backup when its name is later than the clock, which
        // then removed nothing; empty otherwise.
        QString laterThanClock;
        // How many backups are named later than the clock, and the clock.
        int laterThanClockCount = 0;
        QDateTime clock;

        bool ok() const { return error.isEmpty(); }
        // laterThanClock in a sentence for the user; empty when it is.
        QString clockWarning() const;
        // What the user is always told of this save, one sentence each: a
        // backup not made, every old backup removed or left, a clock behind.
        QStringList warnings() const;
    };
    Result save(const DeviceImage &image, const QDateTime &now = QDateTime::currentDateTime());

    // The time a backup name stands for; invalid for any other name.
    static QDateTime timeOfName(const QString &fileName);

    // Puts the written file's bytes on the disk before the file is named;
    // returns false with the reason when it cannot. The system's own sync
    // unless replaced (tests watch it, or make it fail).
    using SyncToDisk = std::function<bool(QFileDevice &file, QString &reason)>;
    void setSyncToDisk(SyncToDisk sync) { m_sync = std::move(sync); }

private:
    void prune(const QDateTime &now, Result &result) const;

    QString m_folder;
    SyncToDisk m_sync;
};
