/*
 * Tests saveTemplate and loadTemplate directly, and through the main, parameters and messages
 * windows driven by AppFixture and its fake UI. Direct tests check that a file of any length loads
 * as a full image padded with 0x1A, that a failed load leaves the image as it was, and that a
 * failed save leaves the old file, the folder listing and targets that are not regular files
 * untouched. They force those failures with file size limits, folder permissions and, under root,
 * a switch of file ids. Window tests check the dialog filters, the message boxes, the decoded
 * settings and which windows end up shown.
 */
#include "app/command_line.h"
#include "app/progress_window.h"
#include "editors/messages_window.h"
#include "editors/parameters_window.h"
#include "link/frames.h"
#include "editors/radio_group.h"
#include "settings/decoding.h"
#include "settings/device_image.h"
#include "settings/encoding.h"
#include "settings/template_file.h"
#include "support/app_fixture.h"
#include "support/fake_serial_port.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/fsuid.h>
#include <sys/sysmacros.h>
#endif

// Registers DeviceImage with Qt's meta-type system so it can be held in a QVariant.
Q_DECLARE_METATYPE(DeviceImage)

namespace {

// Texts the fake UI records for the boxes; they are compared literally, so they must match the
// application's wording character for character.
const QString FileReadError = QStringLiteral("Odczyt pliku nie może być przeprowadzony");
const QString SaveDone = QStringLiteral("Operacja zapisu do pliku przeprowadzona pomyślnie");
const QString SaveFailed = QStringLiteral("Operacja zapisu nie powiodła się");
const QString SmsCentreBox = QStringLiteral("NIEPRAWIDŁOWA LICZBA ZNAKÓW W DEFINICJI CENTRUM SMS");
// The save and open filters differ; loadFromTheMainWindow and saveFromTheMessagesWindow each check
// the one their dialog receives.
const QString SaveFilter = QStringLiteral("sbn|sbn");
const QString OpenFilter = QStringLiteral("sbn|*.sbn");

// The byte a load writes into every position the file is too short to fill, as load_data expects.
constexpr std::uint8_t ShortFill = 0x1A;

// Every byte value, 0x1A among them, at known places.
DeviceImage patterned(int seed = 0)
{
    DeviceImage image;
    for (std::size_t i = 0; i < DeviceImage::size(); ++i)
        image.set(i, std::uint8_t((i * 13 + std::size_t(seed)) & 0xFF));
    return image;
}

QByteArray bytesOf(const DeviceImage &image)
{
    // A raw copy of the image, compared byte for byte with file contents.
    return QByteArray(reinterpret_cast<const char *>(image.data()), int(DeviceImage::size()));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // An unreadable path gives an empty array, which never equals a 4096-byte image.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure too, not only a failed open.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

#ifdef Q_OS_LINUX
// Files are created and renamed as another user for as long as this lives:
// the folder permissions the test sets up then hold even for root.
class AsOtherUser
{
public:
    // setfsuid and setfsgid change only the ids used for file access checks, so files are created
    // as the other user while the process keeps its other ids.
    AsOtherUser()
    {
        // Only root can switch; any other user already lacks root's power to override permissions,
        // so nothing changes.
        if (geteuid() == 0) {
            setfsgid(Nobody);
            setfsuid(Nobody);
        }
    }
    ~AsOtherUser()
    {
        // Root's file ids come back in the reverse order of the constructor.
        if (geteuid() == 0) {
            setfsuid(0);
            setfsgid(0);
        }
    }
    // Used as both the file uid and the file gid while the guard lives.
    static constexpr uid_t Nobody = 65534;
};

// Lets the test make the disk "fill up" after limit bytes of any file.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        // The old limit is kept for the destructor.
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // With SIGXFSZ ignored, a write past the limit fails with an error that the code under
        // test sees, instead of the signal ending the test process.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        // Only the soft limit is lowered, so the destructor can raise it back to the saved value.
        limited.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        // The limit is restored before the old handler, so no later write can raise SIGXFSZ under
        // the default action.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};
#endif

// A configuration as a user would prepare it, built the way the tool builds.
DeviceImage preparedImage(DeviceSettings &masks)
{
    // zapisz_nastawy builds the image from these inputs plus the masks filled below; the masks
    // also serve as the expected values when loadFromTheMainWindow decodes the file.
    BuildInput in;
    in.smsCentre = "48500100200";
    in.userNumbers[1] = "600100200";
    in.echo = false;
    // Alternate inputs on; loadFromTheMainWindow expects inputMask 0xAA, so the first entry lands
    // in the highest bit.
    in.inputs = {true, false, true, false, true, false, true, false};
    in.output1AutoItem = 0;
    in.output1Seconds = "26";           // low byte 0x1A
    in.dailySmsLimit = "15";
    in.balanceCode = "*101#";
    for (int slot = 0; slot < layout::SlotCount; ++slot)
        in.slotTexts[std::size_t(slot)] = fallbackSlotText(slot);
    in.slotTexts[3] = "Okno otwarte";
    // User u gets SMS for every k divisible by u and a ring only for k == u; for u = 3, SMS for k
    // = 0, 3, 6, 9 and a ring for k = 3.
    for (int u = 1; u <= 4; ++u)
        for (int k = 0; k <= 10; ++k) {
            masks.smsMasks[std::size_t(u)][std::size_t(k)] = std::uint8_t(k % u == 0);
            masks.ringMasks[std::size_t(u)][std::size_t(k)] = std::uint8_t(k == u);
        }
    DeviceImage image;
    zapisz_nastawy(in, image, masks);
    return image;
}

} // namespace

class TemplateFileTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    // the file itself
    void saveThenLoadGivesTheSameBytes();
    void load_data();
    void load();
    void unreadableFileLeavesTheImage_data();
    void unreadableFileLeavesTheImage();
    void saveIntoAMissingFolderFails();
    void saveFailingHalfWayKeepsTheOldFile();
    void saveReplacesAnExistingFile();
    void saveInAFolderThatTakesNoNewFiles_data();
    void saveInAFolderThatTakesNoNewFiles();
    void saveNeverReplacesWhatIsNotAFile_data();
    void saveNeverReplacesWhatIsNotAFile();
    void saveWhoseFileCannotTakeTheNameFails();

    // from the windows
    void loadFromTheMainWindow();
    void loadOfAnEmptyFileDecodesAsBlank();
    void loadErrorDecodesNothing_data();
    void loadErrorDecodesNothing();
    void loadCancelledDoesNothing();
    void loadFromTheCommandLine_data();
    void loadFromTheCommandLine();
    void bytesNeverWrittenSurviveLoadAndSave();
    void saveFromTheMessagesWindow_data();
    void saveFromTheMessagesWindow();
    void failedBuildShowsNoDialog();
    void conversionErrorEndsTheSave();
    void arrivingTestTargetSurvivesTheLastVisit_data();
    void arrivingTestTargetSurvivesTheLastVisit();

private:
    // Replaced in every init, so each test function and each data row starts in an empty folder;
    // the old one is removed when it is replaced.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TemplateFileTest::init()
{
    // Runs before every test function and every data row.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TemplateFileTest::saveThenLoadGivesTheSameBytes()
{
    DeviceImage saved = patterned(3);
    // An extra fill byte in the middle: the file must hold it as ordinary data.
    saved.set(122, ShortFill);
    QVERIFY(saveTemplate(path("a.sbn"), saved));
    // The file holds exactly the image's bytes, with no header or trailer.
    QCOMPARE(readAll(path("a.sbn")), bytesOf(saved));

    DeviceImage loaded;
    QVERIFY(loadTemplate(path("a.sbn"), loaded));
    QCOMPARE(bytesOf(loaded), bytesOf(saved));
}

void TemplateFileTest::load_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray full = bytesOf(patterned(7));
    // Every byte the file lacks, up to 4096, becomes 0x1A; the image's previous contents,
    // patterned(1), are not kept.
    QTest::newRow("empty") << QByteArray() << QByteArray(4096, char(ShortFill));
    QTest::newRow("short") << full.left(10) << full.left(10) + QByteArray(4086, char(ShortFill));
    QTest::newRow("one short of full") << full.left(4095) << full.left(4095) + QByteArray(1, char(ShortFill));
    QTest::newRow("exact") << full << full;
    // 4096 + 904 = 5000: bytes past the image size are ignored, and the load still succeeds.
    QTest::newRow("5000 bytes") << full + QByteArray(904, '\x55') << full;
}

void TemplateFileTest::load()
{
    QFETCH(QByteArray, contents);
    QFETCH(QByteArray, expected);
    QVERIFY(writeFile(path("t.sbn"), contents));

    // Starting from patterned(1) shows that the load overwrites every byte, the padded part
    // included.
    DeviceImage image = patterned(1);
    QVERIFY(loadTemplate(path("t.sbn"), image));
    QCOMPARE(bytesOf(image), expected);

    // The same bytes from memory load the same way.
    QBuffer buffer(&contents);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    DeviceImage fromMemory = patterned(1);
    QVERIFY(loadTemplate(buffer, fromMemory));
    QCOMPARE(bytesOf(fromMemory), expected);
}

void TemplateFileTest::unreadableFileLeavesTheImage_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a folder") << QStringLiteral("folder.sbn");
    QTest::newRow("a missing file") << QStringLiteral("missing.sbn");
}

void TemplateFileTest::unreadableFileLeavesTheImage()
{
    QFETCH(QString, name);
    // Created for every row, though only the "a folder" row opens it.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.sbn")));

    DeviceImage image = patterned(2);
    // A failed load returns false and leaves every byte of the image as it was.
    QVERIFY(!loadTemplate(path(name), image));
    QCOMPARE(bytesOf(image), bytesOf(patterned(2)));
}

void TemplateFileTest::saveIntoAMissingFolderFails()
{
    // The save does not create the missing folders, so the path still does not exist afterwards.
    QVERIFY(!saveTemplate(path("no/such/folder/a.sbn"), patterned()));
    QVERIFY(!QFile::exists(path("no/such/folder/a.sbn")));
}

void TemplateFileTest::saveFailingHalfWayKeepsTheOldFile()
{
#ifdef Q_OS_UNIX
    const QByteArray old = bytesOf(patterned(5));
    QVERIFY(writeFile(path("old.sbn"), old));

    // The disk "fills up" after 1000 bytes, whoever runs the test.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored, so the oversized write fails with an error instead of ending the test
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 1000;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // 4096 bytes against a limit of 1000: the write stops part-way.
    const bool ok = saveTemplate(path("old.sbn"), patterned(6));
    // Restored before any QVERIFY, which would return early and leave the limit in place for the
    // tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!ok);
    // The old file is unchanged, and no partial or temporary file is left beside it.
    QCOMPARE(readAll(path("old.sbn")), old);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("old.sbn")});
#else
    QSKIP("needs a file size limit");
#endif
}

void TemplateFileTest::saveReplacesAnExistingFile()
{
    // 9000 bytes, more than the image: the saved file must be exactly the image, with none of the
    // old tail left.
    QVERIFY(writeFile(path("named"), QByteArray(9000, 'x')));
    QVERIFY(saveTemplate(path("named"), patterned(4)));
    QCOMPARE(readAll(path("named")), bytesOf(patterned(4)));
}

// A shared folder where the user may change an existing template but not
// create files: the template is written in place, and a write that fails
// part-way puts the old bytes back.
void TemplateFileTest::saveInAFolderThatTakesNoNewFiles_data()
{
    QTest::addColumn<bool>("diskFills");
    QTest::newRow("written in place") << false;
    QTest::newRow("disk fills up on the way") << true;
}

void TemplateFileTest::saveInAFolderThatTakesNoNewFiles()
{
#ifdef Q_OS_LINUX
    QFETCH(bool, diskFills);
    const QString folder = path("shared");
    const QString file = folder + QStringLiteral("/old.sbn");
    // 500 bytes keep the old file under the 1000-byte limit, so only the new save can reach it.
    const QByteArray old = bytesOf(patterned(5)).left(500);
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(writeFile(file, old));
    // Others may only search the outer folder, which is enough to reach the shared folder inside
    // it.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                     | QFile::ExeGroup | QFile::ExeOther));
    // Anyone may read and write the template itself.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                            | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    // No one may write to the shared folder, so no file can be created in it or renamed into it,
    // not even by its owner.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    bool saved = false;
    {
        AsOtherUser other;
        // The FileSizeLimit lives only in this branch, so the limit applies to this save alone.
        if (diskFills) {
            FileSizeLimit limit(1000);
            saved = saveTemplate(file, patterned(6));
        } else {
            saved = saveTemplate(file, patterned(6));
        }
    }
    // Write permission goes back to the owner so the temporary folder can be removed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Without a full disk the save succeeds; with one it fails and the file must hold its old 500
    // bytes again.
    QCOMPARE(saved, !diskFills);
    QCOMPARE(readAll(file), diskFills ? old : bytesOf(patterned(6)));
    // Only the original file is present: no leftover temporary file.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("old.sbn")});
#else
    QSKIP("needs Linux file permissions");
#endif
}

void TemplateFileTest::saveNeverReplacesWhatIsNotAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("copy of /dev/full") << "device";
    QTest::newRow("folder") << "folder";
}

void TemplateFileTest::saveNeverReplacesWhatIsNotAFile()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, kind);
    const QString target = path("target.sbn");
    // encodeName gives the path in the file system's encoding for the POSIX calls.
    const QByteArray native = QFile::encodeName(target);
    if (kind == "fifo") {
        QCOMPARE(mkfifo(native.constData(), 0666), 0);
    } else if (kind == "device") {
        if (mknod(native.constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
            QSKIP("making a device node needs privileges");
    } else {
        QVERIFY(QDir().mkdir(target));
    }

    // saveTemplate returns false for the pipe, the device node and the folder alike.
    QVERIFY(!saveTemplate(target, patterned(3)));

    const QFileInfo after(target);
    // The target still exists and is still not a regular file; the listing, which includes hidden
    // entries, system entries and folders, holds nothing else.
    QVERIFY(after.exists());
    QVERIFY(!after.isFile());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::Dirs
                                           | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("target.sbn")});
#else
    QSKIP("needs named pipes and device nodes");
#endif
}

// The bytes are complete, but the finished file cannot take the chosen name:
// in a folder with the sticky bit, another user's file cannot be replaced.
void TemplateFileTest::saveWhoseFileCannotTakeTheNameFails()
{
#ifdef Q_OS_LINUX
    // Only root can make a file owned by one user that another user then meets; without root the
    // test is skipped.
    if (geteuid() != 0)
        QSKIP("needs a file of another user; runs as root");
    const QString folder = path("sticky");
    const QString file = folder + QStringLiteral("/old.sbn");
    const QByteArray old = bytesOf(patterned(5));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(writeFile(file, old));
    // 0711 on the outer folder: others may only pass through it.
    QCOMPARE(chmod(QFile::encodeName(m_dir->path()).constData(), 0711), 0);
    // 01777: anyone may create files in this folder, but the sticky bit stops a user from removing
    // or renaming over a file that user does not own.
    QCOMPARE(chmod(QFile::encodeName(folder).constData(), 01777), 0);
    // The file itself is writable by anyone, so only the step that gives the new bytes the name
    // can fail.
    QCOMPARE(chmod(QFile::encodeName(file).constData(), 0666), 0);

    // Starts true, so the check passes only if saveTemplate actually returns false.
    bool saved = true;
    {
        AsOtherUser other;
        saved = saveTemplate(file, patterned(6));
    }

    QVERIFY(!saved);
    QCOMPARE(readAll(file), old);
    // Hidden entries are listed too, so a leftover file whose name starts with a dot would also
    // fail the comparison.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.sbn")});
#else
    QSKIP("needs Linux file ownership");
#endif
}

void TemplateFileTest::loadFromTheMainWindow()
{
    DeviceSettings masks;
    const DeviceImage prepared = preparedImage(masks);
    QVERIFY(saveTemplate(path("prepared.sbn"), prepared));

    AppFixture f;
    // The fake UI answers the next file dialog with this path.
    f.ui.queueFileAnswer(path("prepared.sbn"));
    // The load button asks for a file, loads it, decodes it and shows Form2, as the checks below
    // confirm.
    f.main->SpeedButton7Click();

    QCOMPARE(f.ui.fileFilters(), QStringList{OpenFilter});
    QCOMPARE(bytesOf(f.main->deviceImage), bytesOf(prepared));
    QVERIFY(f.ui.isShown(f.main->Form2));
    QCOMPARE(f.takeBoxes(), QStringList());

    const DeviceSettings &s = f.main->deviceSettings;
    QCOMPARE(s.smsCentreNumber, Text("48500100200"));
    QCOMPARE(s.userNumbers[1], Text("600100200"));
    QCOMPARE(s.output1Seconds, Text("26"));
    QCOMPARE(s.alarmMessages[3], Text("Okno otwarte"));
    QCOMPARE(s.echoOn, false);
    // 0xAA is the input pattern preparedImage set, with the first input in the highest bit.
    QCOMPARE(s.inputMask, std::uint8_t(0xAA));
    for (int u = 1; u <= 4; ++u)
        for (int k = 0; k < 10; ++k) {
            QCOMPARE(s.smsMasks[std::size_t(u)][std::size_t(k)], masks.smsMasks[std::size_t(u)][std::size_t(k)]);
            QCOMPARE(s.ringMasks[std::size_t(u)][std::size_t(k)], masks.ringMasks[std::size_t(u)][std::size_t(k)]);
        }
    // The parameters window shows what was loaded.
    QCOMPARE(f.main->Form2->Edit7->text(), QStringLiteral("48500100200"));
    QCOMPARE(f.main->Form2->Edit1->text(), QStringLiteral("15"));
}

void TemplateFileTest::loadOfAnEmptyFileDecodesAsBlank()
{
    QVERIFY(writeFile(path("empty.sbn"), QByteArray()));
    AppFixture f;
    f.ui.queueFileAnswer(path("empty.sbn"));
    f.main->SpeedButton7Click();

    // An empty file still loads, as a full image of fill bytes.
    QCOMPARE(bytesOf(f.main->deviceImage), QByteArray(4096, char(ShortFill)));
    QVERIFY(f.ui.isShown(f.main->Form2));
    const DeviceSettings &s = f.main->deviceSettings;
    QCOMPARE(s.smsCentreNumber, Text());
    // A blank image decodes to defaults rather than empty fields: a limit of 20, echo on, all
    // eight inputs, the fallback test text and mask entries set.
    QCOMPARE(s.dailySmsLimit, Text("20"));
    QCOMPARE(s.echoOn, true);
    QCOMPARE(s.inputMask, std::uint8_t(255));
    QCOMPARE(s.testMessage, Text(fallbackSlotText(layout::TestMessageSlot)));
    QCOMPARE(s.smsMasks[3][9], std::uint8_t(1));
}

void TemplateFileTest::loadErrorDecodesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a folder") << QStringLiteral("folder.sbn");
    QTest::newRow("a missing file") << QStringLiteral("missing.sbn");
#ifdef Q_OS_LINUX
    // Opens, then fails at the first read.
    QTest::newRow("a read that fails") << QStringLiteral("/proc/self/mem");
#endif
}

void TemplateFileTest::loadErrorDecodesNothing()
{
    QFETCH(QString, name);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.sbn")));

    AppFixture f;
    f.main->deviceImage = patterned(9);
    // A non-default value, so any decode after a failed load would show in the comparison below.
    f.main->deviceSettings.smsCentreNumber = "123456";
    const DeviceSettings before = f.main->deviceSettings;

    // The /proc row is already absolute and is passed unchanged.
    f.ui.queueFileAnswer(QDir::isAbsolutePath(name) ? name : path(name));
    f.main->SpeedButton7Click();

    // Exactly one box, of the error kind, with the read error text.
    QCOMPARE(f.ui.boxes().size(), 1);
    QCOMPARE(f.ui.boxes().first().kind, UiService::Box::Error);
    QCOMPARE(f.takeBoxes(), QStringList{FileReadError});
    QCOMPARE(bytesOf(f.main->deviceImage), bytesOf(patterned(9)));
    QVERIFY(f.main->deviceSettings == before);
    // The parameters window stays hidden after a failed load.
    QVERIFY(!f.ui.isShown(f.main->Form2));
}

void TemplateFileTest::loadCancelledDoesNothing()
{
    AppFixture f;
    // An empty answer stands for a cancelled dialog.
    f.ui.queueFileAnswer(QString());
    f.main->SpeedButton7Click();

    QCOMPARE(f.takeBoxes(), QStringList());
    // A fresh fixture's image is all 0xFF; a cancelled load leaves it that way.
    QCOMPARE(bytesOf(f.main->deviceImage), QByteArray(4096, '\xFF'));
    QVERIFY(!f.ui.isShown(f.main->Form2));
}

// "telmira FILE.sbn", as a file manager starts it for a double-clicked
// template: the load of the main window's button, without its dialog.
void TemplateFileTest::loadFromTheCommandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("loads");

    QTest::newRow("the file alone") << QStringList{"prepared.sbn"} << true;
    // Qt's own options and their values come before the file; the last argument is still the one
    // taken.
    QTest::newRow("after Qt's own options") << QStringList{"-platform", "offscreen", "-style", "fusion",
                                                           "prepared.sbn"}
                                            << true;
    QTest::newRow("a missing file") << QStringList{"missing.sbn"} << false;
    QTest::newRow("a folder") << QStringList{"folder.sbn"} << false;
}

void TemplateFileTest::loadFromTheCommandLine()
{
    QFETCH(QStringList, args);
    QFETCH(bool, loads);
    DeviceSettings masks;
    const DeviceImage prepared = preparedImage(masks);
    QVERIFY(saveTemplate(path("prepared.sbn"), prepared));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.sbn")));
    // Only the last argument is turned into a path in the temporary folder; option values stay as
    // written.
    args.last() = path(args.last());

    AppFixture f;
    f.main->deviceImage = patterned(5);
    const DeviceSettings before = f.main->deviceSettings;
    // commandLineTemplate picks the file name from the arguments, and openTemplate then loads it
    // the way the button does after its dialog.
    f.main->openTemplate(commandLineTemplate(args));

    // No dialog: the file is the one named.
    QCOMPARE(f.ui.fileFilters(), QStringList());
    // A missing file or a folder gives the same single error box and untouched state as a failed
    // load from the main window.
    if (loads) {
        QCOMPARE(f.takeBoxes(), QStringList());
        QCOMPARE(bytesOf(f.main->deviceImage), bytesOf(prepared));
        QVERIFY(f.ui.isShown(f.main->Form2));
        QCOMPARE(f.main->deviceSettings.alarmMessages[3], Text("Okno otwarte"));
        QCOMPARE(f.main->Form2->Edit7->text(), QStringLiteral("48500100200"));
    } else {
        QCOMPARE(f.ui.boxes().size(), 1);
        QCOMPARE(f.ui.boxes().first().kind, UiService::Box::Error);
        QCOMPARE(f.takeBoxes(), QStringList{FileReadError});
        QCOMPARE(bytesOf(f.main->deviceImage), bytesOf(patterned(5)));
        QVERIFY(f.main->deviceSettings == before);
        QVERIFY(!f.ui.isShown(f.main->Form2));
    }
}

// Bytes the tool has no field for belong to the device (or to whoever made
// the file): a template loaded, taken through the windows and saved again
// keeps them byte for byte.
void TemplateFileTest::bytesNeverWrittenSurviveLoadAndSave()
{
    // Inclusive ranges of the 4096-byte image that no window writes; below, each byte i in them
    // gets (7 i + 3) mod 256.
    const std::pair<std::size_t, std::size_t> neverWritten[] = {
        {115, 119}, {124, 129}, {132, 134}, {139, 154}, {157, 159}, {162, 164},
        {276, 299}, {302, 304}, {306, 309}, {311, 314}, {316, 329}, {374, 399},
        {444, 511}, {1022, 1023}, {1534, 1535}, {2046, 4095},
    };
    DeviceSettings masks;
    DeviceImage foreign = preparedImage(masks);
    for (const auto &[first, last] : neverWritten)
        for (std::size_t i = first; i <= last; ++i)
            foreign.set(i, std::uint8_t((i * 7 + 3) & 0xFF));
    QVERIFY(saveTemplate(path("foreign.sbn"), foreign));

    AppFixture f;
    f.ui.queueFileAnswer(path("foreign.sbn"));
    f.main->SpeedButton7Click();
    f.settle();
    // From the parameters window to the messages window, which must open without any box.
    f.main->Form2->SpeedButton1Click();
    QVERIFY(f.ui.isShown(f.main->Form3));
    QCOMPARE(f.takeBoxes(), QStringList());

    f.ui.queueFileAnswer(path("again.sbn"));
    // The messages window's save builds the image from the windows and writes it to the answered
    // path.
    f.main->Form3->SpeedButton3Click();
    QCOMPARE(f.takeBoxes(), QStringList{SaveDone});

    const QByteArray again = readAll(path("again.sbn"));
    // The file is exactly the image size.
    QCOMPARE(again.size(), qsizetype(DeviceImage::size()));
    // Each byte in the ranges must equal what the foreign file held; the first one that changed is
    // named in the failure.
    for (const auto &[first, last] : neverWritten)
        for (std::size_t i = first; i <= last; ++i)
            if (std::uint8_t(again.at(qsizetype(i))) != foreign.at(i))
                QFAIL(qPrintable(QStringLiteral("byte %1 changed").arg(i)));
}

void TemplateFileTest::saveFromTheMessagesWindow_data()
{
    QTest::addColumn<QString>("name");      // empty: the dialog is cancelled
    QTest::addColumn<QString>("box");       // empty: none

    // A name without an extension; the check below reads the file back under that same name.
    QTest::newRow("saved") << QStringLiteral("mine") << SaveDone;
    QTest::newRow("cannot be created") << QStringLiteral("no/such/folder/mine.sbn") << SaveFailed;
    QTest::newRow("cancelled") << QString() << QString();
}

void TemplateFileTest::saveFromTheMessagesWindow()
{
    QFETCH(QString, name);
    QFETCH(QString, box);

    AppFixture f;
    QVERIFY(f.openMessagesWindow());
    // Set beforehand; every row, whether saved, failed or cancelled, must leave it false.
    f.main->link().writePending = true;

    f.ui.queueFileAnswer(name.isEmpty() ? QString() : path(name));
    f.main->Form3->SpeedButton3Click();

    // The save dialog is offered in every row, the cancelled one included.
    QCOMPARE(f.ui.fileFilters(), QStringList{SaveFilter});
    const QList<UiService::Box> boxes = f.ui.boxes();
    QCOMPARE(boxes.size(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty()) {
        QCOMPARE(boxes.first().text, box);
        QCOMPARE(boxes.first().kind, UiService::Box::Message);
    }
    // The messages window stays open, and buildFailed stays clear, whatever the file outcome.
    QVERIFY(!f.main->link().writePending);
    QVERIFY(!f.main->Form3->buildFailed);
    QVERIFY(f.ui.isShown(f.main->Form3));
    // The built image is what the file holds, name exactly as given.
    if (box == SaveDone) {
        QCOMPARE(readAll(path(name)), bytesOf(f.main->deviceImage));
        QCOMPARE(f.main->deviceImage.at(0), std::uint8_t('4'));
    }
}

void TemplateFileTest::failedBuildShowsNoDialog()
{
    AppFixture f;
    QVERIFY(f.openMessagesWindow());
    f.main->Form2->radiogroup6->setItemIndex(4);   // INNY: the SMS centre emptied
    // Boxes from changing the radio group are discarded, so only the save's boxes are counted.
    f.takeBoxes();
    f.main->link().writePending = true;

    bool shownDuringBox = false;
    // Records, at the moment the box appears, whether the messages window is still shown.
    f.ui.onBox = [&](const UiService::Box &) { shownDuringBox = f.ui.isShown(f.main->Form3); };
    f.ui.queueFileAnswer(path("never.sbn"));
    f.main->Form3->SpeedButton3Click();

    QCOMPARE(f.takeBoxes(), QStringList{SmsCentreBox});
    // No filter was recorded, so the file dialog never opened.
    QVERIFY(f.ui.fileFilters().isEmpty());
    QVERIFY(!QFile::exists(path("never.sbn")));
    QVERIFY(f.main->Form3->buildFailed);
    // writePending is cleared even though the build failed.
    QVERIFY(!f.main->link().writePending);
    // The SMS centre sends the user back, but only once the save is over.
    QVERIFY(shownDuringBox);
    QVERIFY(!f.ui.isShown(f.main->Form3));
    QVERIFY(f.ui.isShown(f.main->Form2));
}

void TemplateFileTest::conversionErrorEndsTheSave()
{
    AppFixture f;
    QVERIFY(f.openMessagesWindow());
    TForm2 &p = *f.main->Form2;
    // TAK with Edit5 emptied: the build tries to convert the empty text to a number and gets the
    // error checked below.
    p.RadioGroup4->setItemIndex(0);    // TAK
    p.Edit5->clear();
    f.takeBoxes();
    f.main->link().writePending = true;

    f.ui.queueFileAnswer(path("never.sbn"));
    f.main->Form3->SpeedButton3Click();

    QCOMPARE(f.takeBoxes(), QStringList{QStringLiteral("'' is not a valid integer value")});
    QVERIFY(f.ui.fileFilters().isEmpty());
    QVERIFY(!QFile::exists(path("never.sbn")));
    // Unlike a failed build, a conversion error leaves writePending set and the messages window
    // open.
    QVERIFY(f.main->link().writePending);
    QVERIFY(f.ui.isShown(f.main->Form3));
}

// Settings that arrive from a file or from the device bring their own test
// choice; what the messages window showed on the last visit must not judge
// them. Here the last visit aimed the test at user 2, and the arriving
// settings have no user 2 but aim the test at user 3.
void TemplateFileTest::arrivingTestTargetSurvivesTheLastVisit_data()
{
    QTest::addColumn<bool>("fromDevice");
    QTest::newRow("template") << false;
    QTest::newRow("device read") << true;
}

void TemplateFileTest::arrivingTestTargetSurvivesTheLastVisit()
{
    QFETCH(bool, fromDevice);

    BuildInput in;
    in.smsCentre = "48500100200";
    in.userNumbers[3] = "600300300";
    in.testSms = true;
    in.testIndex = "3";
    for (int slot = 0; slot < layout::SlotCount; ++slot)
        in.slotTexts[std::size_t(slot)] = fallbackSlotText(slot);
    DeviceSettings masks;
    DeviceImage arriving;
    // The arriving image has the test SMS on and aimed at user 3, and no number for user 2.
    QVERIFY(!zapisz_nastawy(in, arriving, masks).failed);
    // Byte 130 holds the test switch and byte 131 the test user; the save at the end compares
    // bytes 130 to 132.
    QCOMPARE(arriving.at(130), std::uint8_t(1));
    QCOMPARE(arriving.at(131), std::uint8_t(3));

    AppFixture f;
    TForm1 &main = *f.main;
    // The last visit: user 2 gets a number and the test goes to user 2.
    main.SpeedButton6Click();
    f.settle();
    main.Form2->radiogroup6->setItemIndex(1);
    main.Form2->Edit9->setText(QStringLiteral("600200200"));
    main.Form2->SpeedButton1Click();
    QVERIFY(f.ui.isShown(main.Form3));
    main.Form3->CheckBox1->setChecked(true);
    main.Form3->Edit11->setText(QStringLiteral("2"));
    // Both windows are accepted in turn, so the test choice for user 2 reaches deviceSettings, as
    // the next checks confirm.
    main.Form3->SpeedButton2Click();
    main.Form2->SpeedButton2Click();
    QCOMPARE(int(main.deviceSettings.testMode), 1);
    QCOMPARE(main.deviceSettings.testUserIndex, Text("2"));
    f.takeBoxes();

    if (fromDevice) {
        // Connects: the device's hello answer is fed in, and one timer tick handles it.
        main.SpeedButton1Click();
        f.port->feed(frames::helloAnswer());
        main.Timer1Timer();
        QVERIFY(main.link().connected);
        main.SpeedButton5Click();
        // The image arrives as four 512-byte blocks, each fed in and then handled by a timer tick.
        for (std::uint8_t block = 0; block < 4; ++block) {
            const QByteArray data(reinterpret_cast<const char *>(arriving.data()) + block * 512, 512);
            f.port->feed(frames::blockFrame(frames::CmdRead, block, data));
            main.Timer1Timer();
        }
        QCOMPARE(main.Form4->Label1->text(), QStringLiteral("Ustawienia zostały pobrane"));
        // Closing the read result window goes on to the parameters window, which the check below
        // expects to be shown.
        main.Form4->Button1Click();
    } else {
        QVERIFY(saveTemplate(path("arriving.sbn"), arriving));
        f.ui.queueFileAnswer(path("arriving.sbn"));
        main.SpeedButton7Click();
    }

    QVERIFY(f.ui.isShown(main.Form2));
    QCOMPARE(f.takeBoxes(), QStringList());
    // The messages window now shows the arriving choice, user 3, not user 2 from the last visit.
    QVERIFY(main.Form3->CheckBox1->isChecked());
    QCOMPARE(main.Form3->Edit11->text(), QStringLiteral("3"));
    QCOMPARE(int(main.deviceSettings.testMode), 1);
    QCOMPARE(main.deviceSettings.testUserIndex, Text("3"));

    // What a save then writes is the test choice that arrived.
    f.settle();
    main.Form2->SpeedButton1Click();
    QVERIFY(f.ui.isShown(main.Form3));
    f.ui.queueFileAnswer(path("saved.sbn"));
    main.Form3->SpeedButton3Click();
    QCOMPARE(f.takeBoxes(), QStringList{SaveDone});
    const QByteArray saved = readAll(path("saved.sbn"));
    // Bytes 130 to 132 are saved exactly as they arrived.
    QCOMPARE(saved.mid(130, 3), bytesOf(arriving).mid(130, 3));
}

// Creates the application object and runs every private slot above in order.
QTEST_MAIN(TemplateFileTest)
#include "template_file_test.moc"
