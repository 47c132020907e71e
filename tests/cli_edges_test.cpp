// telmira-cli where a session meets its surroundings: signals from a closed
// terminal, a port another program has locked or left claimed, terminals of
// any width, pipes whose reader has gone, standard streams that are
// terminals, existing output files, and -q before the command. A separate
// process each time, against telmira-sim on a pseudo-terminal.

#include "link/port_lock_files.h"
#include "link/port_names.h"
#include "settings/image_layout.h"
#include "support/simulator_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

// The device on a fresh COM name, or the test ends here.
#define START_DEVICE(...)                                                                                    \
    do {                                                                                                     \
        if (m_simulator.isEmpty())                                                                           \
            QSKIP("TELMIRA_SIM does not name the device simulator");                                         \
        QVERIFY2(startDevice(__VA_ARGS__), "telmira-sim did not come up");                                   \
    } while (false)

namespace {

// Exit statuses, as the man page gives them.
constexpr int BadFile = 3;
constexpr int PortNotOpen = 4;
constexpr int NoHello = 5;
constexpr int OutputNotWritten = 8;
constexpr int HungUp = 129;
constexpr int Interrupted = 130;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#ifdef Q_OS_LINUX
// A pseudo-terminal: the master side is the test's, the other side the
// program's terminal (or a port nobody answers on).
struct Pty
{
    int master = -1;
    QString path;

    Pty()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return;
        path = QString::fromLocal8Bit(::ptsname(master));
    }
    ~Pty()
    {
        if (master >= 0)
            ::close(master);
    }
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    bool isOpen() const { return !path.isEmpty(); }
    bool setColumns(int columns) const
    {
        winsize size{};
        size.ws_row = 24;
        size.ws_col = (unsigned short)columns;
        return ::ioctl(master, TIOCSWINSZ, &size) == 0;
    }
    // What the program has shown on it so far.
    QByteArray take() const
    {
        QByteArray shown;
        char buffer[512];
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
            shown.append(buffer, n);
        return shown;
    }
};

// The program's standard streams that are to be the terminal: 0, 1, 2.
std::function<void()> onTerminal(const QString &terminal, QList<int> streams)
{
    const QByteArray path = QFile::encodeName(terminal);
    return [path, streams] {
        const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY);
        if (fd < 0)
            ::_exit(98);
        for (const int stream : streams)
            ::dup2(fd, stream);
    };
}
#endif

} // namespace

class CliEdgesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hangUpEndsCleanly_data();
    void hangUpEndsCleanly();
    void interruptWhileConnecting_data();
    void interruptWhileConnecting();
    void portClaimedElsewhere_data();
    void portClaimedElsewhere();
    void countdownFitsANarrowTerminal();
    void barFitsANarrowTerminal();
    void pipeWhoseReaderHasGone();
    void standardStreamsOnATerminal_data();
    void standardStreamsOnATerminal();
    void quietBeforeTheCommand_data();
    void quietBeforeTheCommand();
    void failedReadLeavesTheOldFile();
    void backupLaterThanTheClockIsNamed();
    void existingFileInAFolderThatTakesNoNewFiles();

private:
    bool startDevice(const QStringList &extra = {});
    QStringList backups() const;
    QString file(const QString &name, const QByteArray &bytes);

    QString m_cli;
    QString m_simulator;
    QString m_samplePath;
    QByteArray m_sample;
    QTemporaryDir m_config;
    QTemporaryDir m_data;
    std::unique_ptr<QTemporaryDir> m_files;
    int m_nextPort = 0;
    QString m_port;
    std::unique_ptr<SimulatorProcess> m_device;
};

void CliEdgesTest::initTestCase()
{
#ifndef Q_OS_LINUX
    QSKIP("signals, pseudo-terminals and the simulator are Linux's");
#endif
    m_cli = qEnvironmentVariable("TELMIRA_CLI");
    QVERIFY2(QFileInfo(m_cli).isExecutable(), "TELMIRA_CLI must name telmira-cli");
    m_simulator = qEnvironmentVariable("TELMIRA_SIM");
    m_samplePath = qEnvironmentVariable("TELMIRA_SAMPLE");
    m_sample = readFile(m_samplePath);
    QCOMPARE(m_sample.size(), qsizetype(layout::ImageSize));
    QVERIFY(m_config.isValid() && m_data.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
}

void CliEdgesTest::init()
{
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_files->isValid());
    QDir(m_data.path()).removeRecursively();
    QDir().mkpath(m_data.path());
}

void CliEdgesTest::cleanup()
{
    if (m_device)
        m_device->stop();
    m_device.reset();
}

bool CliEdgesTest::startDevice(const QStringList &extra)
{
    m_port = QStringLiteral("COM%1").arg(m_nextPort++ % 16 + 1);
    m_device = std::make_unique<SimulatorProcess>();
    return m_device->start(m_simulator, m_port, QStringList{"--template", m_samplePath} + extra);
}

QStringList CliEdgesTest::backups() const
{
    return QDir(m_data.path() + QStringLiteral("/telmira/backups")).entryList(QDir::Files | QDir::Hidden);
}

QString CliEdgesTest::file(const QString &name, const QByteArray &bytes)
{
    const QString path = m_files->filePath(name);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return QString();
    return path;
}

// ---- signals -------------------------------------------------------------------

void CliEdgesTest::hangUpEndsCleanly_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("after");   // the simulator's line to wait for
    QTest::addColumn<QString>("err");

    QTest::newRow("read") << "read" << "read request for block 1" << "interrupted during the read\\n$";
    QTest::newRow("write") << "write" << "block 1 written"
                           << "interrupted during the write\\n.*partly written configuration; write it again\\n$";
}

// A terminal or ssh session closed mid-transfer: the program stops as on
// Ctrl+C, with 128 + SIGHUP, writes nothing, and lets the port go, so that
// the next run opens it while the simulator still holds the line.
void CliEdgesTest::hangUpEndsCleanly()
{
#ifdef Q_OS_LINUX
    QFETCH(QString, command);
    QFETCH(QString, after);
    QFETCH(QString, err);
    START_DEVICE({"--late", "400"});
    const QString out = m_files->filePath("device.sbn");
    const QStringList args = command == QLatin1String("read")
                                 ? QStringList{"read", "--port", m_port, "-o", out}
                                 : QStringList{"write", "--port", m_port, file("sample.sbn", m_sample)};
    QProcess process;
    process.start(m_cli, args);
    QVERIFY(process.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(m_device->count(after), 1, 15000);
    ::kill(pid_t(process.processId()), SIGHUP);
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), HungUp);
    const QString stdErr = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(QRegularExpression(err, QRegularExpression::DotMatchesEverythingOption).match(stdErr).hasMatch(),
             qPrintable(stdErr));
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QVERIFY(!QFileInfo::exists(out));
    QVERIFY(backups().isEmpty());

    // Not left claimed: the next run gets the port, and the device switched
    // off and on answers it.
    QProcess next;
    next.start(m_cli, {"read", "--port", m_port, "-o", out});
    QByteArray nextErr;
    QTRY_VERIFY_WITH_TIMEOUT((nextErr += next.readAllStandardError()).contains("waiting up to"), 10000);
    QVERIFY(m_device->powerCycle());
    QVERIFY(next.waitForFinished(40000));
    QVERIFY2(next.exitCode() == 0, next.readAllStandardError().constData());
    QCOMPARE(readFile(out).left(int(layout::LinkBytes)), m_sample.left(int(layout::LinkBytes)));
#endif
}

void CliEdgesTest::interruptWhileConnecting_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<int>("status");

    QTest::newRow("read, Ctrl+C") << "read" << int(SIGINT) << Interrupted;
    QTest::newRow("write, Ctrl+C") << "write" << int(SIGINT) << Interrupted;
    QTest::newRow("write, hang-up") << "write" << int(SIGHUP) << HungUp;
}

// Stopped before any hello: nothing was exchanged, and the user is told so,
// not that the device may hold half a configuration.
void CliEdgesTest::interruptWhileConnecting()
{
#ifdef Q_OS_LINUX
    QFETCH(QString, command);
    QFETCH(int, signalNumber);
    QFETCH(int, status);
    Pty silent;
    QVERIFY(silent.isOpen());
    const QString out = m_files->filePath("device.sbn");
    const QStringList args = command == QLatin1String("read")
                                 ? QStringList{"read", "--port", silent.path, "-o", out}
                                 : QStringList{"write", "--port", silent.path, file("sample.sbn", m_sample)};
    QProcess process;
    process.start(m_cli, args);
    QVERIFY(process.waitForStarted());
    QByteArray stdErr;
    QTRY_VERIFY_WITH_TIMEOUT((stdErr += process.readAllStandardError()).contains("waiting up to"), 10000);
    ::kill(pid_t(process.processId()), signalNumber);
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitCode(), status);
    stdErr += process.readAllStandardError();
    QVERIFY2(stdErr.endsWith(QStringLiteral("telmira-cli %1: interrupted while connecting, before any settings "
                                            "were read or written; the device's settings are as they were\n")
                                 .arg(command)
                                 .toUtf8()),
             stdErr.constData());
    QVERIFY(!stdErr.contains("partly written"));
    QVERIFY(!QFileInfo::exists(out));
#endif
}

// ---- a port that is not ours -------------------------------------------------------

void CliEdgesTest::portClaimedElsewhere_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("detail");
    QTest::newRow("a classic lock file") << "lock" << "the lock file \\S+ names process \\d+, which is running";
    QTest::newRow("the exclusive flag left set") << "exclusive" << "Device or resource busy";
}

// Busy, whichever way another program claims the port, with how to free it;
// the other program's claim stays as it was.
void CliEdgesTest::portClaimedElsewhere()
{
#ifdef Q_OS_LINUX
    QFETCH(QString, how);
    QFETCH(QString, detail);
    START_DEVICE();
    const QString device = QFileInfo(m_device->link()).canonicalFilePath();
    QString lock;
    QProcess other;
    int claim = -1;
    const auto release = qScopeGuard([&] {
        if (!lock.isEmpty())
            QFile::remove(lock);
        if (claim >= 0)
            ::close(claim);
        other.kill();
        other.waitForFinished();
    });
    if (how == QLatin1String("lock")) {
        for (const QString &folder : PortLockFiles::defaultFolders()) {
            if (QFileInfo(folder).isDir() && QFileInfo(folder).isWritable()) {
                lock = folder + QLatin1Char('/') + PortLockFiles::lockNames(device).constFirst();
                break;
            }
        }
        if (lock.isEmpty())
            QSKIP("no lock folder this user may write in");
        other.start("sleep", {"60"});
        QVERIFY(other.waitForStarted());
        QFile file(lock);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(other.processId()).rightJustified(10, ' ') + '\n');
        file.close();
    } else {
        // What a run that was killed leaves behind while the line stays open.
        claim = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(claim >= 0);
        QCOMPARE(::ioctl(claim, TIOCEXCL), 0);
    }
    const QByteArray lockBytes = lock.isEmpty() ? QByteArray() : readFile(lock);

    QProcess process;
    process.start(m_cli, {"read", "--port", m_port, "-o", m_files->filePath("d.sbn")});
    QVERIFY(process.waitForFinished(10000));
    const QString stdErr = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), PortNotOpen);
    QVERIFY2(QRegularExpression(QStringLiteral("^telmira-cli read: Cannot open %1 \\(\\S+\\): the port is busy; "
                                               "another program holds it.*fuser -v %2.*\\(the system says: %3\\)\\.\\n$")
                                    .arg(m_port, QRegularExpression::escape(m_device->link()), detail))
                 .match(stdErr)
                 .hasMatch(),
             qPrintable(stdErr));
    QCOMPARE(m_device->count("hello answered"), 0);
    if (!lock.isEmpty())
        QCOMPARE(readFile(lock), lockBytes);
    if (claim >= 0) {
        int exclusive = 0;
        QCOMPARE(::ioctl(claim, TIOCGEXCL, &exclusive), 0);
        QVERIFY(exclusive != 0);
    }
#endif
}

// ---- terminals ---------------------------------------------------------------------

// A terminal of 40 columns: every redraw of the countdown fits one line, and
// the countdown counts whole seconds up, down to "1 s left", never "0 s".
void CliEdgesTest::countdownFitsANarrowTerminal()
{
#ifdef Q_OS_LINUX
    Pty silent;
    Pty screen;
    QVERIFY(silent.isOpen() && screen.isOpen());
    QVERIFY(screen.setColumns(40));
    QProcess process;
    process.setChildProcessModifier(onTerminal(screen.path, {STDERR_FILENO}));
    process.start(m_cli, {"read", "--port", silent.path, "-o", m_files->filePath("d.sbn")});
    QVERIFY(process.waitForStarted());
    QByteArray shown;
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), NoHello);
    shown = screen.take();
    QVERIFY2(shown.contains("\rwaiting for the hello, 18 s left "), shown.constData());
    QVERIFY2(shown.contains("\rwaiting for the hello,  1 s left "), shown.constData());
    QVERIFY2(!shown.contains(" 0 s left"), shown.constData());
    for (const QByteArray &line : shown.replace("\r\n", "\n").replace('\n', '\r').split('\r')) {
        // The messages themselves are lines of their own, wrapped as text.
        if (line.startsWith("telmira-cli"))
            continue;
        QVERIFY2(line.size() < 40, line.constData());
    }
#endif
}

void CliEdgesTest::barFitsANarrowTerminal()
{
#ifdef Q_OS_LINUX
    START_DEVICE();
    Pty screen;
    QVERIFY(screen.isOpen());
    QVERIFY(screen.setColumns(30));
    QProcess process;
    process.setChildProcessModifier(onTerminal(screen.path, {STDERR_FILENO}));
    process.start(m_cli, {"read", "--port", m_port, "-o", m_files->filePath("d.sbn")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    QByteArray shown = screen.take();
    QVERIFY2(shown.contains("\rReading    [###########] 100%"), shown.constData());
    for (const QByteArray &line : shown.replace("\r\n", "\n").replace('\n', '\r').split('\r')) {
        if (line.startsWith("telmira-cli"))
            continue;
        QVERIFY2(line.size() < 30, line.constData());
    }
#endif
}

// ---- pipes and standard streams -----------------------------------------------------

// `read -o - | cmd` whose cmd has already ended: the settings did not reach
// it, which is said, with where they are kept.
void CliEdgesTest::pipeWhoseReaderHasGone()
{
#ifdef Q_OS_LINUX
    START_DEVICE();
    QProcess process;
    process.setChildProcessModifier([] {
        int ends[2];
        if (::pipe(ends) != 0)
            ::_exit(98);
        ::close(ends[0]);
        ::dup2(ends[1], STDOUT_FILENO);
    });
    process.start(m_cli, {"read", "--port", m_port, "-o", "-"});
    QVERIFY(process.waitForFinished(30000));
    const QString stdErr = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), OutputNotWritten);
    QCOMPARE(backups().size(), 1);
    QVERIFY2(stdErr.endsWith(QStringLiteral("telmira-cli read: cannot write standard output: Broken pipe; the "
                                            "output was lost; the settings read are in the backup %1/telmira/backups/%2\n")
                                 .arg(m_data.path(), backups().constFirst())),
             qPrintable(stdErr));
#endif
}

void CliEdgesTest::standardStreamsOnATerminal_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QList<int>>("onTheTerminal");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");

    // Refused before the port is opened: a port that does not exist would say 4.
    QTest::newRow("read -o - onto a terminal")
        << QStringList{"read", "--port", "/nonexistent/ttyUSB9", "-o", "-"}
        << QList<int>{STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO} << OutputNotWritten
        << "cannot write standard output: standard output is a terminal; send it to a file or a pipe";
    // `read -o - | cmd` typed at a terminal: accepted, so the port is tried.
    QTest::newRow("read -o - into a pipe, from a terminal")
        << QStringList{"read", "--port", "/nonexistent/ttyUSB9", "-o", "-"}
        << QList<int>{STDIN_FILENO, STDERR_FILENO} << PortNotOpen << "Cannot open /nonexistent/ttyUSB9";
    QTest::newRow("show - with the terminal as input")
        << QStringList{"show", "-"} << QList<int>{STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO} << BadFile
        << "standard input is a terminal; give a file name";
    QTest::newRow("write - with the terminal as input")
        << QStringList{"write", "--port", "/nonexistent/ttyUSB9", "-"} << QList<int>{STDIN_FILENO} << BadFile
        << "standard input is a terminal; give a file name";
    QTest::newRow("build - with the terminal as input")
        << QStringList{"build", "-", "-o", "built.sbn"} << QList<int>{STDIN_FILENO} << BadFile
        << "standard input is a terminal; give a file name";
    QTest::newRow("sheet - with the terminal as input")
        << QStringList{"sheet", "-", "-o", "sheet.pdf"} << QList<int>{STDIN_FILENO} << BadFile
        << "standard input is a terminal; give a file name";
}

void CliEdgesTest::standardStreamsOnATerminal()
{
#ifdef Q_OS_LINUX
    QFETCH(QStringList, args);
    QFETCH(QList<int>, onTheTerminal);
    QFETCH(int, status);
    QFETCH(QString, err);
    Pty screen;
    QVERIFY(screen.isOpen());
    QProcess process;
    process.setChildProcessModifier(onTerminal(screen.path, onTheTerminal));
    process.setWorkingDirectory(m_files->path());
    process.start(m_cli, args);
    // Refused at once, never waiting for the terminal's input.
    const bool finished = process.waitForFinished(5000);
    if (!finished)
        process.kill();
    QVERIFY(finished);
    QCOMPARE(process.exitCode(), status);
    const QByteArray shown = onTheTerminal.contains(STDERR_FILENO) ? screen.take() : process.readAllStandardError();
    QVERIFY2(shown.contains(err.toUtf8()), shown.constData());
    // Nothing written where a refused command would have put its output.
    QCOMPARE(QDir(m_files->path()).entryList(QDir::Files), QStringList());
#endif
}

void CliEdgesTest::quietBeforeTheCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("read") << "read";
    QTest::newRow("write") << "write";
}

// -q where scripts tend to put it, before the command: no progress at all.
void CliEdgesTest::quietBeforeTheCommand()
{
    QFETCH(QString, command);
    START_DEVICE();
    const QString out = m_files->filePath("device.sbn");
    const QString in = file("sample.sbn", m_sample);
    QProcess process;
    process.start(m_cli, command == QLatin1String("read") ? QStringList{"-q", "read", "--port", m_port, "-o", out}
                                                          : QStringList{"-q", "write", "--port", m_port, in});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
    QVERIFY(!process.readAllStandardOutput().isEmpty());
}

// ---- the output file ------------------------------------------------------------------

// The check that the output can be written, made before the port opens,
// changes nothing: a read that then fails leaves the old file as it was.
void CliEdgesTest::failedReadLeavesTheOldFile()
{
    QByteArray old = m_sample;
    old[100] = char(0x5A);
    const QString out = file("old.sbn", old);
    const QDateTime modified = QFileInfo(out).lastModified();
    QProcess process;
    process.start(m_cli, {"read", "--port", "/nonexistent/ttyUSB9", "-o", out});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), PortNotOpen);
    QCOMPARE(readFile(out), old);
    QCOMPARE(QFileInfo(out).lastModified(), modified);
    QCOMPARE(QDir(m_files->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.sbn"});
}

// A file the user may write, in a folder that takes no new file: written in
// place, not refused. Permissions are a normal user's: root passes them all.
void CliEdgesTest::existingFileInAFolderThatTakesNoNewFiles()
{
#ifdef Q_OS_LINUX
    START_DEVICE();
    const QString device = QFileInfo(m_device->link()).canonicalFilePath();
    QDir locked(m_files->filePath("locked"));
    QVERIFY(locked.mkpath("."));
    const QString out = locked.filePath("device.sbn");
    QVERIFY(QFile::copy(m_samplePath, out));
    QByteArray old = readFile(out);
    old.fill(char(0x11));
    {
        QFile f(out);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(old) == old.size());
    }
    QVERIFY(::chmod(QFile::encodeName(out).constData(), 0666) == 0);
    QVERIFY(::chmod(QFile::encodeName(locked.path()).constData(), 0555) == 0);
    const auto unlock = qScopeGuard([&] { ::chmod(QFile::encodeName(locked.path()).constData(), 0755); });

    QProcess process;
    QString portName = m_port;
    if (::geteuid() == 0) {
        // As nobody, from a copy nobody can reach, on the device itself and
        // with a backup folder of nobody's.
        QVERIFY(::chmod(QFile::encodeName(m_files->path()).constData(), 0777) == 0);
        const QString copy = m_files->filePath("telmira-cli");
        QVERIFY(QFile::copy(m_cli, copy));
        process.setProgram(copy);
        QVERIFY(::chmod(QFile::encodeName(device).constData(), 0666) == 0);
        portName = device;
        const QString data = m_files->filePath("data");
        QVERIFY(QDir().mkpath(data));
        QVERIFY(::chmod(QFile::encodeName(data).constData(), 0777) == 0);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", data);
        process.setProcessEnvironment(environment);
        process.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
        });
    } else {
        process.setProgram(m_cli);
    }
    process.setArguments({"read", "--port", portName, "-o", out});
    process.start();
    QVERIFY(process.waitForFinished(30000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    QCOMPARE(readFile(out).left(int(layout::LinkBytes)), m_sample.left(int(layout::LinkBytes)));
    QCOMPARE(locked.entryList(QDir::Files | QDir::Hidden), QStringList{"device.sbn"});
#endif
}

// A backup named after tomorrow: the read says, quiet or not, that old
// backups are kept, which backup is the cause and what to do about it.
void CliEdgesTest::backupLaterThanTheClockIsNamed()
{
    const QString folder = m_data.path() + QStringLiteral("/telmira/backups");
    QVERIFY(QDir().mkpath(folder));
    const QString ahead =
        folder + QDateTime::currentDateTime().addDays(1).toString(QStringLiteral("/yyyy-MM-dd_HH-mm-ss'.sbn'"));
    const QString old =
        folder + QDateTime::currentDateTime().addDays(-800).toString(QStringLiteral("/yyyy-MM-dd_HH-mm-ss'.sbn'"));
    for (const QString &path : {ahead, old}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("x") == 1);
    }
    START_DEVICE();
    QProcess process;
    process.start(m_cli, {"-q", "read", "--port", m_port, "-o", m_files->filePath("d.sbn")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QString stdErr = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(stdErr.startsWith(QStringLiteral("telmira-cli: old backups are kept: the backup %1 is named after a "
                                              "time later than the computer's clock")
                                   .arg(ahead)),
             qPrintable(stdErr));
    QVERIFY2(stdErr.contains("remove it, or rename it to the time it was made"), qPrintable(stdErr));
    QVERIFY(QFileInfo::exists(old));
    QCOMPARE(backups().size(), 3);
}

QTEST_GUILESS_MAIN(CliEdgesTest)

#include "cli_edges_test.moc"
