// The paths of backups as the user is told them: written the system's way,
// with backslashes on Windows, where a path with slashes looks foreign and
// cannot be pasted everywhere. Runs under Wine too.

#include "settings/backup_store.h"
#include "settings/device_image.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A fixed time, so that the backup's name, made from it down to the second, is known beforehand.
const QDateTime Now(QDate(2026, 12, 12), QTime(14, 3, 27));

// Written as the system writes paths: nothing but its own separator.
bool native(const QString &text)
{
    // Where the separator is a slash every text passes; elsewhere one slash anywhere fails it.
    return QDir::separator() == QLatin1Char('/') || !text.contains(QLatin1Char('/'));
}

} // namespace

class BackupPathsTest : public QObject
{
    Q_OBJECT

private slots:
    void savedBackup();
    void backupLaterThanTheClock();
    void oldBackupRemoved();
    void folderThatCannotBeMade();
};

void BackupPathsTest::savedBackup()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The backups subfolder does not exist yet, so save has to create it before writing.
    const BackupStore::Result result = BackupStore(dir.filePath(QStringLiteral("backups"))).save(DeviceImage(), Now);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QVERIFY2(native(result.path), qPrintable(result.path));
    QCOMPARE(result.path, QDir::toNativeSeparators(dir.filePath(QStringLiteral("backups/2026-12-12_14-03-27.sbn"))));
    QVERIFY(QFile::exists(result.path));
}

void BackupPathsTest::backupLaterThanTheClock()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    BackupStore store(dir.path());
    // A backup three days ahead of Now, so the save at Now finds a name later than its clock.
    QVERIFY(store.save(DeviceImage(), Now.addDays(3)).ok());
    const BackupStore::Result result = store.save(DeviceImage(), Now);
    QVERIFY(!result.laterThanClock.isEmpty());
    QVERIFY2(native(result.laterThanClock), qPrintable(result.laterThanClock));
    for (const QString &line : result.warnings())
        QVERIFY2(native(line), qPrintable(line));
}

void BackupPathsTest::oldBackupRemoved()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    BackupStore store(dir.path());
    // KeepNewest + 1 backups, each about 2 × KeepDays old. With the new one they exceed the kept
    // count, and all are past the age limit, so at least one must go.
    for (int i = 0; i <= BackupStore::KeepNewest; ++i)
        QVERIFY(store.save(DeviceImage(), Now.addDays(-2 * BackupStore::KeepDays + i)).ok());
    const BackupStore::Result result = store.save(DeviceImage(), Now);
    QVERIFY(!result.removed.isEmpty());
    for (const QString &removed : result.removed) {
        QVERIFY2(native(removed), qPrintable(removed));
        QVERIFY(!QFile::exists(removed));
    }
}

void BackupPathsTest::folderThatCannotBeMade()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A regular file where a folder is wanted, so a folder cannot be made beneath it.
    const QString file = dir.filePath(QStringLiteral("a file"));
    QFile made(file);
    QVERIFY(made.open(QIODevice::WriteOnly));
    made.close();
    const BackupStore::Result result = BackupStore(file + QStringLiteral("/backups")).save(DeviceImage(), Now);
    QVERIFY(!result.ok());
    // The error names the folder in native form, even though it was given with a slash.
    QVERIFY2(result.error.contains(QDir::toNativeSeparators(file + QStringLiteral("/backups"))),
             qPrintable(result.error));
    QVERIFY2(native(result.error), qPrintable(result.error));
}

QTEST_GUILESS_MAIN(BackupPathsTest)
#include "backup_paths_test.moc"
