/*
 * Tests the tool's main window one behaviour at a time, mostly by calling its timer slots by hand
 * instead of waiting for their real periods. Each test builds its own AppFixture, which holds the
 * UI service, the main window and, unless a port is handed to it, a fake serial port. The test
 * feeds that port with device frames and reads back what the tool wrote. A few tests use a
 * pseudo-terminal linked under a COM name instead. initTestCase points XDG_CONFIG_HOME at a
 * temporary folder before any test runs, so every port link the tests make lands there.
 * Data-driven tests pair a _data function that adds rows with a body that fetches them.
 */
#include "app/app_icon.h"
#include "app/first_frame.h"
#include "app/notice_windows.h"
#include "app/progress_window.h"
#include "editors/messages_window.h"
#include "editors/parameters_window.h"
#include "link/frames.h"
#include "link/port_names.h"
#include "support/app_fixture.h"
#include "support/fake_serial_port.h"
#ifdef Q_OS_UNIX
#include "link/qt_serial_port.h"
#endif

#include <QAccessible>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPixmapCache>
#include <QPushButton>
#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

namespace {

// QCOMPARE compares whole strings, so these must match the tool's texts character for character,
// spacing and spelling included.
const QString StartupStatus = QStringLiteral(
    "Wybierz port komputera, wyłącz i włącz urządzenie i naciśnij przycisk \"Nawiąż połączenie\"");
const QString ConnectingStatus = QStringLiteral("Trwa nawiązywanie polączenia z urządzeniem");
const QString ConnectedStatus = QStringLiteral("Połączenie z urządzeniem nawiązane");
const QString ReadFailedStatus = QStringLiteral(
    "Nawiązanie połączenia z komputerem zostało zerwane. Wyłącz i włącz urządzenie wybierz port i "
    "naciśnij przycisk \"Nawiąż połączenie\"");

#ifdef Q_OS_UNIX
// A pseudo-terminal in place of a cable: the tool opens its slave side, the
// test speaks for the device on the master side.
struct PseudoTerminal
{
    // grantpt and unlockpt must both succeed before ptsname names a usable slave. On any failure
    // slave stays empty, and the test that uses it fails its check on slave.
    PseudoTerminal()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0)
            slave = QString::fromLocal8Bit(ptsname(master));
    }
    // Only the master descriptor belongs to this struct; the slave is opened by the tool through
    // its link, not here.
    ~PseudoTerminal()
    {
        if (master >= 0)
            ::close(master);
    }
    // A single write call with no retry: a short write or an error gives false, and so does a full
    // buffer, since the master is non-blocking.
    bool send(const QByteArray &bytes) const
    {
        return ::write(master, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    // Stays -1 unless posix_openpt succeeds; the destructor closes only a descriptor of 0 or more.
    int master = -1;
    // The slave's path, which failedOpenLeavesNoLink links as COM2.
    QString slave;
};
#endif

// The number of a COM name that nothing on this machine answers to, or 0.
int missingPortNumber()
{
    // Searches from COM16 down, so the highest free number is taken. A name counts as missing only
    // if none of the paths portCandidates gives for it exists: if some candidate of COM16 and of
    // COM15 exists but none of COM14's, the result is 14.
    for (int n = 16; n >= 1; --n) {
        const QStringList candidates = portCandidates(QStringLiteral("COM%1").arg(n));
        if (std::none_of(candidates.cbegin(), candidates.cend(),
                         [](const QString &path) { return QFileInfo::exists(path); }))
            return n;
    }
    // Every name from COM1 to COM16 has a device; failedOpenLeavesNoLink then skips its
    // system-port rows.
    return 0;
}

// No port has a tooltip until the list opens; then every one of COM1..COM16
// has, and so has every port listed after them, before the find item.
bool tooltipsComeWithTheList(QComboBox &box)
{
    // Any tooltip before the popup fails the check: opening the list must be what fills them in.
    for (int i = 0; i < box.count(); ++i) {
        if (!box.itemData(i, Qt::ToolTipRole).toString().isEmpty())
            return false;
    }
    // Opening the list adds the system's other ports and the tooltips, so count is read only after
    // it.
    box.showPopup();
    // The find item is last: with no extra ports, find is 16 and COM1..COM16 are items 0..15.
    const int find = box.count() - 1;
    if (find < 16 || box.itemText(find) != QStringLiteral("Wyszukaj urządzenie..."))
        return false;
    // Items from 16 up to find are the ports listed after the sixteen; only their tooltips are
    // checked, not their names.
    for (int i = 0; i < find; ++i) {
        if ((i < 16 && box.itemText(i) != QStringLiteral("COM%1").arg(i + 1))
            || box.itemData(i, Qt::ToolTipRole).toString().isEmpty())
            return false;
    }
    return true;
}

} // namespace

// QTest runs the private slots in the order they are declared. The tests share nothing but
// m_config, because each builds its own fixture.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startUp();
    void portChoice();
    void portTooltipsComeWhenTheListOpens();
    void settleDelay();
    void readWithoutConnection();
    void firstBlockWaitsAFullPoll();
    void linkTextsReachScreenReaders_data();
    void linkTextsReachScreenReaders();
    void buttonsAreNamed_data();
    void buttonsAreNamed();
    void noticeWindowsOpen_data();
    void noticeWindowsOpen();
    void picturesScaleDownOnly();
    void picturesDecodedWhenFirstShown();
    void firstFrameWorkWaitsForTheFirstFrame();
    void appIconDecodesOnlyWhatIsShown();
    void appIconHasEverySize_data();
    void appIconHasEverySize();
    void readingOkAfterFailedRead();
    void linkBrokenOkClosesTheEditingPath();
    void watchTickResumesAfterTheLinkBrokenOk();
    void lostPortBreaksTheLinkAtOnce_data();
    void lostPortBreaksTheLinkAtOnce();
    void failedOpenLeavesNoLink_data();
    void failedOpenLeavesNoLink();
    void exitEndsTheProgram();

private:
    // Lives as long as the test object, so the folder XDG_CONFIG_HOME names outlasts every test.
    QTemporaryDir m_config;
};

void MainWindowTest::initTestCase()
{
    // Port links of this run only, never the user's own.
    QVERIFY(m_config.isValid());
    // Set before any fixture exists, so portLinkFolder in every test resolves under this folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void MainWindowTest::startUp()
{
    AppFixture app;
    TForm1 &w = *app.main;
    QCOMPARE(w.windowTitle(), QStringLiteral("DOMOWY TELMIRA"));
    QCOMPARE(w.Label5->text(),
             QStringLiteral("Wybierz port komputera, wyłącz i włącz urządzenie i naciśnij przycisk "
                            "\"Nawiąż połączenie\""));
    // The sixteen, then the item that finds the device; the other ports
    // come when the list first opens.
    QCOMPARE(w.ComboBox1->count(), 17);
    QCOMPARE(w.ComboBox1->currentText(), QStringLiteral("COM1"));
    QCOMPARE(w.ComboBox1->itemText(15), QStringLiteral("COM16"));
    QCOMPARE(w.ComboBox1->itemText(16), QStringLiteral("Wyszukaj urządzenie..."));
    QCOMPARE(w.portName, QStringLiteral("COM1"));
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    // The poll, watch and settle timers at their real periods; the other tests call Timer1Timer,
    // Timer2Timer and Timer3Timer by hand instead.
    QCOMPARE(w.Timer1->interval(), 1000);
    QCOMPARE(w.Timer2->interval(), 300);
    QCOMPARE(w.Timer3->interval(), 50);
    for (const QTimer *timer : {w.Timer1, w.Timer2, w.Timer3})
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);

    // Blank image, decoded as at start-up: the message texts are not decoded.
    QVERIFY(std::all_of(w.deviceImage.data(), w.deviceImage.data() + 4096,
                        [](std::uint8_t b) { return b == 0xFF; }));
    // The settings decoded from the blank image, checked field by field.
    QCOMPARE(w.deviceSettings.dailySmsLimit, QByteArray("20"));
    QCOMPARE(int(w.deviceSettings.inputMask), 0xFF);
    QVERIFY(w.deviceSettings.messageHeader.isEmpty());
    // Nothing is connected, settled or armed until the connect button or Start_Settle runs.
    QVERIFY(!w.link().connected && !w.settled && !w.indexCheckArmed);

    // Only the main window is up.
    QCOMPARE(app.ui.activeForm(), app.main.get());
    QVERIFY(!w.Form2->isVisible() && !w.Form4->isVisible() && !w.Form11->isVisible());
}

void MainWindowTest::portChoice()
{
    AppFixture app;
    TForm1 &w = *app.main;
    // The change of index alone sets portName; no click is needed.
    w.ComboBox1->setCurrentIndex(15);
    QCOMPARE(w.portName, QStringLiteral("COM16"));
    // Typed text selects no item: the port stays.
    w.ComboBox1->setEditText(QStringLiteral("COM99"));
    QCOMPARE(w.portName, QStringLiteral("COM16"));
    // Item 4 is COM5: the index is one less than the COM number, which the tests below rely on
    // when they choose ports by index.
    w.ComboBox1->setCurrentIndex(4);
    QCOMPARE(w.portName, QStringLiteral("COM5"));
}

// The tooltips say what each port opens on this machine; the system's ports
// are listed when the list opens, not at start-up.
void MainWindowTest::portTooltipsComeWhenTheListOpens()
{
#ifdef Q_OS_WIN
    // The system's own ports: one that is there (tools/windows/test.sh links
    // COM5 under Wine) says what it is, a missing one says so.
    const QString present = qEnvironmentVariable("TELMIRA_NULL_MODEM").section(QLatin1Char(','), 0, 0);
    if (present.isEmpty())
        QSKIP("needs a COM port that is there, named first in TELMIRA_NULL_MODEM");
    // mid(3) drops "COM": "COM5" gives 5, so the item index is 4.
    const int presentIndex = present.mid(3).toInt() - 1;
    // COM15 unless the environment names another missing port; its item index is worked out the
    // same way.
    const QString missing = qEnvironmentVariable("TELMIRA_MISSING_PORT", QStringLiteral("COM15"));
    const int missingIndex = missing.mid(3).toInt() - 1;

    AppFixture app;
    TForm1 &w = *app.main;
    QVERIFY(tooltipsComeWithTheList(*w.ComboBox1));
    const QString there = w.ComboBox1->itemData(presentIndex, Qt::ToolTipRole).toString();
    // Only the start is fixed for a present port: its name and a dash, then whatever the system
    // calls it.
    QVERIFY2(there.startsWith(present + QStringLiteral(" - ")), qPrintable(there));
    QCOMPARE(w.ComboBox1->itemData(missingIndex, Qt::ToolTipRole).toString(),
             QStringLiteral("Brak urządzenia ") + missing);
    w.ComboBox1->hidePopup();

    w.ComboBox1->setCurrentIndex(presentIndex);
    w.show();
    // A tooltip event sent straight to the box shows what hovering would, for the item now chosen.
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), w.ComboBox1->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(w.ComboBox1, &hover);
    QCOMPARE(QToolTip::text(), there);
    QToolTip::hideText();
#else
    // An empty file stands for the adapter's device node; the link only needs to point at
    // something that exists.
    QTemporaryDir files;
    const QString adapter = files.filePath(QStringLiteral("ttyACM0"));
    QFile device(adapter);
    QVERIFY(device.open(QIODevice::WriteOnly));
    device.close();
    QVERIFY(QDir().mkpath(portLinkFolder()));
    const QString link = portLinkFolder() + QStringLiteral("/COM3");
    // A COM3 link left in this run's folder would make QFile::link fail, so it is removed first.
    QFile::remove(link);
    QVERIFY(QFile::link(adapter, link));

    AppFixture app;
    TForm1 &w = *app.main;
    // COM5 is chosen first, so the checks below can tell that opening the list and reading COM3's
    // tooltip leave the choice alone.
    w.ComboBox1->setCurrentIndex(4);
    QVERIFY(tooltipsComeWithTheList(*w.ComboBox1));
    // The tooltip gives the canonical path of the link's target, followed by the link itself.
    QCOMPARE(w.ComboBox1->itemData(2, Qt::ToolTipRole).toString(),
             QFileInfo(adapter).canonicalFilePath() + QStringLiteral(" (dowiązanie %1)").arg(link));
    w.ComboBox1->hidePopup();
    // Looking is not choosing.
    QCOMPARE(w.ComboBox1->currentIndex(), 4);
    QCOMPARE(w.portName, QStringLiteral("COM5"));

    // The closed box tells the same for the chosen port.
    w.ComboBox1->setCurrentIndex(2);
    w.show();
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), w.ComboBox1->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(w.ComboBox1, &hover);
    QCOMPARE(QToolTip::text(), w.ComboBox1->itemData(2, Qt::ToolTipRole).toString());
    QToolTip::hideText();
    // Removed so that later tests see no COM3 link.
    QFile::remove(link);
#endif
}

void MainWindowTest::settleDelay()
{
    AppFixture app;
    TForm1 &w = *app.main;
    // Start_Settle starts Timer3. The third tick sets settled and stops the timer, so at the 50 ms
    // period settling takes about 3 × 50 = 150 ms.
    w.Start_Settle();
    QVERIFY(w.Timer3->isActive());
    w.Timer3Timer();
    w.Timer3Timer();
    QVERIFY(!w.settled);
    w.Timer3Timer();
    QVERIFY(w.settled);
    QVERIFY(!w.Timer3->isActive());

    // Stop_Settle before the third tick leaves settled false and the timer stopped.
    w.Start_Settle();
    QVERIFY(!w.settled);
    w.Stop_Settle();
    QVERIFY(!w.Timer3->isActive());
    QVERIFY(!w.settled);
}

void MainWindowTest::readWithoutConnection()
{
    AppFixture app;
    // With no link, the read button only shows a box; no reading window opens.
    app.main->SpeedButton5Click();
    QCOMPARE(app.takeBoxes(),
             QStringList{QStringLiteral(
                 "Odczyt ustawień nie może być przeprowadzony. Wybierz port komputera, wyłącz i "
                 "włącz urządzenie a następnie nacinij przycisk \"Nawiąż połączenie\"")});
    QVERIFY(!app.main->Form4->isVisible());
    QCOMPARE(app.ui.activeForm(), app.main.get());
}

// The status line and the progress windows' texts are the link's feedback:
// a screen reader must read the text itself, not a fixed name.
void MainWindowTest::linkTextsReachScreenReaders_data()
{
    QTest::addColumn<QString>("label");
    QTest::newRow("status line") << "status";
    QTest::newRow("reading window") << "read";
    QTest::newRow("programming window") << "write";
    QTest::newRow("connecting window, upper line") << "upper";
    QTest::newRow("connecting window, lower line") << "lower";
}

void MainWindowTest::linkTextsReachScreenReaders()
{
    QFETCH(QString, label);
    AppFixture app;
    TForm1 &w = *app.main;
    // One label per row. The same two texts are set in turn, so a name fixed when the label was
    // made would fail on the second.
    QLabel *target = label == "status" ? w.Label5
                     : label == "read"  ? w.Form4->Label1
                     : label == "write" ? w.Form5->Label1
                     : label == "upper" ? w.Form6->Label1
                                        : w.Form6->Label2;
    for (const QString &text : {QStringLiteral("Trwa nawiązywanie polączenia z urządzeniem"),
                                QStringLiteral("Połączenie z urządzeniem nawiązane")}) {
        if (label == "status")
            w.setStatus(text);
        else if (label == "read")
            w.setReadText(text);
        else if (label == "write")
            w.setWriteText(text);
        else if (label == "upper")
            w.setConnectTexts(text, QString());
        else
            w.setConnectTexts(QString(), text);

        // Queried after each text is set, so the accessible name must follow every change.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(target);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), text);
    }
}

// After Start_Write the first block goes out a full poll period later, never
// early: the device's time to store and acknowledge a block depends on it.
void MainWindowTest::firstBlockWaitsAFullPoll()
{
    AppFixture app;
    TForm1 &w = *app.main;
    w.SpeedButton1Click();
    // The hello answer fed before the first poll makes that poll connect. Timer1 is then started
    // for real, because this test measures the delay of its real ticks.
    app.port->feed(QByteArray::fromHex("AA0101"));
    w.Timer1Timer();
    QVERIFY(w.link().connected);
    w.Timer1->start();

    // Three starts at different points in the running poll period; each must still wait the full
    // period before its first block.
    for (int attempt = 0; attempt < 3; ++attempt) {
        app.port->clearWritten();
        QElapsedTimer clock;
        clock.start();
        w.link().Start_Write();
        // processEvents lets Timer1 fire; the 3000 ms bound ends the wait if no block ever goes
        // out.
        while (app.port->written().isEmpty() && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QCOMPARE(app.port->written().size(), 1);
        // The bound is one millisecond under the 1000 ms period. A block sent on the running
        // timer's next tick, sooner than a period after Start_Write, fails it.
        QVERIFY2(clock.nsecsElapsed() >= 999'000'000,
                 qPrintable(QStringLiteral("first block after %1 ms").arg(clock.elapsed())));
        // Clearing the write flags by hand ends the write, so the next Start_Write begins from
        // idle.
        w.link().writePending = false;
        w.link().programming = false;
    }
}

void MainWindowTest::buttonsAreNamed_data()
{
    // Each row gives the button's object name, the labels beside it and the name expected.
    QTest::addColumn<QString>("object");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("name");
    QTest::newRow("connect") << "SpeedButton1" << QStringList{"Label3"} << QStringLiteral("Nawiąż połączenie");
    QTest::newRow("read") << "SpeedButton5" << QStringList{"Label4"} << QStringLiteral("Odczyt ustawień z ukladu");
    QTest::newRow("define") << "SpeedButton6" << QStringList{"Label1"}
                            << QStringLiteral("Definicja ustawień i programowanie ukladu");
    QTest::newRow("load") << "SpeedButton7" << QStringList{"Label6"}
                          << QStringLiteral("Odczyt szablonu ustawień z dysku");
    QTest::newRow("exit") << "SpeedButton2" << QStringList{"Label7"} << QStringLiteral("WYJŚCIE");
    QTest::newRow("cable") << "SpeedButton3" << QStringList{"Label8", "Label9"}
                           << QStringLiteral("Schemat podłączenia kabla do programowania urządzenia");
    QTest::newRow("mounting") << "SpeedButton8" << QStringList{"Label10"} << QStringLiteral("Schemat montażowy");
    QTest::newRow("information") << "SpeedButton4" << QStringList{"Label11"}
                                 << QStringLiteral("Informacja o systemie i firmie");
}

void MainWindowTest::buttonsAreNamed()
{
    QFETCH(QString, object);
    QFETCH(QStringList, labels);
    QFETCH(QString, name);
    AppFixture app;
    // Found by object name, so renaming a button in the window breaks its row.
    auto *button = app.main->findChild<QToolButton *>(object);
    QVERIFY(button);
    // The button is named by the caption beside it (two labels for the cable).
    QString caption;
    for (const QString &labelName : labels) {
        auto *label = app.main->findChild<QLabel *>(labelName);
        QVERIFY2(label, qPrintable(labelName));
        // The labels' texts are joined with no separator, so the cable's two labels run straight
        // on.
        caption += label->text();
    }
    // The name is the caption less the blank it ends with, which a screen
    // reader would read out; the caption keeps it.
    QCOMPARE(caption.trimmed(), name);
    // The accessible name and the tooltip must both equal the trimmed caption.
    QCOMPARE(button->accessibleName(), name);
    QCOMPARE(button->toolTip(), name);
    QVERIFY(!button->icon().isNull());
}

void MainWindowTest::noticeWindowsOpen_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::newRow("cable") << "SpeedButton3" << QStringLiteral("DOMOWY TELMIRA PODŁĄCZENIE DO KOMPUTERA");
    QTest::newRow("mounting") << "SpeedButton8" << QStringLiteral("DOMOWY TELMIRA SCHEMAT MONTAŻOWY");
    QTest::newRow("information") << "SpeedButton4" << QStringLiteral("INFORMACJE O SYSTEMIE  I FIRMIE");
    QTest::newRow("define") << "SpeedButton6" << QStringLiteral("DOMOWY TELMIRA - PARAMETRY USTAWIEŃ");
}

void MainWindowTest::noticeWindowsOpen()
{
    QFETCH(QString, button);
    QFETCH(QString, title);
    AppFixture app;
    // The window that comes up must be the active form and modal, and after its close box the main
    // window must be active again.
    app.main->findChild<QToolButton *>(button)->click();
    Form *front = app.ui.activeForm();
    QVERIFY(front && front != app.main.get());
    QCOMPARE(front->windowTitle(), title);
    QVERIFY(front->isVisible());
    QVERIFY(front->isModal());
    front->close();     // the close box
    QCOMPARE(app.ui.activeForm(), app.main.get());
    QVERIFY(!front->isVisible());
}

void MainWindowTest::picturesScaleDownOnly()
{
    AppFixture app;
    for (PictureWindow *window : {static_cast<PictureWindow *>(app.main->Form7),
                                  static_cast<PictureWindow *>(app.main->Form8)}) {
        // Both diagrams are 1024x768 colour pictures.
        QCOMPARE(window->picture().size(), QSize(1024, 768));
        QVERIFY(!window->picture().isGrayscale());
        app.ui.showModal(window);
        // 512 wide keeps the 4:3 shape: 512 × 768 / 1024 = 384, the height checked next. QTRY
        // waits because the scaling follows the resize.
        window->resize(512, 600);
        QTRY_COMPARE(window->Image1->pixmap().width(), 512);
        QCOMPARE(window->Image1->pixmap().height(), 384);
        // Wider than the picture: it stays at 1024x768 and is never scaled up.
        window->resize(1600, 1200);
        QTRY_COMPARE(window->Image1->pixmap().size(), QSize(1024, 768));
        window->close();
    }
    // The information window's text: eight lines, the third of them empty.
    const QStringList lines = app.main->Form10->lines();
    QCOMPARE(lines.value(0), QStringLiteral("Domowy Telmira Koravel Q7"));
    QCOMPARE(lines.value(1), QStringLiteral("Wersja 2.1  Aplikacja bezpłatna"));
    QCOMPARE(lines.value(2), QString());
    QCOMPARE(lines.size(), 8);
}

// Most runs never look at the diagrams: they are decoded when first shown.
void MainWindowTest::picturesDecodedWhenFirstShown()
{
    AppFixture app;
    TForm7 &cable = *app.main->Form7;
    TForm8 &mounting = *app.main->Form8;
    for (PictureWindow *window : {static_cast<PictureWindow *>(&cable), static_cast<PictureWindow *>(&mounting)}) {
        // Before any showModal, neither picture is decoded and no pixmap is set.
        QVERIFY(!window->pictureDecoded());
        QVERIFY(window->Image1->pixmap().isNull());
        // Sized for the picture all the same, from the file's header.
        const QSize room = window->screen()->availableSize() * 9 / 10;
        QCOMPARE(window->size(), QSize(1024, 768).boundedTo(room));
    }

    // Showing the cable diagram decodes that one only; the mounting diagram stays undecoded.
    app.ui.showModal(&cable);
    QVERIFY(cable.pictureDecoded());
    QVERIFY(!mounting.pictureDecoded());
    const QPixmap shown = cable.Image1->pixmap();
    QVERIFY(!shown.isNull());
    // The pixmap fits inside the label and fills it along one side, unless it is already at full
    // size.
    QVERIFY(shown.width() <= cable.Image1->width() && shown.height() <= cable.Image1->height());
    QVERIFY(shown.width() == cable.Image1->width() || shown.height() == cable.Image1->height()
            || shown.size() == QSize(1024, 768));
    // The shape is kept under integer division: a width of 800 needs a height of 800 × 768 / 1024
    // = 600.
    QCOMPARE(shown.width() * 768 / 1024, shown.height());
    cable.close();
}

// Work put off until the window is up runs once, after its first exposure,
// and only for that window.
void MainWindowTest::firstFrameWorkWaitsForTheFirstFrame()
{
    // A second window is shown first, to prove that another window's exposure does not run the
    // work.
    QWidget other;
    QWidget window;
    int runs = 0;
    bool exposedWhenRun = false;
    // Captures by reference and records whether the window was exposed at the moment the work ran.
    FirstFrame::then(window, [&] {
        ++runs;
        exposedWhenRun = window.windowHandle() && window.windowHandle()->isExposed();
    });
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QCoreApplication::processEvents();
    QCOMPARE(runs, 0);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(runs, 1);
    QVERIFY(exposedWhenRun);
    // Hidden and shown again: the work already ran, so the count must stay at 1.
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    QCOMPARE(runs, 1);
}

void MainWindowTest::appIconDecodesOnlyWhatIsShown()
{
    // Cleared first, so any entry found later was put there by this test's own drawing.
    QPixmapCache::clear();
    const QIcon icon = appIcon();
    // Eight sizes are known with nothing decoded yet: none of their files is in the cache.
    QCOMPARE(icon.availableSizes().size(), 8);
    QPixmap cached;
    for (const int size : appIconSizes())
        QVERIFY(!QPixmapCache::find(appIconFile(size), &cached));

    // Between two drawn sizes, the larger one is scaled down.
    const QImage shown = icon.pixmap(QSize(20, 20)).toImage();
    QCOMPARE(shown.size(), QSize(20, 20));
    // For 20x20 only the 22-pixel file is decoded; the 16-pixel file is not used.
    for (const int size : appIconSizes())
        QCOMPARE(QPixmapCache::find(appIconFile(size), &cached), size == 22);
}

void MainWindowTest::appIconHasEverySize_data()
{
    QTest::addColumn<int>("size");
    // One row for each drawn size, named like "16x16".
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%dx%d", size, size) << size;
}

// Each size is drawn for itself rather than scaled from another.
void MainWindowTest::appIconHasEverySize()
{
    QFETCH(int, size);
    const QIcon icon = appIcon();
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    // The icon's pixmap at this size must equal the resource file pixel for pixel, once converted
    // to the file's format.
    const QImage drawn(QStringLiteral(":/icons/hicolor/%1x%1/telmira.png").arg(size));
    QCOMPARE(drawn.size(), QSize(size, size));
    QCOMPARE(icon.pixmap(QSize(size, size)).toImage().convertToFormat(drawn.format()), drawn);
}

void MainWindowTest::readingOkAfterFailedRead()
{
    AppFixture app;
    TForm1 &w = *app.main;
    // Set by hand, skipping the hello, so that the reading window opens.
    w.link().connected = true;
    w.SpeedButton5Click();
    QCOMPARE(app.ui.activeForm(), w.Form4);
    // After 51 watch ticks with nothing arriving, readFailed is set.
    for (int i = 0; i < 51; ++i)
        w.Timer2Timer();
    QVERIFY(w.link().readFailed);
    w.link().connected = true;      // OK after a failed read clears it again
    // OK after a failed read drops the link and returns to the main window.
    w.Form4->Button1->click();
    QVERIFY(!w.link().connected);
    QCOMPARE(app.ui.activeForm(), app.main.get());
}

void MainWindowTest::linkBrokenOkClosesTheEditingPath()
{
    AppFixture app;
    TForm1 &w = *app.main;
    // Opened first, to show that OK closes only the editing windows above it.
    app.ui.showModal(w.Form8);          // mounting diagram stays up
    w.link().connected = true;
    app.ui.showModal(w.Form2);
    w.Form2->SpeedButton1Click();       // messages window over the parameters window
    QCOMPARE(app.ui.activeForm(), w.Form3);
    w.link().watchdogArmed = true;
    // The link watchdog trips at 81 watch ticks, so from 80 this single Timer2Timer opens the
    // link-broken window.
    w.link().watchdogTicks = 80;
    w.Timer2Timer();
    QCOMPARE(app.ui.activeForm(), w.Form11);
    QCOMPARE(w.Form11->Label1->text(), QStringLiteral("Nastąpiło zerwanie komunikacji z  programem  "));
    w.Form11->close();                  // no close button: only OK closes it
    QCOMPARE(app.ui.activeForm(), w.Form11);
    w.Form11->Button1->click();
    QVERIFY(!w.Form2->isVisible() && !w.Form3->isVisible() && !w.Form11->isVisible());
    // The mounting diagram, opened before the editing path, stays up and becomes the active form.
    QVERIFY(w.Form8->isVisible());
    QCOMPARE(app.ui.activeForm(), w.Form8);
    QVERIFY(!w.link().connected);
    QCOMPARE(w.Label5->text(),
             QStringLiteral("Nastąpiło zerwanie komunikacji z programem.Wyłącz i włącz urządzenie, "
                            "wybierz port a następnie nasiśnij przycisk \"Nawiąż połączenie\""));
}

void MainWindowTest::watchTickResumesAfterTheLinkBrokenOk()
{
    AppFixture app;
    TForm1 &w = *app.main;
    LinkController &link = w.link();
    link.watchdogArmed = true;
    link.watchdogTicks = 80;
    // Both are set so that one watch tick trips the watchdog and also reaches the connect
    // time-out.
    link.connecting = true;
    link.connectTicks = 60;
    w.Timer2Timer();
    QVERIFY(link.connecting);           // the rest of the tick waits for OK
    // OK lets the held-back rest of the tick run.
    w.Form11->Button1->click();
    // The tick's connect time-out ran after the OK's own work, so its text
    // is the one left on the status line.
    QVERIFY(!link.connecting);
    // The status line ends on the connect time-out's text, not the link-broken one.
    QCOMPARE(w.Label5->text(),
             QStringLiteral("Wybierz port komputera wyłącz i włącz urządzenie a następnie wcisnij "
                            "przycisk \"Nawiąż połączenie\"."));
}

void MainWindowTest::lostPortBreaksTheLinkAtOnce_data()
{
    QTest::addColumn<bool>("reading");   // else editing after a complete read
    QTest::newRow("during a read") << true;
    QTest::newRow("while editing") << false;
}

// An adapter pulled out is the link-broken window at the next watch tick,
// with its texts as ever, and a connect after it is plugged in again works.
void MainWindowTest::lostPortBreaksTheLinkAtOnce()
{
    QFETCH(bool, reading);
    AppFixture app;
    TForm1 &w = *app.main;
    w.SpeedButton1Click();
    app.port->feed(frames::helloAnswer());
    w.Timer1Timer();
    // Seven watch ticks at 300 ms make 2100 ms, the 2.1 s after which the connecting window closes
    // itself.
    for (int tick = 0; tick < 7; ++tick)
        w.Timer2Timer();                // the connecting window closes itself
    QCOMPARE(app.ui.activeForm(), app.main.get());
    QVERIFY(w.link().connected);
    if (reading) {
        w.SpeedButton5Click();
        // One poll sends the first request, so the read is under way when the port goes.
        w.Timer1Timer();
        QCOMPARE(app.ui.activeForm(), w.Form4);
    } else {
        app.ui.showModal(w.Form2);
    }
    // One watch tick with the link still healthy.
    w.Timer2Timer();

    // The fake port vanishes as an unplugged adapter would; one poll and one watch tick later the
    // link-broken window is up.
    app.port->vanish();
    w.Timer1Timer();
    w.Timer2Timer();
    QCOMPARE(app.ui.activeForm(), w.Form11);
    QCOMPARE(w.Form11->Label1->text(), QStringLiteral("Nastąpiło zerwanie komunikacji z  programem  "));
    for (int tick = 0; tick < 3; ++tick)
        w.Timer2Timer();
    w.Form11->Button1->click();
    QCOMPARE(app.ui.activeForm(), app.main.get());
    QVERIFY(!w.Form2->isVisible() && !w.Form4->isVisible());
    QVERIFY(!w.link().connected);
    const QString linkBroken = QStringLiteral(
        "Nastąpiło zerwanie komunikacji z programem.Wyłącz i włącz urządzenie, wybierz port a następnie "
        "nasiśnij przycisk \"Nawiąż połączenie\"");
    QCOMPARE(w.Label5->text(), linkBroken);
    // Nothing else follows it: no time-out text, no second window.
    for (int tick = 0; tick < 100; ++tick)
        w.Timer2Timer();
    QCOMPARE(w.Label5->text(), linkBroken);
    QCOMPARE(app.ui.activeForm(), app.main.get());

    // Plugged in again: connect and read without restarting.
    w.SpeedButton1Click();
    app.port->feed(frames::helloAnswer());
    // Cleared after feeding, so written() holds only what this poll sends.
    app.port->clearWritten();
    w.Timer1Timer();
    QVERIFY(w.link().connected);
    QCOMPARE(w.Label5->text(), ConnectedStatus);
    QCOMPARE(app.port->written(), QList<QByteArray>{frames::helloAnswer()});
}

void MainWindowTest::failedOpenLeavesNoLink_data()
{
    QTest::addColumn<bool>("systemPort");   // else the fake port, refusing to open
    QTest::addColumn<QString>("before");    // the link before the press
    QTest::addColumn<QString>("statusAfter");

    // Fake-port rows fail through the fake's open. System-port rows use a real pseudo-terminal and
    // need Unix and a free COM name.
    QTest::newRow("fake port, no link before") << false << "none" << StartupStatus;
    QTest::newRow("fake port, link up before") << false << "up" << StartupStatus;
    QTest::newRow("fake port, attempt running before") << false << "attempt" << StartupStatus;
    QTest::newRow("fake port, after a failed read") << false << "read failed" << ReadFailedStatus;
    QTest::newRow("missing device, no link before") << true << "none" << StartupStatus;
    QTest::newRow("missing device, link up before") << true << "up" << StartupStatus;
}

// A port that does not open makes no link, and the open has closed the port
// that was open: the box, and then the main window as before the press, with
// nothing that watches for a link.
void MainWindowTest::failedOpenLeavesNoLink()
{
    QFETCH(bool, systemPort);
    QFETCH(QString, before);
    QFETCH(QString, statusAfter);
#ifdef Q_OS_UNIX
    // In every row the pseudo-terminal is linked as COM2, so system-port rows have a real device
    // to connect to before the failing press. The scope guard removes the link however the row
    // ends, a failed check included.
    PseudoTerminal pty;
    QVERIFY(!pty.slave.isEmpty());
    const QString com2 = portLinkFolder() + QStringLiteral("/COM2");
    QVERIFY(QDir().mkpath(portLinkFolder()));
    QFile::remove(com2);
    QVERIFY(QFile::link(pty.slave, com2));
    const auto removeLink = qScopeGuard([&com2] { QFile::remove(com2); });
#else
    if (systemPort)
        QSKIP("needs a pseudo-terminal");
#endif
    // Looked up after COM2 is linked, so the missing name is never COM2.
    const int missing = missingPortNumber();
    if (systemPort && missing == 0)
        QSKIP("every COM name opens a device on this machine");

    std::unique_ptr<AppFixture> app;
#ifdef Q_OS_UNIX
    QtSerialPort *serial = nullptr;
    if (systemPort) {
        // The fixture takes ownership of the port; serial keeps a plain pointer for reading
        // bytesWaiting later.
        auto own = std::make_unique<QtSerialPort>();
        serial = own.get();
        app = std::make_unique<AppFixture>(std::move(own));
    }
#endif
    // Fake-port rows, and every row off Unix, get the fixture's own fake port.
    if (!app)
        app = std::make_unique<AppFixture>();
    TForm1 &w = *app->main;
    LinkController &link = w.link();

    if (before != QLatin1String("none")) {
        w.ComboBox1->setCurrentIndex(1);   // COM2: the fake, or the pseudo-terminal
        w.SpeedButton1->click();
        QVERIFY(app->ui.isShown(w.Form6));
        QCOMPARE(w.Label5->text(), ConnectingStatus);
    }
    if (before == QLatin1String("attempt"))
        w.Form6->Button1->click();   // the attempt goes on behind it
    if (before == QLatin1String("up") || before == QLatin1String("read failed")) {
#ifdef Q_OS_UNIX
        if (serial) {
            QVERIFY(pty.send(frames::helloAnswer()));
            // Waits until all HelloSize bytes of the answer have crossed the pseudo-terminal, so
            // the poll reads them in one go.
            QTRY_COMPARE(serial->bytesWaiting(), qint64(frames::HelloSize));
        } else {
            app->port->feed(frames::helloAnswer());
        }
#else
        app->port->feed(frames::helloAnswer());
#endif
        w.Timer1Timer();
        QVERIFY(link.connected);
        QCOMPARE(w.Label5->text(), ConnectedStatus);
        // Seven ticks of 300 ms: the connecting window closes itself.
        for (int i = 0; i < 7; ++i)
            w.Timer2Timer();
        QVERIFY(!app->ui.isShown(w.Form6));
    }
    if (before == QLatin1String("read failed")) {
        w.SpeedButton5->click();
        // As in readingOkAfterFailedRead, 51 watch ticks fail the read; its OK leaves the
        // read-failed status text.
        for (int i = 0; i < 51; ++i)
            w.Timer2Timer();
        w.Form4->Button1->click();
        QCOMPARE(w.Label5->text(), ReadFailedStatus);
    }
    QCOMPARE(app->ui.activeForm(), app->main.get());
    // The setup's boxes are discarded, so the check after the press sees only that press's box.
    app->takeBoxes();

    if (systemPort) {
        // The item is missing - 1: COM14 is item 13.
        w.ComboBox1->setCurrentIndex(missing - 1);
    } else {
        app->port->setFailure(FakeSerialPort::Failure::OpenFails);
        // The fake is told to fail its open; item 6 is COM7, a different name from the COM2 used
        // to set up the link.
        w.ComboBox1->setCurrentIndex(6);
    }
    // QTest fails the row if no warning starting like this is logged, and does not print it when
    // one is.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^telmira: Cannot open ")));
    w.SpeedButton1->click();
    // The box names the port just chosen, read from portName after the press.
    QCOMPARE(app->takeBoxes(), QStringList{QStringLiteral("Niewłaściwa nazwa lub jest aktywny port ") + w.portName});
    QVERIFY(!app->ui.isShown(w.Form6));
    QCOMPARE(app->ui.activeForm(), app->main.get());
    QVERIFY(!link.connected);
    QVERIFY(!link.connecting);
    QVERIFY(!link.watchdogArmed);
    // The port open before the press is closed too, not only the one that failed.
    QVERIFY(!w.port().isUsable());
    QCOMPARE(w.Label5->text(), statusAfter);

    // Far past the link watchdog's 81 watch ticks, the poll ticks among them.
    for (int tick = 1; tick <= 120; ++tick) {
        w.Timer2Timer();
        // A poll every third watch tick, 40 polls in 120 ticks, close to the 1000 to 300 ms ratio
        // of the real periods.
        if (tick % 3 == 0)
            w.Timer1Timer();
    }
    // No link-broken window, no change of status and no box: nothing was left watching for a link.
    QVERIFY(!app->ui.isShown(w.Form11));
    QVERIFY(!w.Form11->isVisible());
    QCOMPARE(app->ui.activeForm(), app->main.get());
    QCOMPARE(w.Label5->text(), statusAfter);
    QCOMPARE(app->takeBoxes(), QStringList());
}

void MainWindowTest::exitEndsTheProgram()
{
    AppFixture app;
    // The exit button only asks the UI service to exit; the test process keeps running.
    app.main->SpeedButton2->click();
    QVERIFY(app.ui.exitRequested());
    // A second fixture checks that closing the main window itself also asks to exit.
    AppFixture other;
    other.main->close();
    QVERIFY(other.ui.exitRequested());
}

// QTEST_MAIN makes the application object and runs every test slot of MainWindowTest.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
