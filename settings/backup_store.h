#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class DeviceImage;

// A copy of every image read from a device, as an ordinary template file
// named by the date and time of the read ("2026-12-12_14-03-27.sbn"), in
// the user's data folder. A backup is never overwritten: a second read in
// the same second gets "_2", "_3", ... before the extension, which sorts
// after the first. Backups older than a year are removed when a new one is
// saved; no other file in the folder is ever touched.
class BackupStore
{
public:
    // The folder defaults to defaultFolder().
    explicit BackupStore(QString folder = QString());

    // <AppDataLocation>/backups, on Linux ~/.local/share/telmira/backups.
    static QString defaultFolder();
    QString folder() const { return m_folder; }

    static constexpr int KeepDays = 365;

    struct Result
    {
        QString path;       // the backup written; empty when it failed
        QString error;      // why it failed, one sentence
        QStringList removed;  // old backups removed
        QStringList notRemoved;  // old backups that could not be removed

        bool ok() const { return error.isEmpty(); }
    };
    Result save(const DeviceImage &image, const QDateTime &now = QDateTime::currentDateTime());

    // The time a backup name stands for; invalid for any other name.
    static QDateTime timeOfName(const QString &fileName);

private:
    QString m_folder;
};
