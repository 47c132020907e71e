// The programs' command lines as a user types them: --help and --version
// answer without a display; anything else starts the tool's windows as before.

#include "app/command_line.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Qt's platform that draws without a display: Qt for Windows is built here
// without the offscreen one.
#ifdef Q_OS_WIN
const QString Headless = QStringLiteral("minimal");
#else
const QString Headless = QStringLiteral("offscreen");
#endif

// The environment of a terminal without any display, with a home folder
// of the test's own.
QProcessEnvironment withoutDisplay(const QString &home)
{
    // Starts from the inherited environment so everything else the program needs is kept.
    // QT_QPA_PLATFORM goes along with the display variables, so no platform is forced unless a
    // test adds one back.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    // A HOME of the test's own, with the XDG folders removed so they default to places under it,
    // sends every per-user file into the temporary folder. answersWithoutADisplay later checks
    // that this folder is still empty.
    env.insert(QStringLiteral("HOME"), home);
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        env.remove(QLatin1String(name));
    return env;
}

// Outcome of one child process. The defaults, exit code -1 and crashed, are what a caller sees
// when the program did not finish in time, so a hang fails the crashed check just like a crash.
struct Run
{
    int exitCode = -1;
    bool crashed = true;
    QString out;
    QString err;
};

Run run(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    Run result;
    // Waits at most 30 seconds. On a timeout the child is killed and waited for before the
    // QProcess goes out of scope, and the untouched defaults are returned.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // The exit code means something only after a normal exit, which is why callers check crashed
    // before comparing it.
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    // Windows programs end their lines as Windows does.
    result.out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.err.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

} // namespace

class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void request_data();
    void request();
    void templateArgument_data();
    void templateArgument();
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
    void otherArgumentsStartTheWindows_data();
    void otherArgumentsStartTheWindows();

private:
    QString program(const QString &which) const;
};

QString CommandLineTest::program(const QString &which) const
{
    // The path of the built program comes from the environment: TELMIRA_APP for "telmira", and
    // TELMIRA_SIM for any other name, "telmira-sim" included. An unset variable gives an empty
    // string, which the tests turn into a skip.
    return qEnvironmentVariable(which == QLatin1String("telmira") ? "TELMIRA_APP" : "TELMIRA_SIM");
}

void CommandLineTest::request_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<CommandLineRequest>("expected");

    // Maps a typed argument list to what commandLineRequest must answer: Help, Version, or Windows
    // for everything else.
    QTest::newRow("nothing") << QStringList() << CommandLineRequest::Windows;
    QTest::newRow("--help") << QStringList{"--help"} << CommandLineRequest::Help;
    QTest::newRow("-h") << QStringList{"-h"} << CommandLineRequest::Help;
    QTest::newRow("-?") << QStringList{"-?"} << CommandLineRequest::Help;
    QTest::newRow("--version") << QStringList{"--version"} << CommandLineRequest::Version;
    QTest::newRow("-v") << QStringList{"-v"} << CommandLineRequest::Version;
    // Qt's -platform takes xcb as its value, and a request after it still counts.
    QTest::newRow("after Qt's own option") << QStringList{"-platform", "xcb", "--version"}
                                           << CommandLineRequest::Version;
    // When both are typed, the first one decides: --version before --help gives Version.
    QTest::newRow("the first one asked wins") << QStringList{"--version", "--help"}
                                              << CommandLineRequest::Version;
    QTest::newRow("Qt's own options") << QStringList{"-platform", "offscreen", "-style", "fusion"}
                                      << CommandLineRequest::Windows;
    // Only the listed spellings count. The single-dash -help falls through to Windows, as do
    // unknown options and file names.
    QTest::newRow("anything else") << QStringList{"--verbose", "file.sbn", "-help"}
                                   << CommandLineRequest::Windows;
    // After -- every argument is plain, so --help there asks for nothing.
    QTest::newRow("after --") << QStringList{"--", "--help"} << CommandLineRequest::Windows;
}

void CommandLineTest::request()
{
    QFETCH(QStringList, args);
    QFETCH(CommandLineRequest, expected);
    QCOMPARE(commandLineRequest(args), expected);
}

void CommandLineTest::templateArgument_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");

    // commandLineTemplate must give the first argument that is neither an option nor the value of
    // one of Qt's options, or an empty string when there is none.
    QTest::newRow("nothing") << QStringList() << QString();
    QTest::newRow("a file") << QStringList{"a.sbn"} << "a.sbn";
    QTest::newRow("a Windows path with a space") << QStringList{"C:\\Moje pliki\\dom.sbn"}
                                                 << "C:\\Moje pliki\\dom.sbn";
    QTest::newRow("the first of two") << QStringList{"a.sbn", "b.sbn"} << "a.sbn";
    QTest::newRow("after options") << QStringList{"--bogus", "-reverse", "a.sbn"} << "a.sbn";
    // -platform, --style and -qwindowgeometry each take the next argument, so offscreen, fusion
    // and 10x10 are never taken as the file. -style=fusion carries its value inside itself.
    QTest::newRow("not Qt's option values") << QStringList{"-platform", "offscreen", "--style", "fusion",
                                                           "-qwindowgeometry", "10x10", "a.sbn"}
                                            << "a.sbn";
    QTest::newRow("a value joined by =") << QStringList{"-style=fusion", "a.sbn"} << "a.sbn";
    QTest::newRow("only Qt's options") << QStringList{"-platform", "offscreen"} << QString();
    // -- ends the options, so a name starting with a dash is taken as it is, while a lone --
    // leaves no file.
    QTest::newRow("a name with a dash, after --") << QStringList{"--", "-a.sbn"} << "-a.sbn";
    QTest::newRow("-- at the end") << QStringList{"--"} << QString();
    // An empty argument is skipped rather than returned as an empty file name.
    QTest::newRow("an empty argument") << QStringList{"", "a.sbn"} << "a.sbn";
}

void CommandLineTest::templateArgument()
{
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    QCOMPARE(commandLineTemplate(args), expected);
}

void CommandLineTest::answersWithoutADisplay_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("firstLine");

    // The expected version line follows TELMIRA_VERSION from the build, so the test never needs a
    // version written into it.
    const QString version = QStringLiteral(TELMIRA_VERSION);
    QTest::newRow("telmira --version") << "telmira" << QStringList{"--version"}
                                       << "telmira " + version;
    QTest::newRow("telmira -v") << "telmira" << QStringList{"-v"} << "telmira " + version;
    QTest::newRow("telmira --help") << "telmira" << QStringList{"--help"}
                                    << "Usage: telmira [-h | --help] [-v | --version] [FILE.sbn]";
    QTest::newRow("telmira -h") << "telmira" << QStringList{"-h"}
                                << "Usage: telmira [-h | --help] [-v | --version] [FILE.sbn]";
    QTest::newRow("telmira-sim --version") << "telmira-sim" << QStringList{"--version"}
                                           << "telmira-sim " + version;
    QTest::newRow("telmira-sim --help") << "telmira-sim" << QStringList{"--help"}
                                        << "Usage: telmira-sim [options]";
}

void CommandLineTest::answersWithoutADisplay()
{
    QFETCH(QString, which);
    QFETCH(QStringList, args);
    QFETCH(QString, firstLine);
    // A program this build does not make has no variable set, so its rows are skipped instead of
    // failing.
    if (program(which).isEmpty())
        QSKIP(qPrintable(which + QStringLiteral(" is not built here")));

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const Run result = run(program(which), args, withoutDisplay(home.path()));
    QVERIFY2(!result.crashed, qPrintable(result.err));
    QCOMPARE(result.exitCode, 0);
    // Only the first line of standard output is compared, so the rest of the help text can change
    // without breaking the test.
    QCOMPARE(result.out.section(QLatin1Char('\n'), 0, 0), firstLine);
    // Standard error must stay empty: the answer goes to standard output alone.
    QCOMPARE(result.err, QString());
    // Nothing was started that could leave a trace in the home folder.
    QCOMPARE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList());
}

void CommandLineTest::otherArgumentsStartTheWindows_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("platformFromEnvironment");

    // platformFromEnvironment picks how the headless platform is given: through QT_QPA_PLATFORM in
    // the first two rows, and through Qt's own -platform argument in the last. The last row shows
    // that the option still reaches Qt after the tool reads its command line.
    QTest::newRow("an unknown option") << QStringList{"--bogus"} << true;
    QTest::newRow("a file name") << QStringList{"settings.sbn"} << true;
    QTest::newRow("Qt's own -platform") << QStringList{"-platform", Headless} << false;
}

// The windows come up and, asked to, end after their first frame.
void CommandLineTest::otherArgumentsStartTheWindows()
{
    QFETCH(QStringList, args);
    QFETCH(bool, platformFromEnvironment);
    if (program(QStringLiteral("telmira")).isEmpty())
        QSKIP("TELMIRA_APP does not name the tool");

    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment env = withoutDisplay(home.path());
    // With no display, the windows can start only on the headless platform, and the -platform row
    // names it itself.
    if (platformFromEnvironment)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), Headless);
    env.insert(QStringLiteral("TELMIRA_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));

    const Run result = run(program(QStringLiteral("telmira")), args, env);
    QVERIFY2(!result.crashed, qPrintable(result.err));
    QCOMPARE(result.exitCode, 0);
    // Empty standard output sets these runs apart from the help and version answers, which print
    // there.
    QCOMPARE(result.out, QString());
}

// The test process itself needs no GUI; only the child programs open windows.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
