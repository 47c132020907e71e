// Ctrl+P in the windows: the file dialog of the UiService, then the settings
// sheet of what the windows hold. Also run under Wine, where poppler is not
// at hand: there the PDF's pages and embedded fonts are read from its
// objects, and its text is left to tools/windows/test.sh.

#include "app/sheet_printer.h"
#include "editors/messages_window.h"
#include "editors/parameters_window.h"
#include "support/app_fixture.h"
#include "support/sheet_reading.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace sheet_reading;

namespace {

constexpr int MaxPages = 4;
const QString Saved = QStringLiteral("Operacja zapisu do pliku przeprowadzona pomyślnie");
const QString NotSaved = QStringLiteral("Operacja zapisu nie powiodła się");

void pressCtrlP(QWidget *target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier, QStringLiteral("\x10"));
    QSpontaneKeyEvent::setSpontaneous(&press);
    qApp->notify(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_P, Qt::ControlModifier, QStringLiteral("\x10"));
    QSpontaneKeyEvent::setSpontaneous(&release);
    qApp->notify(target, &release);
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class SheetPrinterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void ctrlPSavesTheSheet_data();
    void ctrlPSavesTheSheet();
    void ctrlPInTheMainWindowNeedsSettings();
    void ctrlPPrintsWhatTheWindowShows();
    void editedFallBackIsNoLongerMarked();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString templateFile(const QString &name, const DeviceImage &image);
    // The PDF's text, or why it cannot be read here (then the test skips).
    QString textOf(const QString &pdf);

    bool m_poppler = false;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void SheetPrinterTest::initTestCase()
{
    m_poppler = !poppler(QStringLiteral("pdftotext")).isEmpty() && !poppler(QStringLiteral("pdfinfo")).isEmpty();
#ifndef Q_OS_WIN
    QVERIFY2(m_poppler, "poppler-utils is missing: tools/install-deps.sh installs it");
#endif
}

void SheetPrinterTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString SheetPrinterTest::templateFile(const QString &name, const DeviceImage &image)
{
    const QString file = path(name);
    return saveTemplate(file, image) ? file : QString();
}

void SheetPrinterTest::ctrlPSavesTheSheet_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "Form1";
    QTest::newRow("parameters window") << "Form2";
    QTest::newRow("messages window") << "Form3";
}

void SheetPrinterTest::ctrlPSavesTheSheet()
{
    QFETCH(QString, window);
    const QString input = templateFile(QStringLiteral("customer.sbn"), sampleImage());

    AppFixture f;
    f.ui.queueFileAnswer(input);
    f.main->SpeedButton7Click();
    QVERIFY(f.ui.isShown(f.main->Form2));
    Form *form = f.main->Form2;
    // The key goes to the control with the focus, which has no use for it.
    QWidget *target = f.main->Form2->Edit8;
    if (window == QLatin1String("Form1")) {
        f.ui.closeWindow(f.main->Form2);
        form = f.main.get();
        target = f.main.get();
    } else if (window == QLatin1String("Form3")) {
        f.settle();
        f.main->Form2->SpeedButton1Click();
        QVERIFY(f.ui.isShown(f.main->Form3));
        form = f.main->Form3;
        target = f.main->Form3->slotEdits[3];
    }
    QCOMPARE(f.ui.activeForm(), form);
    f.takeBoxes();

    const QString pdf = path(QStringLiteral("customer.pdf"));
    f.ui.queueFileAnswer(pdf);
    pressCtrlP(target);

    QCOMPARE(f.ui.fileFilters().constLast(), SheetPrinter::SaveDialogFilter);
    QCOMPARE(f.takeBoxes(), QStringList{Saved});
    QCOMPARE(f.ui.activeForm(), form);
    const QByteArray bytes = contentsOf(pdf);
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    const int pages = pageObjects(bytes);
    QVERIFY2(pages >= 1 && pages <= MaxPages, qPrintable(QString::number(pages)));
    QVERIFY2(bytes.contains("/FontFile2"), "the fonts are embedded");
    if (!m_poppler)
        QSKIP("no pdftotext here: the sheet's text is checked on Linux");
    QCOMPARE(pdfPages(pdf), pages);
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Ustawienia z pliku szablonu customer.sbn")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Strona 1 z %1").arg(pages)));
    QVERIFY(text.contains(QStringLiteral("Wydrukowano %1").arg(QDate::currentDate().toString(Qt::ISODate))));
    const QString missing = firstMissing(text, expectedRows(sampleImage(), QString()));
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not on the sheet: %1\n%2").arg(missing, text)));
}

void SheetPrinterTest::ctrlPInTheMainWindowNeedsSettings()
{
    AppFixture f;
    QCOMPARE(f.ui.activeForm(), f.main.get());
    pressCtrlP(f.main.get());
    QVERIFY(f.ui.fileFilters().isEmpty());
    QCOMPARE(f.takeBoxes(), QStringList());

    // Cancelling the dialog writes nothing and says nothing.
    f.ui.queueFileAnswer(templateFile(QStringLiteral("customer.sbn"), sampleImage()));
    f.main->SpeedButton7Click();
    f.ui.queueFileAnswer(QString());
    pressCtrlP(f.main->Form2->Edit8);
    QCOMPARE(f.ui.fileFilters().size(), 2);
    QCOMPARE(f.takeBoxes(), QStringList());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("customer.sbn")});

    // A sheet that cannot be written: the template save's failure box, and
    // nothing left behind.
    f.ui.queueFileAnswer(path(QStringLiteral("no-such-folder/customer.pdf")));
    pressCtrlP(f.main->Form2->Edit8);
    QCOMPARE(f.takeBoxes(), QStringList{NotSaved});
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    f.ui.queueFileAnswer(path(QStringLiteral("folder")));
    pressCtrlP(f.main->Form2->Edit8);
    QCOMPARE(f.takeBoxes(), QStringList{NotSaved});
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("customer.sbn"), QStringLiteral("folder")}));
    QVERIFY(QDir(path(QStringLiteral("folder"))).isEmpty());
}

QString SheetPrinterTest::textOf(const QString &pdf)
{
    return m_poppler ? pdfText(pdf) : QString();
}

void SheetPrinterTest::ctrlPPrintsWhatTheWindowShows()
{
    if (!m_poppler)
        QSKIP("no pdftotext here: the sheet's text is checked on Linux");
    // Typed into the parameters window, not yet stored: on the sheet all the
    // same, and the window keeps what is being typed.
    AppFixture f;
    f.ui.queueFileAnswer(templateFile(QStringLiteral("customer.sbn"), sampleImage()));
    f.main->SpeedButton7Click();
    f.settle();
    f.main->Form2->Edit9->setText(QStringLiteral("48123456789"));
    f.takeBoxes();
    const QString pdf = path(QStringLiteral("edited.pdf"));
    f.ui.queueFileAnswer(pdf);
    pressCtrlP(f.main->Form2->Edit9);
    QCOMPARE(f.takeBoxes(), QStringList{Saved});
    QCOMPARE(f.main->Form2->Edit9->text(), QStringLiteral("48123456789"));
    const QString text = textOf(pdf);
    QVERIFY2(withoutBlanks(text).contains(QStringLiteral("Numerużytkownika2\"48123456789\"")), qPrintable(text));

    // Settings read from the device: the port and the time of the read.
    f.main->portName = QStringLiteral("COM16");
    f.main->readCompleted();
    f.ui.queueFileAnswer(pdf);
    pressCtrlP(f.main->Form2->Edit9);
    QVERIFY(textOf(pdf).contains(QStringLiteral("Ustawienia odczytane z urządzenia na porcie COM16, %1")
                                     .arg(QDate::currentDate().toString(Qt::ISODate))));
}

void SheetPrinterTest::editedFallBackIsNoLongerMarked()
{
    if (!m_poppler)
        QSKIP("no pdftotext here: the sheet's text is checked on Linux");
    // User 2's number fails its check in the file; the windows show it empty
    // and the sheet marks it, until the user types a number there.
    AppFixture f;
    f.ui.queueFileAnswer(templateFile(QStringLiteral("failing.sbn"), failingImage()));
    f.main->SpeedButton7Click();
    f.settle();
    const QString pdf = path(QStringLiteral("failing.pdf"));
    const QString mark = QStringLiteral("<-błędnasumakontrolna:wartośćzastępcza");
    f.ui.queueFileAnswer(pdf);
    pressCtrlP(f.main->Form2->Edit9);
    QString text = withoutBlanks(textOf(pdf));
    QVERIFY2(text.contains(QStringLiteral("Numerużytkownika2\"\"") + mark), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("(2):userNumbers[1],smsMasks[2]")));

    f.main->Form2->Edit9->setText(QStringLiteral("600700800"));
    f.ui.queueFileAnswer(pdf);
    pressCtrlP(f.main->Form2->Edit9);
    text = withoutBlanks(textOf(pdf));
    QVERIFY(text.contains(QStringLiteral("Numerużytkownika2\"600700800\"")));
    QVERIFY(!text.contains(QStringLiteral("Numerużytkownika2\"600700800\"") + mark));
    QVERIFY(text.contains(QStringLiteral("(1):smsMasks[2]")));
}

// Under Wine the window tests run on Qt's minimal platform, which has fonts
// only when asked; the sheet's text needs them.
int main(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts");
#endif
    QApplication app(argc, argv);
    SheetPrinterTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "sheet_printer_test.moc"
