#include "app/notice_windows.h"
#include "app/progress_window.h"
#include "app/ui_service.h"
#include "editors/mask_window.h"
#include "editors/messages_window.h"
#include "editors/parameters_window.h"
#include "editors/radio_group.h"
#include "support/app_fixture.h"
#include "support/open_window.h"
#include "content_fit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmapCache>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include <cmath>

// Every window fits a laptop screen, opens whole on the screen's free area,
// and its Tab order follows what the eye sees.
class WindowLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void windowsFitTheScreen_data();
    void windowsFitTheScreen();
    void windowsShowAllTheyHold_data();
    void windowsShowAllTheyHold();
    void windowsShowAllTheyHoldOnThisScreen_data();
    void windowsShowAllTheyHoldOnThisScreen();
    void placement_data();
    void placement();
    void tabOrderFollowsReadingOrder_data();
    void tabOrderFollowsReadingOrder();
    void controlsKeepTheirOrder_data();
    void controlsKeepTheirOrder();
    void buttonPicturesAreDrawnForEachScale_data();
    void buttonPicturesAreDrawnForEachScale();
    void buttonPicturesDecodeOnlyWhatIsShown();
};

namespace {

// The window manager's title bar and frame, in screen pixels: they do not
// grow with the tool's scale factor. A desktop panel takes the bottom 32.
const QMargins WindowFrame(1, 30, 1, 1);
constexpr int Panel = 32;

// The free area of a screen, in the tool's own (scaled) pixels.
QRect freeArea(const QSize &screen, qreal scale)
{
    return QRect(0, 0, int(screen.width() / scale), int((screen.height() - Panel) / scale));
}

QMargins scaledFrame(qreal scale)
{
    auto px = [scale](int v) { return int(std::ceil(v / scale)); };
    return QMargins(px(WindowFrame.left()), px(WindowFrame.top()), px(WindowFrame.right()),
                    px(WindowFrame.bottom()));
}

// The size a window needs to show everything without scrolling, and the
// least it can be shrunk to.
QSize fullSize(const QWidget *window)
{
    return window->sizeHint().expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize());
}

QSize leastSize(const QWidget *window)
{
    return window->minimumSizeHint().expandedTo(window->minimumSize());
}

// Reading order, the rule the Tab order is held to. Two controls are
// compared through the blocks that hold them: starting from the innermost
// widget that holds both, each one's block is the child of that widget it
// lies in (a section, a column, a group box, or the control itself). Two
// blocks whose vertical extents overlap stand in one row and read left to
// right; otherwise the higher one reads first. So a column that the layout
// sets apart in its own block is read top to bottom before the column
// beside it, and the controls of one grid are read row by row.
bool readsBefore(const QWidget *a, const QWidget *b)
{
    QList<const QWidget *> pathA;
    QList<const QWidget *> pathB;
    for (const QWidget *w = a; w; w = w->isWindow() ? nullptr : w->parentWidget())
        pathA.prepend(w);
    for (const QWidget *w = b; w; w = w->isWindow() ? nullptr : w->parentWidget())
        pathB.prepend(w);
    qsizetype i = 0;
    while (i < pathA.size() && i < pathB.size() && pathA.at(i) == pathB.at(i))
        ++i;
    if (i == pathA.size() || i == pathB.size())
        return false;   // one holds the other: neither reads first
    const QRect ra = pathA.at(i)->geometry();
    const QRect rb = pathB.at(i)->geometry();
    const bool oneRow = ra.top() <= rb.bottom() && rb.top() <= ra.bottom();
    return oneRow ? ra.left() < rb.left() : ra.top() < rb.top();
}

QString describe(const QWidget *w)
{
    QString name = w->objectName();
    if (name.isEmpty())
        name = w->accessibleName();
    if (name.isEmpty())
        name = QString::fromLatin1(w->metaObject()->className());
    return name;
}

// Empty when the controls are in reading order; else the first pair out of it.
QString readingOrderFault(const QList<QWidget *> &controls)
{
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            if (!readsBefore(controls.at(i), controls.at(j)))
                return QStringLiteral("%1 (%2) comes before %3 (%4)")
                    .arg(describe(controls.at(i)))
                    .arg(i)
                    .arg(describe(controls.at(j)))
                    .arg(j);
    return {};
}

// The Tab ring of a window as the keyboard walks it, starting from the
// control that reads first.
QList<QWidget *> tabRing(QWidget *window)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return {};
    if (!QApplication::focusWidget())
        QTest::keyClick(window, Qt::Key_Tab);
    QList<QWidget *> ring;
    QWidget *start = QApplication::focusWidget();
    for (QWidget *w = start; w && ring.size() < 400;) {
        ring.append(w);
        QTest::keyClick(w, Qt::Key_Tab);
        w = QApplication::focusWidget();
        if (w == start)
            break;
    }
    if (ring.isEmpty())
        return ring;
    qsizetype first = 0;
    for (qsizetype i = 1; i < ring.size(); ++i)
        if (readsBefore(ring.at(i), ring.at(first)))
            first = i;
    return ring.mid(first) + ring.mid(0, first);
}

const char *const AllWindows[] = {"Form1", "Form2", "Form3", "Form4", "Form5", "Form6",
                                  "Form7", "Form8", "Form10", "Form11", "Form12"};

} // namespace

void WindowLayoutTest::windowsFitTheScreen_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<bool>("unscrolled");   // everything shows without scrolling

    const struct
    {
        const char *name;
        QSize screen;
        qreal scale;
        bool unscrolled;
    } screens[] = {
        {"1366x768 at 1", QSize(1366, 768), 1.0, true},
        {"1920x1080 at 1.5", QSize(1920, 1080), 1.5, true},
        {"1920x1080 at 2", QSize(1920, 1080), 2.0, false},
    };
    for (const char *window : AllWindows)
        for (const auto &s : screens)
            QTest::addRow("%s, %s", window, s.name) << window << s.screen << s.scale << s.unscrolled;
}

void WindowLayoutTest::windowsFitTheScreen()
{
    QFETCH(QString, window);
    QFETCH(QSize, screen);
    QFETCH(qreal, scale);
    QFETCH(bool, unscrolled);
    AppFixture app;
    Form *form = openWindow(app, window);
    QVERIFY(form);
    const QRect area = freeArea(screen, scale);
    const QMargins frame = scaledFrame(scale);
    const QSize least = leastSize(form);
    const QSize full = fullSize(form);

    // At the least, the window fits whole, title bar and all, on any of
    // these screens.
    QVERIFY2(least.width() + frame.left() + frame.right() <= area.width()
                 && least.height() + frame.top() + frame.bottom() <= area.height(),
             qPrintable(QStringLiteral("least size %1x%2").arg(least.width()).arg(least.height())));

    // On a laptop at 1 and a full-HD screen at 1.5 it shows everything at
    // once, at most about 700 screen pixels tall at 1 with its title bar.
    const bool pictureWindow = qobject_cast<PictureWindow *>(form);
    if (unscrolled && !pictureWindow) {
        const QString sizeText = QStringLiteral("full size %1x%2").arg(full.width()).arg(full.height());
        QVERIFY2(full.width() + frame.left() + frame.right() <= area.width(), qPrintable(sizeText));
        QVERIFY2(full.height() + frame.top() + frame.bottom() <= area.height(), qPrintable(sizeText));
        if (scale == 1.0)
            QVERIFY2(full.height() + WindowFrame.top() <= 700, qPrintable(sizeText));
    }

    // Placed over the main window at the middle of the screen, it is whole on
    // the free area.
    QRect mainFrame(QPoint(0, 0), fullSize(app.main.get()).grownBy(frame));
    mainFrame.moveCenter(area.center());
    const QSize start = pictureWindow ? form->size() : full;
    const QRect placed = UiService::placement(start, least, frame, mainFrame, area);
    QVERIFY(area.contains(placed));
    const QSize client = placed.marginsRemoved(frame).size();
    QVERIFY(client.width() >= least.width() && client.height() >= least.height());
    if (unscrolled && !pictureWindow)
        QCOMPARE(client, full);
}

// Each screen gets a process of its own: the size of the screen and the scale
// factor are fixed when the application starts. The child runs
// windowsShowAllTheyHoldOnThisScreen on an offscreen screen of that size,
// less the panel, at that scale.
void WindowLayoutTest::windowsShowAllTheyHold_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<bool>("mayScroll");   // the screen is too small for the tool
    QTest::newRow("1366x768 at 1") << QSize(1366, 768) << "1" << false;
    QTest::newRow("1920x1080 at 1.5") << QSize(1920, 1080) << "1.5" << false;
    QTest::newRow("1920x1080 at 2") << QSize(1920, 1080) << "2" << true;
}

void WindowLayoutTest::windowsShowAllTheyHold()
{
    QFETCH(QSize, screen);
    QFETCH(QString, scale);
    QFETCH(bool, mayScroll);
    if (qEnvironmentVariableIsSet("TELMIRA_LAYOUT_SCREEN"))
        QSKIP("runs in the parent process");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The panel's strip is no part of the screen the tool can use; without
    // frame margins the tool places windows with its own estimate of the
    // title bar, as before a window manager has framed them.
    const QJsonObject config{
        {"windowFrameMargins", false},
        {"screens", QJsonArray{QJsonObject{{"name", "screen"},
                                           {"x", 0},
                                           {"y", 0},
                                           {"width", screen.width()},
                                           {"height", screen.height() - Panel},
                                           {"logicalDpi", 96},
                                           {"logicalBaseDpi", 96},
                                           {"dpr", 1.0}}}}};
    const QString configPath = folder.filePath(QStringLiteral("screen.json"));
    QFile file(configPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(config).toJson());
    file.close();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + configPath);
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    env.insert(QStringLiteral("TELMIRA_LAYOUT_SCREEN"), mayScroll ? QStringLiteral("may scroll")
                                                                  : QStringLiteral("fits"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("windowsShowAllTheyHoldOnThisScreen")});
    QVERIFY(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    const bool passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                        && output.contains(QStringLiteral("Totals: "))
                        && !output.contains(QStringLiteral("SKIP"));
    if (!passed)
        qInfo().noquote() << output;
    QVERIFY2(passed, "the windows do not all fit this screen (the child's report is above)");
}

void WindowLayoutTest::windowsShowAllTheyHoldOnThisScreen_data()
{
    QTest::addColumn<QString>("window");
    if (!qEnvironmentVariableIsSet("TELMIRA_LAYOUT_SCREEN")) {
        QTest::newRow("no screen of its own") << QString();
        return;
    }
    for (const char *window : AllWindows)
        QTest::newRow(window) << window;
}

// Every window comes up whole on the screen's free area and shows all it
// holds: no scroll bar, no widget outside what holds it. On a screen too
// small for the tool a window may scroll, but nothing is cut off where
// scrolling cannot reach it.
void WindowLayoutTest::windowsShowAllTheyHoldOnThisScreen()
{
    QFETCH(QString, window);
    const QByteArray screenKind = qgetenv("TELMIRA_LAYOUT_SCREEN");
    if (screenKind.isEmpty())
        QSKIP("run by windowsShowAllTheyHold, one process per screen");
    const bool mayScroll = screenKind == "may scroll";
    AppFixture app;
    Form *form = openWindow(app, window);
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    const QScreen *screen = form->screen();
    QVERIFY(screen);
    const qreal scale = screen->devicePixelRatio();
    const QRect area = screen->availableGeometry();
    const QMargins frame = scaledFrame(scale);
    // A window's position is that of its frame, title bar included.
    QVERIFY2(area.contains(QRect(form->pos(), form->size().grownBy(frame))),
             qPrintable(QStringLiteral("at %1,%2, %3x%4 on %5x%6")
                                .arg(form->x())
                                .arg(form->y())
                                .arg(form->width())
                                .arg(form->height())
                            .arg(area.width())
                            .arg(area.height())));
    // At a fractional scale the window system rounds a window's edges to
    // whole screen pixels, which can take a pixel of the tool's off each
    // side of what the window asked for.
    if (scale != std::floor(scale)) {
        form->resize(form->size() - QSize(1, 1));
        QCoreApplication::processEvents();
    }
    const ContentFit fit = contentFit(form);
    const QString found = QStringLiteral("%1x%2 at scale %3: %4")
                              .arg(form->width())
                              .arg(form->height())
                              .arg(scale)
                              .arg(fit.summary());
    if (mayScroll)
        QVERIFY2(fit.cutOff.isEmpty(), qPrintable(found));
    else
        QVERIFY2(fit.whole(), qPrintable(found));
}

void WindowLayoutTest::placement_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("over");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("expected");   // the frame, title bar included

    const QRect laptop(0, 0, 1366, 736);   // a 32-pixel panel at the bottom
    // Frame margins in these rows: 2 at the sides and bottom, 30 at the top.
    QTest::newRow("centred over the window below")
        << QSize(296, 168) << QSize(296, 168) << QRect(400, 200, 500, 400) << laptop
        << QRect(500, 300, 300, 200);
    QTest::newRow("title bar counted at the bottom edge")
        << QSize(296, 168) << QSize(296, 168) << QRect(400, 500, 500, 400) << laptop
        << QRect(500, 536, 300, 200);
    QTest::newRow("title bar kept below the top edge")
        << QSize(296, 168) << QSize(296, 168) << QRect(400, -150, 500, 300) << laptop
        << QRect(500, 0, 300, 200);
    QTest::newRow("kept right of the left edge")
        << QSize(296, 168) << QSize(296, 168) << QRect(-200, 200, 300, 400) << laptop
        << QRect(0, 300, 300, 200);
    QTest::newRow("panel at the top")
        << QSize(296, 168) << QSize(296, 168) << QRect(400, 0, 500, 200) << QRect(0, 32, 1366, 736)
        << QRect(500, 32, 300, 200);
    QTest::newRow("too tall: shrunk to the free height")
        << QSize(696, 900) << QSize(300, 200) << QRect(400, 200, 500, 400) << laptop
        << QRect(300, 0, 700, 736);
    QTest::newRow("too wide and too tall")
        << QSize(1600, 900) << QSize(300, 200) << QRect(400, 200, 500, 400) << laptop
        << QRect(0, 0, 1366, 736);
    QTest::newRow("cannot shrink enough: the title bar stays on screen")
        << QSize(696, 900) << QSize(696, 800) << QRect(400, 200, 500, 400) << laptop
        << QRect(300, 0, 700, 832);
}

void WindowLayoutTest::placement()
{
    QFETCH(QSize, size);
    QFETCH(QSize, minimum);
    QFETCH(QRect, over);
    QFETCH(QRect, area);
    QFETCH(QRect, expected);
    QCOMPARE(UiService::placement(size, minimum, QMargins(2, 30, 2, 2), over, area), expected);
}

void WindowLayoutTest::tabOrderFollowsReadingOrder_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("controls");   // Tab stops, all controls enabled

    QTest::newRow("main") << "Form1" << 9;
    // One stop per radio group: 2 SMS centre, 4 numbers, 9 masks, 6 outputs,
    // 6 balance, 2 others, 3 buttons.
    QTest::newRow("parameters") << "Form2" << 32;
    // 15 fields and their "Czyść", 2 check boxes, the index, 5 buttons.
    QTest::newRow("messages") << "Form3" << 38;
    QTest::newRow("masks") << "Form12" << 81;
    QTest::newRow("reading") << "Form4" << 1;
    QTest::newRow("programming") << "Form5" << 1;
    QTest::newRow("connecting") << "Form6" << 1;
    QTest::newRow("link broken") << "Form11" << 1;
}

void WindowLayoutTest::tabOrderFollowsReadingOrder()
{
    QFETCH(QString, window);
    QFETCH(int, controls);
    AppFixture app;
    Form *form = openWindow(app, window);
    QVERIFY(form);
    // Disabled boxes are skipped by Tab; enabling all puts every control on
    // the walk.
    for (QWidget *child : form->findChildren<QWidget *>())
        child->setEnabled(true);
    const QList<QWidget *> ring = tabRing(form);
    QCOMPARE(ring.size(), controls);
    const QString fault = readingOrderFault(ring);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void WindowLayoutTest::controlsKeepTheirOrder_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("controls");

    QTest::newRow("parameters")
        << "Form2"
        << QStringList{"Label1",      "radiogroup6", "Edit7",       "Edit8",       "Edit9",
                       "Edit10",      "Edit11",      "SpeedButton4", "CheckBox21", "CheckBox22",
                       "CheckBox23",  "CheckBox24",  "CheckBox25",  "CheckBox26",  "CheckBox27",
                       "CheckBox28",  "RadioGroup2", "RadioGroup3", "RadioGroup4", "Edit5",
                       "RadioGroup5", "Edit12",      "CheckBox20",  "Edit4",       "CheckBox10",
                       "Edit3",       "CheckBox9",   "Edit2",       "CheckBox17",  "Edit1",
                       "SpeedButton2", "SpeedButton3", "SpeedButton1"};
    QTest::newRow("messages")
        << "Form3"
        << QStringList{"Label19", "Label20", "Label1", "Edit1", "Button14", "Label26",
                       "Label2",  "Edit2",   "Button1", "Edit3", "Button2", "Edit4",
                       "Edit5",   "Edit6",   "Edit7",  "Edit8",  "Edit9",   "Edit10",
                       "Label12", "Edit12",  "Button10", "Edit13", "Edit14", "Edit15",
                       "Button13", "Label16", "Edit16", "Button15", "CheckBox1", "CheckBox2",
                       "Label11", "Edit11",  "SpeedButton2", "SpeedButton1", "SpeedButton4",
                       "SpeedButton3", "SpeedButton5"};
    QTest::newRow("main")
        << "Form1"
        << QStringList{"Label5", "ComboBox1", "SpeedButton1", "Label3", "SpeedButton5",
                       "SpeedButton6", "SpeedButton7", "SpeedButton2", "SpeedButton3",
                       "SpeedButton8", "SpeedButton4"};
}

// The controls and captions stand in the order the window has always shown
// them, read as the Tab order is.
void WindowLayoutTest::controlsKeepTheirOrder()
{
    QFETCH(QString, window);
    QFETCH(QStringList, controls);
    AppFixture app;
    Form *form = openWindow(app, window);
    QVERIFY(form);
    QList<QWidget *> widgets;
    for (const QString &name : controls) {
        auto *w = form->findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable(name));
        widgets.append(w);
    }
    const QString fault = readingOrderFault(widgets);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void WindowLayoutTest::buttonPicturesAreDrawnForEachScale_data()
{
    QTest::addColumn<qreal>("scale");
    for (const qreal scale : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0})
        QTest::addRow("%g", scale) << scale;
}

// A picture blown up, or shrunk by a fraction, looks soft: at each scale
// factor every picture button has a picture drawn at its own pixel size.
void WindowLayoutTest::buttonPicturesAreDrawnForEachScale()
{
    QFETCH(qreal, scale);
    AppFixture app;
    QList<QToolButton *> buttons = app.main->findChildren<QToolButton *>();
    QCOMPARE(buttons.size(), 8 + 4 + 5 + 1);
    for (QToolButton *button : buttons) {
        const QSize wanted = button->iconSize() * scale;
        const QIcon icon = button->icon();
        QVERIFY2(icon.availableSizes().contains(wanted),
                 qPrintable(button->accessibleName() + QStringLiteral(": no %1 px picture").arg(wanted.width())));
        const QPixmap shown = icon.pixmap(button->iconSize(), scale);
        QCOMPARE(shown.size(), wanted);
        QVERIFY(!shown.toImage().isGrayscale());
    }
}

// Start-up decodes no picture: each button decodes the one size it shows
// when it is first drawn.
void WindowLayoutTest::buttonPicturesDecodeOnlyWhatIsShown()
{
    QPixmapCache::clear();
    AppFixture app;
    QToolButton *read = app.main->SpeedButton5;
    const QList<QSize> sizes = read->icon().availableSizes();
    QVERIFY(sizes.size() > 1);
    const auto cached = [](const QSize &size) {
        QPixmap found;
        return QPixmapCache::find(QStringLiteral(":/buttons/%1/icon_read.png").arg(size.width()), &found);
    };
    for (const QSize &size : sizes)
        QVERIFY(!cached(size));

    read->grab();
    for (const QSize &size : sizes)
        QCOMPARE(cached(size), size == read->iconSize() * read->devicePixelRatio());
}

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
