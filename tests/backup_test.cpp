// Backups of every complete read: names, never overwriting, removing only
// old backups, and the main window keeping one without its read noticing.

#include "app/progress_window.h"
#include "editors/parameters_window.h"
#include "link/frames.h"
#include "platform/file_sync.h"
#include "settings/backup_store.h"
#include "settings/device_image.h"
#include "support/app_fixture.h"
#include "support/fake_serial_port.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// The progress window's label once a read has completed.
const QString ReadDone = QStringLiteral("Ustawienia zostały pobrane");
const QDateTime Now(QDate(2026, 12, 12), QTime(14, 3, 27));

// Byte i is (i × 13 + seed) mod 256. Seed 1 gives 1, 14, 27, …, so images of different seeds
// differ and a shifted or swapped block shows as a mismatch.
DeviceImage patterned(int seed)
{
    DeviceImage image;
    for (std::size_t i = 0; i < DeviceImage::size(); ++i)
        image.set(i, std::uint8_t((i * 13 + std::size_t(seed)) & 0xFF));
    return image;
}

QByteArray bytesOf(const DeviceImage &image)
{
    // A copy of all DeviceImage::size() bytes, to compare with files and with other images.
    return QByteArray(reinterpret_cast<const char *>(image.data()), qsizetype(image.size()));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // Empty when the file cannot be opened, so a missing file never equals a non-empty
    // expectation.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList filesIn(const QString &folder)
{
    // Hidden files are included so that a leftover temporary file would show. Entries are sorted
    // by name, which for backup names is the order of their times.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString backupName(const QDateTime &made)
{
    // The name the store gives a backup, down to the second, e.g. a read at 14:03:27 ends in
    // _14-03-27.sbn.
    return made.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + QStringLiteral(".sbn");
}

// Backups made `count` times, `step` seconds apart, the newest at `newest`.
QStringList backupNames(const QDateTime &newest, int count, qint64 step)
{
    QStringList names;
    // Newest first: entry i lies i × step seconds before newest.
    for (int i = 0; i < count; ++i)
        names.append(backupName(newest.addSecs(-step * i)));
    return names;
}

bool makeFiles(const QString &folder, const QStringList &names)
{
    if (!QDir().mkpath(folder))
        return false;
    // std::all_of stops at the first file that cannot be written.
    return std::all_of(names.cbegin(), names.cend(), [&folder](const QString &name) {
        return writeFile(folder + QLatin1Char('/') + name, "x");
    });
}

} // namespace

class BackupTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void namedByTheTimeOfTheRead();
    void sameSecondNeverOverwrites();
    void onlyOldBackupsAreRemoved_data();
    void onlyOldBackupsAreRemoved();
    void aWrongClockLeavesTheLastBackups_data();
    void aWrongClockLeavesTheLastBackups();
    void onTheDiskBeforeItIsNamed();
    void folderThatCannotBeMadeIsReported();
    void backupsLaterThanTheClockAreNamed_data();
    void backupsLaterThanTheClockAreNamed();
    void syncThatFailsGivesTheSystemsReason();

    void readInTheWindowsKeepsABackup();
    void readInTheWindowsReportsWhatItRemoved();
    void readInTheWindowsSaysOldBackupsAreKept();
    void failedBackupLeavesTheReadAlone();
    void portThatDoesNotOpenIsExplained_data();
    void portThatDoesNotOpenIsExplained();

private:
    void readThroughTheWindows(AppFixture &app, const DeviceImage &device);

    QTemporaryDir m_data;
    QString m_folder;
};

void BackupTest::initTestCase()
{
    QVERIFY(m_data.isValid());
    // The tool's own name, as both programs set it.
    QCoreApplication::setApplicationName(QStringLiteral("telmira"));
    // On Unix-like systems QStandardPaths takes the data location from XDG_DATA_HOME, so the
    // default backup folder falls inside the temporary folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    m_folder = m_data.path() + QStringLiteral("/telmira/backups");
    // The default folder is the data location, then the application's name, then backups.
    QCOMPARE(BackupStore::defaultFolder(), m_folder);
}

void BackupTest::init()
{
    // Set again before each test, and the backups folder removed, so that every test starts with
    // no backups.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    QDir(m_folder).removeRecursively();
}

void BackupTest::namedByTheTimeOfTheRead()
{
    const DeviceImage image = patterned(1);
    const BackupStore::Result result = BackupStore().save(image, Now);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.path, m_folder + QStringLiteral("/2026-12-12_14-03-27.sbn"));
    QCOMPARE(readAll(result.path), bytesOf(image));
    // Nothing else is left in the folder: no temporary file.
    QCOMPARE(filesIn(m_folder), QStringList{"2026-12-12_14-03-27.sbn"});
    // timeOfName turns a backup's name back into the exact time it was made from.
    QCOMPARE(BackupStore::timeOfName(QStringLiteral("2026-12-12_14-03-27.sbn")), Now);
}

void BackupTest::sameSecondNeverOverwrites()
{
    QVERIFY(QDir().mkpath(m_folder));
    // A file of that name already there, whoever made it, stays as it is.
    const QByteArray foreign("not a backup at all");
    // The _2 name is taken by a file that is not the store's. The second save in the same second
    // must skip to _3, and the foreign file must keep its bytes.
    QVERIFY(writeFile(m_folder + QStringLiteral("/2026-12-12_14-03-27_2.sbn"), foreign));

    QStringList paths;
    for (int seed = 1; seed <= 3; ++seed) {
        const BackupStore::Result result = BackupStore().save(patterned(seed), Now);
        QVERIFY2(result.ok(), qPrintable(result.error));
        paths.append(QFileInfo(result.path).fileName());
        QCOMPARE(readAll(result.path), bytesOf(patterned(seed)));
    }
    QCOMPARE(paths, QStringList({"2026-12-12_14-03-27.sbn", "2026-12-12_14-03-27_3.sbn",
                                 "2026-12-12_14-03-27_4.sbn"}));
    QCOMPARE(readAll(m_folder + QStringLiteral("/2026-12-12_14-03-27_2.sbn")), foreign);

    // Sorted by name they come in the order they were made, the next second last.
    BackupStore().save(patterned(4), Now.addSecs(1));
    QStringList sorted = filesIn(m_folder);
    // The foreign file is left out of the comparison.
    sorted.removeOne(QStringLiteral("2026-12-12_14-03-27_2.sbn"));
    QCOMPARE(sorted, QStringList({"2026-12-12_14-03-27.sbn", "2026-12-12_14-03-27_3.sbn",
                                  "2026-12-12_14-03-27_4.sbn", "2026-12-12_14-03-28.sbn"}));
}

// Only names of the form time.sbn, with an optional _n, count as backups; any other name stays,
// however old its date. Age is measured from the clock given to save: one second beyond a year
// goes, exactly a year stays.
void BackupTest::onlyOldBackupsAreRemoved_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("removed");

    QTest::newRow("a year and a day old") << "2025-12-11_14-03-27.sbn" << true;
    QTest::newRow("a second older than a year, same second twice")
        << "2025-12-12_14-03-26_2.sbn" << true;
    QTest::newRow("exactly a year old") << "2025-12-12_14-03-27.sbn" << false;
    QTest::newRow("a month old") << "2026-11-12_08-00-00.sbn" << false;
    QTest::newRow("a template of the user's") << "customer.sbn" << false;
    QTest::newRow("old date, other extension") << "2020-01-01_00-00-00.sbn.bak" << false;
    QTest::newRow("old date, not our suffix") << "2020-01-01_00-00-00_x.sbn" << false;
    QTest::newRow("old date, other text") << "notes-2020-01-01_00-00-00.sbn" << false;
}

void BackupTest::onlyOldBackupsAreRemoved()
{
    QFETCH(QString, name);
    QFETCH(bool, removed);

    // Fifty backups of the last two days come first: only older ones may go.
    QVERIFY(makeFiles(m_folder, backupNames(Now.addSecs(-3600), BackupStore::KeepNewest, 3600)));
    const QString path = m_folder + QLatin1Char('/') + name;
    QVERIFY(writeFile(path, "x"));
    const BackupStore::Result result = BackupStore().save(patterned(1), Now);
    QVERIFY(result.ok());
    QCOMPARE(QFileInfo::exists(path), !removed);
    // removed holds full paths, not bare names.
    QCOMPARE(result.removed, removed ? QStringList{path} : QStringList());
    QVERIFY(QFileInfo::exists(result.path));
}

void BackupTest::aWrongClockLeavesTheLastBackups_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QDateTime>("clock");
    QTest::addColumn<QStringList>("removed");   // oldest first
    QTest::addColumn<bool>("clockBehind");

    constexpr qint64 Day = 24 * 3600;
    // A read a day for sixty days, up to Now.
    const QStringList daily = backupNames(Now, 60, Day);

    // The clock 400 days ahead: everything is "old", the newest 50 stay
    // (the new backup among them).
    QStringList beyondFifty = daily.mid(BackupStore::KeepNewest - 1);
    std::reverse(beyondFifty.begin(), beyondFifty.end());
    QTest::newRow("clock 400 days ahead") << daily << Now.addDays(400) << beyondFifty << false;

    // A read made while the clock said 2000, then a read with the right clock.
    QTest::newRow("a backup named in 2000, then the right clock")
        << (QStringList{"2000-01-01_00-03-00.sbn"} + backupNames(Now.addSecs(-60), 10, Day)) << Now
        << QStringList() << false;

    // The clock set back below the newest backup: the dates say nothing.
    const QStringList twoYearsOld = backupNames(Now.addDays(-730), 60, Day);
    // Sixty backups two years old plus one named an hour after Now. The later name stops every
    // removal and is reported.
    QTest::newRow("clock behind the newest backup")
        << (twoYearsOld + QStringList{backupName(Now.addSecs(3600))}) << Now << QStringList() << true;

    // A clock that is right removes what is older than a year beyond the 50.
    QStringList older = backupNames(Now.addDays(-400), 3, Day);
    std::reverse(older.begin(), older.end());
    // Fifty recent backups half a day apart plus three over a year old. The oldest recent one also
    // falls beyond the kept count, but it is younger than a year and stays: removal needs both.
    QTest::newRow("right clock, three old ones beyond the newest 50")
        << (backupNames(Now.addSecs(-60), 50, Day / 2) + older) << Now << older << false;
}

void BackupTest::aWrongClockLeavesTheLastBackups()
{
    QFETCH(QStringList, existing);
    QFETCH(QDateTime, clock);
    QFETCH(QStringList, removed);
    QFETCH(bool, clockBehind);

    QVERIFY(makeFiles(m_folder, existing));
    const BackupStore::Result result = BackupStore().save(patterned(1), clock);
    QVERIFY2(result.ok(), qPrintable(result.error));

    QStringList removedNames;
    for (const QString &path : result.removed)
        removedNames.append(QFileInfo(path).fileName());
    QCOMPARE(removedNames, removed);
    // Every removal the store tried succeeded.
    QCOMPARE(result.notRemoved, QStringList());
    QStringList left = filesIn(m_folder);
    // Each file made beforehand is present exactly when the row did not expect it removed.
    for (const QString &name : std::as_const(existing))
        QCOMPARE(left.contains(name), !removed.contains(name));
    QVERIFY(left.contains(QFileInfo(result.path).fileName()));
    QCOMPARE(!result.laterThanClock.isEmpty(), clockBehind);
    if (clockBehind) {
        // laterThanClock is the full path of the newest name ahead of the clock, which each row
        // puts last.
        QCOMPARE(result.laterThanClock, m_folder + QLatin1Char('/') + existing.constLast());
        QVERIFY2(result.clockWarning().contains(existing.constLast()), qPrintable(result.clockWarning()));
    }
}

// A power cut must not leave a backup name standing for an empty file: the
// bytes go to the disk while the file has no name yet.
void BackupTest::onTheDiskBeforeItIsNamed()
{
    const DeviceImage image = patterned(3);
    BackupStore store;
    int syncs = 0;
    // The hook sees the file before any .sbn name exists. It passes only if that file already
    // holds the whole image, so the write comes before the sync and the sync before the rename.
    store.setSyncToDisk([&](QFileDevice &file, QString &) {
        ++syncs;
        const bool named = !QDir(m_folder).entryList({QStringLiteral("*.sbn")}, QDir::Files).isEmpty();
        return !named && file.size() == qint64(DeviceImage::size());
    });
    const BackupStore::Result result = store.save(image, Now);
    QVERIFY2(result.ok(), qPrintable(result.error));
    // One sync per save.
    QCOMPARE(syncs, 1);
    QCOMPARE(readAll(result.path), bytesOf(image));

    // When the system cannot put it on the disk, it never gets a name.
    QDir(m_folder).removeRecursively();
    // The hook's reason must reach the error, and no file, named or temporary, may be left.
    store.setSyncToDisk([](QFileDevice &, QString &reason) {
        reason = QStringLiteral("Input/output error");
        return false;
    });
    const BackupStore::Result failed = store.save(image, Now);
    QVERIFY(!failed.ok());
    QVERIFY(failed.path.isEmpty());
    QVERIFY2(failed.error.contains(QStringLiteral("Input/output error")), qPrintable(failed.error));
    QCOMPARE(filesIn(m_folder), QStringList());
}

void BackupTest::folderThatCannotBeMadeIsReported()
{
    // A file where the folder should be.
    QVERIFY(QDir().mkpath(m_data.path() + QStringLiteral("/telmira")));
    // m_folder itself is a regular file. Its contents must come through untouched, and it is
    // removed at the end so later tests can make the folder.
    QVERIFY(writeFile(m_folder, "in the way"));
    const BackupStore::Result result = BackupStore().save(patterned(1), Now);
    QVERIFY(!result.ok());
    QVERIFY(result.path.isEmpty());
    QVERIFY2(result.error.contains(m_folder), qPrintable(result.error));
    QCOMPARE(readAll(m_folder), QByteArray("in the way"));
    QFile::remove(m_folder);
}

// A backup named after a time the clock has not reached: it is named, with
// what the user can do about it, and nothing is removed until then; once it
// is gone, old backups are removed again.
void BackupTest::backupsLaterThanTheClockAreNamed_data()
{
    QTest::addColumn<int>("later");   // backups named after the clock
    QTest::addColumn<QString>("warning");

    QTest::newRow("one") << 1
                         << "^old backups are kept: the backup %1/2027-01-01_09-00-00\\.sbn is named after a time "
                            "later than the computer's clock \\(2026-12-12 14:03\\)\\. If the clock is right, that "
                            "backup was made while it ran ahead: remove it, or rename it to the time it was made, "
                            "and old backups are removed again; if the clock is wrong, set it right$";
    QTest::newRow("three") << 3
                           << "^old backups are kept: 3 backups are named after a time later than the computer's "
                              "clock \\(2026-12-12 14:03\\), the newest %1/2027-01-03_09-00-00\\.sbn\\. If the "
                              "clock is right, they were made while it ran ahead: remove them, or rename them to "
                              "the times they were made, and old backups are removed again; if the clock is wrong, "
                              "set it right$";
}

void BackupTest::backupsLaterThanTheClockAreNamed()
{
    QFETCH(int, later);
    QFETCH(QString, warning);

    // Sixty daily backups about two years old, all old enough to go, plus `later` backups named
    // after Now.
    const QStringList old = backupNames(Now.addDays(-700), 60, 24 * 3600);
    QStringList ahead;
    for (int i = 0; i < later; ++i)
        ahead.append(backupName(QDateTime(QDate(2027, 1, 1 + i), QTime(9, 0))));
    QVERIFY(makeFiles(m_folder, old + ahead));

    const BackupStore::Result result = BackupStore().save(patterned(1), Now);
    QVERIFY2(result.ok(), qPrintable(result.error));
    // One name ahead of the clock is enough to stop all removal.
    QCOMPARE(result.removed, QStringList());
    QCOMPARE(result.laterThanClockCount, later);
    QCOMPARE(result.warnings().size(), 1);
    const QString said = result.warnings().constFirst();
    // %1 is filled with the folder, escaped for the regular expression.
    QVERIFY2(QRegularExpression(warning.arg(QRegularExpression::escape(m_folder))).match(said).hasMatch(),
             qPrintable(said));
    // Every old backup is still there, plus the new one.
    QCOMPARE(filesIn(m_folder).size(), old.size() + ahead.size() + 1);

    // The user removes them, and the next read removes what is old.
    for (const QString &name : std::as_const(ahead))
        QVERIFY(QFile::remove(m_folder + QLatin1Char('/') + name));
    // With the later names gone, removal resumes. There are 60 old backups plus two new ones, 62
    // files; keeping the newest 50 removes 12, all of them old.
    const BackupStore::Result next = BackupStore().save(patterned(2), Now.addSecs(1));
    QVERIFY(next.laterThanClock.isEmpty());
    QCOMPARE(next.removed.size(), old.size() + 2 - BackupStore::KeepNewest);
}

// A backup the system cannot put on the disk is reported with the system's
// own reason: a pipe cannot be synced.
void BackupTest::syncThatFailsGivesTheSystemsReason()
{
#ifndef Q_OS_UNIX
    QSKIP("a pipe that refuses fsync is Unix's");
#else
    int ends[2];
    QCOMPARE(::pipe(ends), 0);
    QString reason;
    // The write end of a pipe. errno is read at once, before close can change it.
    const bool synced = platform::syncToDisk(ends[1], reason);
    const int error = errno;
    ::close(ends[0]);
    ::close(ends[1]);
    QVERIFY(!synced);
    // fsync refuses a pipe with EINVAL, and the reason is strerror's text for that code.
    QCOMPARE(error, EINVAL);
    QCOMPARE(reason, QString::fromLocal8Bit(std::strerror(EINVAL)));
    // -1 is no descriptor, so the failure is EBADF.
    QVERIFY(platform::syncToDisk(-1, reason) == false);
    QCOMPARE(reason, QString::fromLocal8Bit(std::strerror(EBADF)));
#endif
}

void BackupTest::readThroughTheWindows(AppFixture &app, const DeviceImage &device)
{
    // Drives the main window as a user would: connect, feed the device's reply and tick the timer
    // so the window reads it. Then it starts a read and feeds four blocks of 512 bytes, one tick
    // each.
    TForm1 &w = *app.main;
    w.SpeedButton1Click();
    app.port->feed(QByteArray::fromHex("AA0101"));
    w.Timer1Timer();
    QVERIFY(w.link().connected);
    w.SpeedButton5Click();
    for (int n = 0; n < 4; ++n) {
        // Block n holds the device's bytes n × 512 to n × 512 + 511, e.g. block 2 starts at 1024.
        const QByteArray data = bytesOf(device).mid(n * 512, 512);
        app.port->feed(frames::blockFrame(frames::CmdRead, std::uint8_t(n), data));
        w.Timer1Timer();
    }
}

void BackupTest::readInTheWindowsKeepsABackup()
{
    AppFixture app;
    const DeviceImage device = patterned(7);
    // Any warning fails the test: a backup that succeeds removes nothing here and must stay
    // silent.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    readThroughTheWindows(app, device);

    QCOMPARE(app.main->Form4->Label1->text(), ReadDone);
    const QStringList backups = filesIn(m_folder);
    QCOMPARE(backups.size(), 1);
    QVERIFY(BackupStore::timeOfName(backups.constFirst()).isValid());
    // The whole image as the read left it: the device's blocks, then 0xFF.
    QCOMPARE(readAll(m_folder + QLatin1Char('/') + backups.constFirst()),
             bytesOf(device).left(2048) + QByteArray(2048, char(0xFF)));
    QCOMPARE(app.takeBoxes(), QStringList());
}

void BackupTest::readInTheWindowsReportsWhatItRemoved()
{
    // The windows' clock is the real one: fifty backups of the last hours,
    // one two years old beyond them.
    const QDateTime now = QDateTime::currentDateTime();
    // KeepNewest backups a minute apart, ending an hour ago, plus one two years old. With the new
    // backup counted, that one is the only file both beyond the kept count and older than a year.
    QVERIFY(makeFiles(m_folder, backupNames(now.addSecs(-3600), BackupStore::KeepNewest, 60)));
    const QString old = backupName(now.addDays(-730));
    QVERIFY(writeFile(m_folder + QLatin1Char('/') + old, "x"));

    AppFixture app;
    // The removal is logged as one warning with the full path; that warning is expected and any
    // other fails.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("telmira: removed the old backup %1/%2").arg(m_folder, old)));
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    readThroughTheWindows(app, patterned(7));

    QCOMPARE(app.main->Form4->Label1->text(), ReadDone);
    QVERIFY(!QFileInfo::exists(m_folder + QLatin1Char('/') + old));
    QCOMPARE(filesIn(m_folder).size(), BackupStore::KeepNewest + 1);
    QCOMPARE(app.takeBoxes(), QStringList());
}

// The windows' read with a backup named after tomorrow: the terminal hears
// that old backups are kept and why; the read itself notices nothing.
void BackupTest::readInTheWindowsSaysOldBackupsAreKept()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString old = backupName(now.addDays(-730));
    const QString ahead = backupName(now.addDays(1));
    // A name a day ahead of the real clock stops removal, so the two-year-old backup must stay.
    QVERIFY(makeFiles(m_folder, backupNames(now.addSecs(-3600), BackupStore::KeepNewest, 60) + QStringList{old, ahead}));

    AppFixture app;
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^telmira: old backups are kept: the backup %1 is named "
                                                           "after a time later than the computer's clock .*remove "
                                                           "it, or rename it")
                                                .arg(QRegularExpression::escape(m_folder + QLatin1Char('/') + ahead))));
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    readThroughTheWindows(app, patterned(7));

    QCOMPARE(app.main->Form4->Label1->text(), ReadDone);
    QVERIFY(QFileInfo::exists(m_folder + QLatin1Char('/') + old));
    QCOMPARE(app.takeBoxes(), QStringList());
}

void BackupTest::failedBackupLeavesTheReadAlone()
{
    QVERIFY(QDir().mkpath(m_data.path() + QStringLiteral("/telmira")));
    // A file where the backup folder should be, so the backup fails while the read must still
    // complete.
    QVERIFY(writeFile(m_folder, "in the way"));

    AppFixture app;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^telmira: no backup of this read: .*")));
    readThroughTheWindows(app, patterned(7));

    TForm1 &w = *app.main;
    QCOMPARE(w.Form4->Label1->text(), ReadDone);
    QCOMPARE(w.Form4->ProgressBar1->value(), 100);
    QCOMPARE(app.takeBoxes(), QStringList());
    // Only the 2048 bytes the device sent are compared.
    QCOMPARE(bytesOf(w.deviceImage).left(2048), bytesOf(patterned(7)).left(2048));
    // Closing the progress window must make the parameters window the active form, as if nothing
    // had failed.
    w.Form4->Button1->click();
    QCOMPARE(app.ui.activeForm(), w.Form2);
    QFile::remove(m_folder);
}

void BackupTest::portThatDoesNotOpenIsExplained_data()
{
    using Kind = SerialPort::OpenFailure::Kind;
    // An int so that -1 can mean the port opens; it is cast back to OpenFailure::Kind below.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("line");   // empty: no line at all

    QTest::newRow("opens") << -1 << QString() << QString();
    QTest::newRow("permission denied")
        << int(Kind::PermissionDenied) << "Permission denied"
        << "^telmira: Cannot open COM1 \\(.*\\): permission denied; join the dialout group .* and log in "
           "again \\(the system says: Permission denied\\)\\.$";
    QTest::newRow("missing") << int(Kind::NotFound) << "No such file or directory"
                             << "^telmira: Cannot open COM1 .*: no such device; .*No such file or directory.*";
    QTest::newRow("busy") << int(Kind::Busy) << "The device is already locked"
                          << "^telmira: Cannot open COM1 .*: the port is busy; another program holds it .*";
    QTest::newRow("no reason given") << int(Kind::Other) << QString()
                                     << "^telmira: Cannot open COM1 .*: the port did not open\\.$";
}

void BackupTest::portThatDoesNotOpenIsExplained()
{
    QFETCH(int, kind);
    QFETCH(QString, detail);
    QFETCH(QString, line);

    AppFixture app;
    if (kind >= 0) {
        // The port is made to fail first, and then given the kind and the system's text that its
        // failure reports.
        app.port->setFailure(FakeSerialPort::Failure::OpenFails);
        app.port->setOpenFailure(SerialPort::OpenFailure::Kind(kind), detail);
    }
    // With no expected line, any warning fails; otherwise the one matching line is expected.
    if (line.isEmpty())
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    else
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(line));
    app.main->SpeedButton1Click();
    // The box is the tool's own, whatever the reason.
    QCOMPARE(app.takeBoxes(), line.isEmpty() ? QStringList()
                                             : QStringList{"Niewłaściwa nazwa lub jest aktywny port COM1"});
}

QTEST_MAIN(BackupTest)

#include "backup_test.moc"
