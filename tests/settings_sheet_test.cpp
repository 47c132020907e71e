// telmira-cli sheet as a script runs it: the PDF's text read back with
// poppler's pdftotext holds every setting of show, in show's order; its
// pages, fonts and refusals. (Ctrl+P in the windows: sheet_printer_test.)

#include "support/sheet_reading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the telmira-cli sheet command as a child process on template files written into a fresh
// temporary folder, then reads the PDF back through the poppler tools to check its pages, embedded
// fonts and text. sheetHoldsEverySetting writes one template per device image and compares the
// sheet's text with the rows expected for that image, the fall-back mark and the list of failed
// fields among them. refusedWithNothingWritten feeds bad templates and bad output names and checks
// the exit status, the message on standard error and that nothing in the folder changed.
// toStandardOutput pipes the template in and the PDF out. These constants are the exit statuses
// expected for each kind of refusal, and the most pages a sheet may take.
constexpr int BadArguments = 2;
constexpr int BadFile = 3;
constexpr int OutputNotWritten = 8;
constexpr int MaxPages = 4;

} // namespace

using namespace sheet_reading;

class SettingsSheetTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs before every test function and before every data row, so each row starts in an empty
    // folder; replacing the pointer deletes the previous folder and its files.
    void init();

    void sheetHoldsEverySetting_data();
    void sheetHoldsEverySetting();
    void refusedWithNothingWritten_data();
    void refusedWithNothingWritten();
    void toStandardOutput();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString templateFile(const QString &name, const DeviceImage &image);
    // Every run is the sheet subcommand followed by args; the Run carries the exit status and both
    // output streams.
    Run sheet(const QStringList &args) { return runProgram(m_cli, QStringList{QStringLiteral("sheet")} + args); }

    QString m_cli;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void SettingsSheetTest::initTestCase()
{
    m_cli = qEnvironmentVariable("TELMIRA_CLI");
    // Each test case fails here, not later, when TELMIRA_CLI does not name an executable or a
    // poppler tool cannot be found.
    QVERIFY2(QFileInfo(m_cli).isExecutable(), "TELMIRA_CLI must name telmira-cli");
    for (const char *tool : {"pdftotext", "pdfinfo", "pdffonts"})
        QVERIFY2(!poppler(QLatin1String(tool)).isEmpty(),
                 "poppler-utils is missing: tools/install-deps.sh installs it");
}

void SettingsSheetTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString SettingsSheetTest::templateFile(const QString &name, const DeviceImage &image)
{
    const QString file = path(name);
    // An empty string tells the caller that the template could not be saved; each caller checks
    // for it.
    if (!saveTemplate(file, image))
        return QString();
    return file;
}

void SettingsSheetTest::sheetHoldsEverySetting_data()
{
    QTest::addColumn<QByteArray>("image");
    // How many fields checkFields reports as failed for the image, or -1 where that count is not
    // checked.
    QTest::addColumn<int>("failed");

    QTest::newRow("sample") << bytesOf(sampleImage()) << 0;
    QTest::newRow("Polish letters") << bytesOf(polishImage()) << 0;
    QTest::newRow("long words") << bytesOf(longWordImage()) << 0;
    QTest::newRow("two fields fail") << bytesOf(failingImage()) << 2;
    // A blank device: nearly every field falls back; the longest sheet.
    QTest::newRow("blank") << QByteArray(qsizetype(DeviceImage::size()), char(0xFF)) << -1;
}

void SettingsSheetTest::sheetHoldsEverySetting()
{
    QFETCH(QByteArray, image);
    QFETCH(int, failed);
    const DeviceImage device = imageOf(image);
    const QStringList failedNames = checkFields(device).failed();
    // The blank image passes -1, so its count is skipped while its failed names are still checked
    // against the text.
    if (failed >= 0)
        QCOMPARE(failedNames.size(), failed);

    const QString input = templateFile(QStringLiteral("site.sbn"), device);
    QVERIFY(!input.isEmpty());
    const QString pdf = path(QStringLiteral("site.pdf"));
    const Run run = sheet({input, QStringLiteral("-o"), pdf});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QVERIFY(run.out.startsWith(QStringLiteral("Wrote the settings sheet of %1 to %2 (").arg(input, pdf)));

    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Every PDF starts with these five bytes, so a file holding anything else fails here.
    QVERIFY(file.read(5) == "%PDF-");
    const int pages = pdfPages(pdf);
    QVERIFY2(pages >= 1 && pages <= MaxPages, qPrintable(QString::number(pages)));
    // The confirmation ends with the page count in parentheses, and pdfinfo's count must match it;
    // "(%1 page" fits both "page" and "pages".
    QVERIFY(run.out.contains(QStringLiteral("(%1 page").arg(pages)));
    const QList<bool> fonts = fontsEmbedded(pdf);
    QVERIFY(!fonts.isEmpty());
    QVERIFY2(!fonts.contains(false), "every font is embedded");

    const QString text = pdfText(pdf);
    const QString missing =
        firstMissing(text, expectedRows(device, SettingsReport::fallBackMark().trimmed()));
    // The first expected row not found in the text is reported along with the whole text, so a
    // failure shows what the sheet held.
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not on the sheet: %1\n%2").arg(missing, text)));
    // Where the settings came from, the date printed, each page numbered.
    QVERIFY(text.contains(QStringLiteral("Settings from the template file site.sbn")));
    QVERIFY(text.contains(QStringLiteral("Printed %1").arg(QDate::currentDate().toString(Qt::ISODate))));
    for (int page = 1; page <= pages; ++page)
        QVERIFY(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages)));
    // The failed fields listed as show lists them.
    if (!failedNames.isEmpty())
        QVERIFY2(withoutBlanks(text).contains(withoutBlanks(failedNames.join(QStringLiteral(", ")))),
                 qPrintable(text));
    else
        QVERIFY(!text.contains(SettingsReport::fallBackMark().trimmed()));
}

void SettingsSheetTest::refusedWithNothingWritten_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    const QByteArray good = bytesOf(sampleImage());
    // 100 bytes of a valid template are refused for their length alone.
    QTest::newRow("short file") << good.left(100) << "sheet.pdf" << BadFile
                                << "is 100 bytes long; a template is exactly 4096 bytes";
    QTest::newRow("long file") << good + "x" << "sheet.pdf" << BadFile << "a template is exactly 4096 bytes";
    QTest::newRow("empty file") << QByteArray() << "sheet.pdf" << BadFile << "is 0 bytes long";
    QTest::newRow("missing folder") << good << "no-such-folder/sheet.pdf" << OutputNotWritten << "cannot write";
    QTest::newRow("output is a folder") << good << "folder" << OutputNotWritten << "not a regular file";
    QTest::newRow("output is a device") << good << "/dev/full" << OutputNotWritten << "not a regular file";
    QTest::newRow("output is the template") << good << "site.sbn" << BadArguments << "is the template itself";
    // An empty output name leaves -o out of the arguments altogether.
    QTest::newRow("no output named") << good << "" << BadArguments << "-o SHEET.pdf is needed";
}

void SettingsSheetTest::refusedWithNothingWritten()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, output);
    QFETCH(int, status);
    QFETCH(QString, message);

    QFile file(path(QStringLiteral("site.sbn")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(input) == input.size());
    file.close();
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    // A sheet of an earlier run stands under the name and must stay as it was.
    const QByteArray earlier = "%PDF- an earlier sheet";
    QFile old(path(QStringLiteral("sheet.pdf")));
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write(earlier) == earlier.size());
    old.close();
    // A listing taken before the run; compared with one taken after it, it shows the command left
    // no new file behind, hidden ones included.
    const QStringList before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    // /dev/full is used as given; every other name lands inside the temporary folder, so
    // "site.sbn" names the template itself.
    const QString target = output.startsWith(QLatin1Char('/')) ? output : path(output);
    QStringList args{path(QStringLiteral("site.sbn"))};
    if (!output.isEmpty())
        args << QStringLiteral("-o") << target;
    const Run run = sheet(args);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.startsWith(QStringLiteral("telmira-cli sheet: ")) && run.err.contains(message),
             qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    // A folder given as output must not gain a file inside it either.
    QVERIFY(QDir(path(QStringLiteral("folder"))).isEmpty());
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), earlier);
    QFile templ(path(QStringLiteral("site.sbn")));
    QVERIFY(templ.open(QIODevice::ReadOnly));
    QCOMPARE(templ.readAll(), input);
}

void SettingsSheetTest::toStandardOutput()
{
    const QString input = templateFile(QStringLiteral("site.sbn"), sampleImage());
    QProcess process;
    process.setStandardOutputFile(path(QStringLiteral("piped.pdf")));
    // "-" for both ends: the template comes on standard input and the PDF goes to standard output,
    // which is redirected into piped.pdf.
    process.start(m_cli, {QStringLiteral("sheet"), QStringLiteral("-"), QStringLiteral("-o"), QStringLiteral("-")});
    process.setStandardInputFile(input);
    QFile in(input);
    QVERIFY(in.open(QIODevice::ReadOnly));
    process.write(in.readAll());
    // Closing the write channel gives the command the end of its input; without it the read of
    // standard input would not end.
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    const QString text = pdfText(path(QStringLiteral("piped.pdf")));
    QVERIFY2(text.contains(QStringLiteral("Settings from the template file (standard input)")), qPrintable(text));
    // The sample image has no failed fields, so the rows are expected with no fall-back mark.
    QVERIFY(firstMissing(text, expectedRows(sampleImage(), QString())).isEmpty());
}

QTEST_MAIN(SettingsSheetTest)
#include "settings_sheet_test.moc"
