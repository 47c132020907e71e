// The port box beyond the sixteen: the other ports this computer has, from a
// list the test gives, listed afresh whenever the list opens; the item that
// asks for the device to be found; a typed name, which the box chooses or
// puts back, so that it never names a port it does not use.

#include "app/port_box.h"
#include "app/progress_window.h"
#include "link/port_names.h"
#include "link/serial_port.h"
#include "support/app_fixture.h"
#include "support/fake_serial_port.h"
#include "support/simulator_process.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

// Text of the last item, the one that asks for a search. The tests compare item lists against it,
// so it must match what the box shows exactly.
const QString FindText = QStringLiteral("Wyszukaj urządzenie...");

// The ports the test says the computer has.
struct Ports
{
    // Ports the lister returns, shown after COM16 each time the list opens. The tests change it
    // between openings to check that the box lists afresh.
    QStringList extra;
    QStringList present;   // what a typed name may open, beyond the extra ones

    // Builds the pair the box is given: a lister that returns extra at call time, and a resolver
    // that maps a typed name to the port it names, or to an empty string. Both lambdas capture
    // this, so the Ports must outlive the box's use of them. Changes to extra or present made
    // after setPortList are seen at the next call.
    PortBox::PortList list()
    {
        return {[this] { return extra; },
                [this](const QString &typed) {
                    // Outer spaces are dropped before comparing, so " com20 " resolves. A space
                    // inside, as in "COM 5", still matches nothing.
                    const QString name = typed.trimmed();
                    // Extra ports are searched before present ones, so a name found in both
                    // resolves to the spelling in extra.
                    for (const QString &port : extra + present) {
                        // COM names match whatever their case, other names only exactly. The
                        // stored spelling is returned, so "com20" gives "COM20", while
                        // "/dev/ttyacm0" would not match "/dev/ttyACM0".
                        if (port.compare(name, port.startsWith(QLatin1String("COM")) ? Qt::CaseInsensitive
                                                                                      : Qt::CaseSensitive)
                            == 0)
                            return port;
                    }
                    // An empty result tells the box that no port has the typed name.
                    return QString();
                }};
    }
};

// Item texts in index order, so a test can compare the whole list or a slice such as mid(16), the
// items after the sixteen.
QStringList itemsOf(const QComboBox &box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items.append(box.itemText(i));
    return items;
}

// COM1 to COM16, the fixed items at indexes 0 to 15 that always head the box.
QStringList sixteen()
{
    QStringList names;
    for (int n = 1; n <= 16; ++n)
        names.append(QStringLiteral("COM%1").arg(n));
    return names;
}

// Opening the popup is what makes the box list the other ports. Closing it at once keeps the
// refreshed items without choosing anything from the list.
void openAndClose(QComboBox &box)
{
    box.showPopup();
    box.hidePopup();
}

} // namespace

class PortBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void otherPortsAfterTheSixteen();
    void otherPortsListedAfreshWhenTheListOpens();
    void chosenPortThatHasGoneStaysChosen();
    void findItem_data();
    void findItem();
    void wheelDoesNotStartASearch();
    void choosePort_data();
    void choosePort();
    void typedName_data();
    void typedName();
    void connectOpensThePortTheBoxNames();
    void boxKeepsTheSizeOfTheSixteen();
    void systemPortsAfterTheSixteen();
    void deviceBehindCom23();
};

void PortBoxTest::otherPortsAfterTheSixteen()
{
    AppFixture app;
    TForm1 &w = *app.main;
    Ports ports{{QStringLiteral("COM23"), QStringLiteral("/dev/ttyACM0")}, {}};
    w.ComboBox1->setPortList(ports.list());

    // Not listed before the list opens: listing ports takes time.
    QCOMPARE(itemsOf(*w.ComboBox1), sixteen() + QStringList{FindText});
    // Opening the list puts the extra ports between COM16 and the find item, in the order the
    // lister gave them.
    w.ComboBox1->showPopup();
    QCOMPARE(itemsOf(*w.ComboBox1), sixteen() + ports.extra + QStringList{FindText});
    // findItemIndex bounds the loop, so every port item, the sixteen included, must carry a
    // tooltip, while the find item itself is not checked.
    for (int i = 0; i < w.ComboBox1->findItemIndex(); ++i)
        QVERIFY(!w.ComboBox1->itemData(i, Qt::ToolTipRole).toString().isEmpty());
    w.ComboBox1->hidePopup();
    // Listing leaves the chosen item alone: index 0 stays current and portName stays COM1.
    QCOMPARE(w.ComboBox1->currentIndex(), 0);
    QCOMPARE(w.portName, QStringLiteral("COM1"));

    // Items are COM1..COM16 at 0..15, COM23 at 16 and /dev/ttyACM0 at 17. Choosing by index must
    // set portName to the item's own name.
    w.ComboBox1->setCurrentIndex(17);
    QCOMPARE(w.portName, QStringLiteral("/dev/ttyACM0"));
    QCOMPARE(w.ComboBox1->currentText(), QStringLiteral("/dev/ttyACM0"));
    w.ComboBox1->setCurrentIndex(16);
    QCOMPARE(w.portName, QStringLiteral("COM23"));
    // The sixteen keep their mapping.
    w.ComboBox1->setCurrentIndex(15);
    QCOMPARE(w.portName, QStringLiteral("COM16"));
}

void PortBoxTest::otherPortsListedAfreshWhenTheListOpens()
{
    AppFixture app;
    TForm1 &w = *app.main;
    Ports ports{{QStringLiteral("COM23")}, {}};
    w.ComboBox1->setPortList(ports.list());
    // Index 4 is COM5, one of the sixteen; refreshing the extra ports must not disturb it.
    w.ComboBox1->setCurrentIndex(4);
    openAndClose(*w.ComboBox1);
    QCOMPARE(itemsOf(*w.ComboBox1).mid(16), (QStringList{"COM23", FindText}));
    // Opened again with the same ports, the list stays as it is.
    openAndClose(*w.ComboBox1);
    QCOMPARE(itemsOf(*w.ComboBox1).mid(16), (QStringList{"COM23", FindText}));

    ports.extra = {QStringLiteral("COM17"), QStringLiteral("COM30")};
    // Changing the ports alone changes nothing in the box; only the next opening lists them.
    QCOMPARE(itemsOf(*w.ComboBox1).mid(16), (QStringList{"COM23", FindText}));
    // The spy proves that replacing the items after COM16 emits no currentIndexChanged while the
    // chosen item is one of the sixteen.
    QSignalSpy changes(w.ComboBox1, &QComboBox::currentIndexChanged);
    openAndClose(*w.ComboBox1);
    QCOMPARE(itemsOf(*w.ComboBox1).mid(16), (QStringList{"COM17", "COM30", FindText}));
    // Index 17 is now COM30; newly listed items get a tooltip too.
    QVERIFY(!w.ComboBox1->itemData(17, Qt::ToolTipRole).toString().isEmpty());
    QCOMPARE(w.ComboBox1->currentIndex(), 4);
    QCOMPARE(w.portName, QStringLiteral("COM5"));
    QCOMPARE(changes.count(), 0);

    // Stepping through the ports with the keyboard, the list closed, meets
    // the ports here now.
    ports.extra = {QStringLiteral("COM40")};
    // From COM16 at index 15, Down must reach the first port here now. The box therefore lists
    // afresh on a key step with the list closed: COM40 is at index 16, not the stale COM17.
    w.ComboBox1->setCurrentIndex(15);
    QTest::keyClick(w.ComboBox1, Qt::Key_Down);
    QCOMPARE(w.portName, QStringLiteral("COM40"));
    QCOMPARE(itemsOf(*w.ComboBox1).mid(16), (QStringList{"COM40", FindText}));
}

void PortBoxTest::chosenPortThatHasGoneStaysChosen()
{
    AppFixture app;
    TForm1 &w = *app.main;
    Ports ports{{QStringLiteral("COM20"), QStringLiteral("COM23")}, {}};
    w.ComboBox1->setPortList(ports.list());
    openAndClose(*w.ComboBox1);
    // After the first listing COM20 is at 16 and COM23 at 17, so index 17 chooses COM23.
    w.ComboBox1->setCurrentIndex(17);
    QCOMPARE(w.portName, QStringLiteral("COM23"));

    ports.extra = {QStringLiteral("COM21")};
    openAndClose(*w.ComboBox1);
    // COM23 is no longer reported but stays listed after COM21, being the chosen port, and remains
    // the current text and portName.
    QCOMPARE(itemsOf(*w.ComboBox1).mid(16), (QStringList{"COM21", "COM23", FindText}));
    QCOMPARE(w.ComboBox1->currentText(), QStringLiteral("COM23"));
    QCOMPARE(w.portName, QStringLiteral("COM23"));

    // The next connect opens it and reports it missing, as for any port.
    app.port->setFailure(FakeSerialPort::Failure::OpenFails);
    // The failed open logs a warning. Declaring it expected keeps QTest from treating it as
    // unexpected output; the pattern anchors only the start.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^telmira: Cannot open COM23")));
    w.SpeedButton1->click();
    QCOMPARE(app.port->openedNames(), QStringList{QStringLiteral("COM23")});
    // takeBoxes returns the message boxes the fixture collected; the one for the failed open names
    // COM23.
    QCOMPARE(app.takeBoxes(), QStringList{QStringLiteral("Niewłaściwa nazwa lub jest aktywny port COM23")});

    // Once another is chosen, the one that has gone is listed no more.
    w.ComboBox1->setCurrentIndex(16);
    openAndClose(*w.ComboBox1);
    QCOMPARE(itemsOf(*w.ComboBox1).mid(16), (QStringList{"COM21", FindText}));
    QCOMPARE(w.portName, QStringLiteral("COM21"));
}

void PortBoxTest::findItem_data()
{
    QTest::addColumn<QString>("how");
    // Four ways of reaching the find item: a click in the open list, Return on it in the open
    // list, Down with the list closed, and setting the index in code.
    QTest::newRow("mouse, in the list") << "mouse";
    QTest::newRow("keyboard, in the list") << "list key";
    QTest::newRow("keyboard, the list closed") << "down key";
    QTest::newRow("the index set directly") << "index";
}

// The find item asks for the search and is never the chosen port.
void PortBoxTest::findItem()
{
    QFETCH(QString, how);
    AppFixture app;
    TForm1 &w = *app.main;
    Ports ports{{QStringLiteral("COM23")}, {}};
    w.ComboBox1->setPortList(ports.list());
    openAndClose(*w.ComboBox1);
    // COM23 at 16 is the last port before the find item, so in the down-key row one step lands on
    // the find item.
    w.ComboBox1->setCurrentIndex(16);
    QCOMPARE(w.portName, QStringLiteral("COM23"));
    QSignalSpy finds(w.ComboBox1, &PortBox::findRequested);
    // With one extra port the find item is at index 17.
    const int find = w.ComboBox1->findItemIndex();
    QCOMPARE(w.ComboBox1->itemText(find), FindText);

    if (how == QLatin1String("mouse")) {
        w.ComboBox1->showPopup();
        QAbstractItemView *list = w.ComboBox1->view();
        const QModelIndex item = list->model()->index(find, 0);
        // Scrolling first ensures the item's rectangle lies in the visible viewport; otherwise the
        // click could miss it.
        list->scrollTo(item);
        const QPoint at = list->visualRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    } else if (how == QLatin1String("list key")) {
        w.ComboBox1->showPopup();
        QAbstractItemView *list = w.ComboBox1->view();
        // Making the item current in the view and pressing Return activates it through the list,
        // as a keyboard user would.
        list->setCurrentIndex(list->model()->index(find, 0));
        QTest::keyClick(list, Qt::Key_Return);
    } else if (how == QLatin1String("down key")) {
        QTest::keyClick(w.ComboBox1, Qt::Key_Down);
    } else {
        w.ComboBox1->setCurrentIndex(find);
    }

    // Each way emits findRequested exactly once, and the box goes back to COM23 at index 16, edit
    // field included, so the find item is never left chosen.
    QCOMPARE(finds.count(), 1);
    QCOMPARE(w.ComboBox1->currentIndex(), 16);
    QCOMPARE(w.ComboBox1->currentText(), QStringLiteral("COM23"));
    QCOMPARE(w.ComboBox1->lineEdit()->text(), QStringLiteral("COM23"));
    QCOMPARE(w.portName, QStringLiteral("COM23"));
}

void PortBoxTest::wheelDoesNotStartASearch()
{
    AppFixture app;
    TForm1 &w = *app.main;
    // COM16 at index 15 is the last port; one wheel step down from it would reach the find item.
    w.ComboBox1->setCurrentIndex(15);
    QSignalSpy finds(w.ComboBox1, &PortBox::findRequested);
    const QPoint at = w.ComboBox1->rect().center();
    // An angle delta of (0, -120) is one standard wheel notch downward, which QComboBox takes as a
    // move to the next item.
    QWheelEvent down(at, w.ComboBox1->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w.ComboBox1, &down);
    QCOMPARE(finds.count(), 0);
    // The step onto the find item is refused: portName stays COM16 and no search is asked for.
    QCOMPARE(w.portName, QStringLiteral("COM16"));

    // Elsewhere the wheel steps through the ports as in any box.
    w.ComboBox1->setCurrentIndex(13);
    QWheelEvent again(at, w.ComboBox1->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w.ComboBox1, &again);
    QCOMPARE(w.portName, QStringLiteral("COM15"));
    QCOMPARE(finds.count(), 0);
}

void PortBoxTest::choosePort_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("portName");
    QTest::addColumn<QStringList>("after");   // the items after the sixteen

    QTest::newRow("one of the sixteen") << "COM7" << "COM7" << QStringList{"COM23", FindText};
    // A lower-case name selects the item of the sixteen, whose text keeps its own case.
    QTest::newRow("one of the sixteen, in lower case") << "com7" << "COM7" << QStringList{"COM23", FindText};
    QTest::newRow("one listed") << "COM23" << "COM23" << QStringList{"COM23", FindText};
    // A name not listed is added after the listed ports, just before the find item.
    QTest::newRow("one not listed is added") << "/dev/ttyACM3" << "/dev/ttyACM3"
                                             << QStringList{"COM23", "/dev/ttyACM3", FindText};
    // The find item's text is not taken as a port: the box stays on COM1, where it started, and no
    // search starts.
    QTest::newRow("the find item is no port") << FindText << "COM1" << QStringList{"COM23", FindText};
}

void PortBoxTest::choosePort()
{
    QFETCH(QString, name);
    QFETCH(QString, portName);
    QFETCH(QStringList, after);
    AppFixture app;
    TForm1 &w = *app.main;
    Ports ports{{QStringLiteral("COM23")}, {}};
    w.ComboBox1->setPortList(ports.list());
    openAndClose(*w.ComboBox1);
    QSignalSpy finds(w.ComboBox1, &PortBox::findRequested);

    // choosePort selects by name without the find item or a search, so the spy must stay empty.
    w.ComboBox1->choosePort(name);
    QCOMPARE(w.portName, portName);
    QCOMPARE(w.ComboBox1->currentText(), portName);
    QCOMPARE(itemsOf(*w.ComboBox1).mid(16), after);
    QCOMPARE(finds.count(), 0);
    // It stays through the next listing, being chosen.
    openAndClose(*w.ComboBox1);
    QCOMPARE(w.portName, portName);
    QCOMPARE(w.ComboBox1->currentText(), portName);
}

void PortBoxTest::typedName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("ends");        // how editing ends: "enter", "focus", "connect"
    QTest::addColumn<QString>("portName");    // and the box's text
    QTest::addColumn<QStringList>("after");   // the items after the sixteen

    // Only the find item after the sixteen, meaning nothing was added.
    const QStringList none{FindText};
    // A present port typed in lower case is chosen in the resolver's spelling and added after the
    // sixteen, since the lister returns nothing here.
    QTest::newRow("a port here, in lower case, Enter") << "com20" << "enter" << "COM20" << QStringList{"COM20", FindText};
    QTest::newRow("a port here, focus leaves") << "com20" << "focus" << "COM20" << QStringList{"COM20", FindText};
    QTest::newRow("a port here, connect") << "COM20" << "connect" << "COM20" << QStringList{"COM20", FindText};
    // For a /dev/ name the test lists it as an extra port first, so the typed name resolves to
    // that item.
    QTest::newRow("a listed port") << "/dev/ttyACM0" << "focus" << "/dev/ttyACM0" << QStringList{"/dev/ttyACM0", FindText};
    // A name of the sixteen selects its item and adds nothing.
    QTest::newRow("one of the sixteen") << "com5" << "focus" << "COM5" << none;
    // An unresolved name is dropped and the box goes back to COM2, the port chosen before typing,
    // however the editing ends.
    QTest::newRow("no such port, Enter") << "COM99" << "enter" << "COM2" << none;
    QTest::newRow("no such port, focus leaves") << "COM99" << "focus" << "COM2" << none;
    QTest::newRow("no such port, connect") << "COM99" << "connect" << "COM2" << none;
    // The inner space survives trimming, so this name resolves to nothing.
    QTest::newRow("a mistyped name") << "COM 5" << "connect" << "COM2" << none;
    // An empty field resolves to nothing and also falls back to COM2.
    QTest::newRow("nothing") << "" << "connect" << "COM2" << none;
}

// Typed over COM2, a name the box does not use is never left in it.
void PortBoxTest::typedName()
{
    QFETCH(QString, typed);
    QFETCH(QString, ends);
    QFETCH(QString, portName);
    QFETCH(QStringList, after);
    AppFixture app;
    TForm1 &w = *app.main;
    Ports ports{{}, {QStringLiteral("COM20")}};
    w.ComboBox1->setPortList(ports.list());
    // Index 1 is COM2, the port the box must fall back to.
    w.ComboBox1->setCurrentIndex(1);
    // The /dev/ name is listed before typing starts, and the check shows that listing leaves COM2
    // chosen.
    if (typed.startsWith(QLatin1String("/dev/"))) {
        ports.extra = {typed};
        openAndClose(*w.ComboBox1);
        QCOMPARE(w.ComboBox1->currentIndex(), 1);
    }

    QLineEdit *field = w.ComboBox1->lineEdit();
    // Select all, then Delete, empties the field, so the typed text replaces COM2 instead of
    // joining it. Comparing the field with the typed text shows nothing was completed into it.
    field->selectAll();
    QTest::keyClick(w.ComboBox1, Qt::Key_Delete);
    QTest::keyClicks(w.ComboBox1, typed);
    QCOMPARE(field->text(), typed);
    if (ends == QLatin1String("enter")) {
        QTest::keyClick(w.ComboBox1, Qt::Key_Return);
    } else if (ends == QLatin1String("focus")) {
        // The focus-out event is sent straight to the box, so the test needs no real focus change.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(w.ComboBox1, &out);
    } else {
        // With connect, the port opened must already be the name the box ends on, so the typed
        // name is settled before the link opens the port.
        w.SpeedButton1->click();
        QCOMPARE(app.port->openedNames(), QStringList{portName});
    }
    // portName, the edit field and the box's current text must all agree once editing ends.
    QCOMPARE(w.portName, portName);
    QCOMPARE(field->text(), portName);
    QCOMPARE(w.ComboBox1->currentText(), portName);
    QCOMPARE(itemsOf(*w.ComboBox1).mid(16), after);
}

// Tried under Windows: COM2 chosen, COM20 typed over it, connect pressed.
void PortBoxTest::connectOpensThePortTheBoxNames()
{
    AppFixture app;
    TForm1 &w = *app.main;
    // No ports beyond the sixteen and none present, so COM20 resolves to nothing.
    Ports ports{{}, {}};
    w.ComboBox1->setPortList(ports.list());
    w.ComboBox1->setCurrentIndex(1);
    // setEditText changes only the field; the current item stays COM2 at index 1.
    w.ComboBox1->setEditText(QStringLiteral("COM20"));
    w.SpeedButton1->click();
    // Connect opens COM2 and puts its name back in the field instead of the unresolved COM20.
    QCOMPARE(app.port->openedNames(), QStringList{QStringLiteral("COM2")});
    QCOMPARE(w.ComboBox1->lineEdit()->text(), QStringLiteral("COM2"));

    // And once COM20 is here, typing it chooses it.
    ports.present = {QStringLiteral("COM20")};
    w.ComboBox1->setEditText(QStringLiteral("COM20"));
    w.SpeedButton1->click();
    // The fake records every open, COM2 first, so the latest one is checked.
    QCOMPARE(app.port->openedNames().last(), QStringLiteral("COM20"));
    QCOMPARE(w.ComboBox1->lineEdit()->text(), QStringLiteral("COM20"));
}

// The main window is laid out as it was: the box is as large as with the
// sixteen alone, however long the names after them; its list is wide enough
// to show them whole.
void PortBoxTest::boxKeepsTheSizeOfTheSixteen()
{
    AppFixture app;
    TForm1 &w = *app.main;
    // An editable plain QComboBox in the same font with only the sixteen gives the sizes the box
    // must keep.
    QComboBox plain;
    plain.setFont(w.ComboBox1->font());
    plain.setEditable(true);
    plain.addItems(sixteen());
    const QSize size = plain.sizeHint();
    const QSize least = plain.minimumSizeHint();
    QCOMPARE(w.ComboBox1->sizeHint(), size);
    QCOMPARE(w.ComboBox1->minimumSizeHint(), least);

    const QString longName = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    Ports ports{{longName}, {}};
    w.ComboBox1->setPortList(ports.list());
    w.ComboBox1->showPopup();
    // After a long name is listed, both size hints are unchanged, so the window's layout stays the
    // same.
    QCOMPARE(w.ComboBox1->sizeHint(), size);
    QCOMPARE(w.ComboBox1->minimumSizeHint(), least);
    // The popup's own font is used, since the widths compared are the popup's.
    const QFontMetrics metrics(w.ComboBox1->view()->font());
    // The list must be wider than both the long name and the find item's text, so each shows
    // whole.
    QVERIFY(w.ComboBox1->view()->width() > metrics.horizontalAdvance(longName));
    QVERIFY(w.ComboBox1->view()->width() > metrics.horizontalAdvance(FindText));
    w.ComboBox1->hidePopup();
}

// The box as it starts, on this computer's own ports: a port beyond the
// sixteen is listed after them. On Windows the port that
// tools/windows/test.sh registers (TELMIRA_EXTRA_PORT); elsewhere a link
// named COM23 in a ports folder of the test's own.
void PortBoxTest::systemPortsAfterTheSixteen()
{
#ifdef Q_OS_WIN
    // On Windows the port comes from the environment; without it the test is skipped.
    const QString port = qEnvironmentVariable("TELMIRA_EXTRA_PORT");
    if (port.isEmpty())
        QSKIP("needs a COM port above 16 that is there, named in TELMIRA_EXTRA_PORT");
#else
    QTemporaryDir config;
    QTemporaryDir files;
    QVERIFY(config.isValid() && files.isValid());
    // XDG_CONFIG_HOME is pointed at a temporary folder for the test. The scope guard puts the old
    // value back when the function returns, even after a failed check.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const auto restore = qScopeGuard([&oldConfig] { qputenv("XDG_CONFIG_HOME", oldConfig); });
    // An empty file named ttyACM0 is made, then linked as COM23 in portLinkFolder; this is the
    // port the box must list after the sixteen.
    const QString adapter = files.filePath(QStringLiteral("ttyACM0"));
    QFile device(adapter);
    QVERIFY(device.open(QIODevice::WriteOnly));
    device.close();
    // mkpath also succeeds if the folder already exists.
    QVERIFY(QDir().mkpath(portLinkFolder()));
    QVERIFY(QFile::link(adapter, portLinkFolder() + QStringLiteral("/COM23")));
    const QString port = QStringLiteral("COM23");
#endif
    AppFixture app;
    TForm1 &w = *app.main;
    // The fixture's box uses this computer's own port listing, and opening the list runs it.
    openAndClose(*w.ComboBox1);
    const QStringList items = itemsOf(*w.ComboBox1);
    QCOMPARE(items.mid(0, 16), sixteen());
    // On failure the message shows every item, to see where the port went.
    QVERIFY2(items.indexOf(port) >= 16, qPrintable(items.join(' ')));
    QCOMPARE(items.last(), FindText);
    // The port's tooltip must not begin with the text checked here.
    QVERIFY(!w.ComboBox1->itemData(int(items.indexOf(port)), Qt::ToolTipRole).toString().startsWith(
        QStringLiteral("Brak urządzenia")));
    w.ComboBox1->setCurrentIndex(int(items.indexOf(port)));
    QCOMPARE(w.portName, port);
}

// The device behind COM23, as a new user meets it: the list opened, COM23
// chosen after COM16, connect, read.
void PortBoxTest::deviceBehindCom23()
{
#ifndef Q_OS_UNIX
    QSKIP("the device simulator needs pseudo-terminals");
#else
    // TELMIRA_SIM names the simulator program. TELMIRA_SAMPLE names the template whose first 2048
    // bytes the device must give back.
    const QString simulator = qEnvironmentVariable("TELMIRA_SIM");
    if (simulator.isEmpty())
        QSKIP("TELMIRA_SIM does not name the device simulator");
    QFile sample(qEnvironmentVariable("TELMIRA_SAMPLE"));
    QVERIFY2(sample.open(QIODevice::ReadOnly), "TELMIRA_SAMPLE must name the sample template");
    QTemporaryDir config;
    QTemporaryDir data;
    QVERIFY(config.isValid() && data.isValid());
    // Both XDG homes are moved to temporary folders, and the guard restores both when the test
    // ends.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_CONFIG_HOME", oldConfig);
        qputenv("XDG_DATA_HOME", oldData);
    });
    SimulatorProcess device;
    // The simulator is started under the name COM23 with the sample template; start must report
    // that it came up.
    QVERIFY2(device.start(simulator, QStringLiteral("COM23"), {"--template", sample.fileName()}),
             "telmira-sim did not come up");

    // A UiService with setAutomatic(true) and the system serial port are used, not the fixture's
    // fake, so the link really talks to the simulator.
    UiService ui;
    ui.setAutomatic(true);
    TForm1 w(ui, makeSystemSerialPort());
    w.createWindows();
    w.show();
    w.ComboBox1->showPopup();
    const int index = w.ComboBox1->findText(QStringLiteral("COM23"));
    // COM23 must be listed after the sixteen and before the find item.
    QVERIFY2(index >= 16 && index < w.ComboBox1->findItemIndex(), qPrintable(itemsOf(*w.ComboBox1).join(' ')));
    QAbstractItemView *list = w.ComboBox1->view();
    list->setCurrentIndex(list->model()->index(index, 0));
    // Return on the item chooses it, as a user picking from the open list would.
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(w.portName, QStringLiteral("COM23"));

    w.SpeedButton1->click();
    // Connect shows Form6 at once. The status label must report the link made within 5 s, and
    // Form6 must close within 4 s after that.
    QVERIFY(ui.isShown(w.Form6));
    QTRY_COMPARE_WITH_TIMEOUT(w.Label5->text(), QStringLiteral("Połączenie z urządzeniem nawiązane"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!ui.isShown(w.Form6), 4000);
    // SpeedButton5 starts the read, whose end Form4's label reports within 20 s.
    w.SpeedButton5->click();
    QTRY_COMPARE_WITH_TIMEOUT(w.Form4->Label1->text(), QStringLiteral("Ustawienia zostały pobrane"), 20000);
    const QByteArray expected = sample.read(2048);
    // The first 2048 bytes of deviceImage must equal the template's first 2048 bytes.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(w.deviceImage.data()), 2048), expected);
    w.Form4->Button1->click();
    // Timers are stopped before the simulator, and stopping it must report success.
    w.stopTimers();
    QVERIFY(device.stop());
#endif
}

QTEST_MAIN(PortBoxTest)
#include "port_box_test.moc"
