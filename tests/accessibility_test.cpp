/*
 * Checks what a screen reader is given, read through Qt's accessibility interfaces rather than the
 * widgets' own getters. It covers each window's role and name, the port box and its edit field,
 * captions standing as labels of picture buttons, and actions that return before any box or file
 * dialog they lead to. Every test builds a fresh AppFixture and opens a form by its object name
 * with openWindow. The data-driven tests take one row per window or control. The last test counts
 * boxes and file dialogs through the fixture's UiService (boxes, takeBoxes, fileFilters) rather
 * than through anything shown on screen.
 */
#include "app/main_window.h"
#include "app/progress_window.h"
#include "app/ui_service.h"
#include "support/app_fixture.h"
#include "support/fake_serial_port.h"
#include "support/open_window.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

// What screen readers get from the windows: through the toolkit's
// accessibility interfaces, which the desktop's bridge (AT-SPI on Linux)
// passes on as they are.
class AccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void windowsAreNamedWindowsOrDialogs_data();
    void windowsAreNamedWindowsOrDialogs();
    void portBoxIsNamed();
    void captionsLabelTheirButtons_data();
    void captionsLabelTheirButtons();
    void actionsReturnBeforeTheReaction_data();
    void actionsReturnBeforeTheReaction();
};

namespace {

// The returned interface belongs to Qt's accessibility cache and is never deleted here; it is null
// when no interface can be made for the object, so callers QVERIFY it before use.
QAccessibleInterface *accessibleOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

// One row per form: its object name for openWindow, the expected role and the exact accessible
// name. Only the main form is expected to be a Window; every other form must report Dialog.
void AccessibilityTest::windowsAreNamedWindowsOrDialogs_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    // Roles are kept as int so that the column, the fetched value and int(role()) below share one
    // type, as QCOMPARE needs.
    const int window = QAccessible::Window;
    const int dialog = QAccessible::Dialog;
    QTest::newRow("main") << "Form1" << window << QStringLiteral("DOMOWY TELMIRA");
    QTest::newRow("parameters") << "Form2" << dialog << QStringLiteral("DOMOWY TELMIRA - PARAMETRY USTAWIEŃ");
    QTest::newRow("messages") << "Form3" << dialog
                              << QStringLiteral("TELMIRA DEFINIOWANIE PATRAMETRÓW I PROGRAMOWANIE");
    // The progress windows' title bars are empty; their names say what they show.
    QTest::newRow("reading") << "Form4" << dialog << QStringLiteral("Odczyt ustawień urządzenia");
    QTest::newRow("programming") << "Form5" << dialog << QStringLiteral("Programowanie urządzenia");
    QTest::newRow("connecting") << "Form6" << dialog
                                << QStringLiteral("Nawiązywanie połączenia z urządzeniem");
    QTest::newRow("cable") << "Form7" << dialog << QStringLiteral("DOMOWY TELMIRA PODŁĄCZENIE DO KOMPUTERA");
    QTest::newRow("mounting") << "Form8" << dialog << QStringLiteral("DOMOWY TELMIRA SCHEMAT MONTAŻOWY");
    QTest::newRow("information") << "Form10" << dialog << QStringLiteral("INFORMACJE O SYSTEMIE  I FIRMIE");
    // This form has the same name as the main window, so here only the role tells the two apart.
    QTest::newRow("link broken") << "Form11" << dialog << QStringLiteral("DOMOWY TELMIRA");
    // The name is compared character for character, including the blanks inside words.
    QTest::newRow("masks") << "Form12" << dialog
                           << QStringLiteral("DEFINIOWANIE MASEK WEJ ŚĆ DO WYSY ŁANIA SMS I RING");
}

void AccessibilityTest::windowsAreNamedWindowsOrDialogs()
{
    QFETCH(QString, window);
    QFETCH(int, role);
    QFETCH(QString, name);
    // A fixture per row, so a window opened by one row carries no state into the next.
    AppFixture app;
    Form *form = openWindow(app, window);
    QVERIFY(form);
    QAccessibleInterface *accessible = accessibleOf(form);
    QVERIFY(accessible);
    QCOMPARE(int(accessible->role()), role);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    // For progress windows the title is a single blank while the accessible name above still
    // carries the text, so the name cannot come from windowTitle.
    if (qobject_cast<ProgressWindow *>(form))
        QCOMPARE(form->windowTitle(), QStringLiteral(" "));
}

void AccessibilityTest::portBoxIsNamed()
{
    AppFixture app;
    QComboBox *box = app.main->ComboBox1;
    QAccessibleInterface *accessible = accessibleOf(box);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::ComboBox);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Port komputera"));
    // The first entry reads COM1 and index 4 reads COM5, so the Value follows the current index,
    // not only the text at start.
    QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("COM1"));
    box->setCurrentIndex(4);
    QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("COM5"));
    QVERIFY(accessible->state().editable);

    // The edit field inside it, where a port can be typed.
    QCOMPARE(accessible->childCount(), 2);
    QAccessibleInterface *field = accessible->child(1);
    QVERIFY(field);
    QCOMPARE(field->object(), box->lineEdit());
    QCOMPARE(accessible->indexOfChild(field), 1);
    // The edit field repeats the box's name, so a reader landing in it still hears which box it is
    // in.
    QCOMPARE(field->text(QAccessible::Name), QStringLiteral("Port komputera"));
    QCOMPARE(field->text(QAccessible::Value), QStringLiteral("COM5"));
    QVERIFY(accessible->child(0));
}

// Per window, the number of tool buttons that are the buddy of at least one label.
void AccessibilityTest::captionsLabelTheirButtons_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("buttons");   // picture buttons with a caption beside them
    QTest::newRow("main") << "Form1" << 8;
    QTest::newRow("parameters") << "Form2" << 3;
    QTest::newRow("messages") << "Form3" << 5;
    QTest::newRow("masks") << "Form12" << 1;
}

// A caption beside a picture button is that button's label, not a text of
// its own that a screen reader reads a second time; the button's name is the
// caption without the blanks at its ends.
void AccessibilityTest::captionsLabelTheirButtons()
{
    QFETCH(QString, window);
    QFETCH(int, buttons);
    AppFixture app;
    Form *form = openWindow(app, window);
    QVERIFY(form);
    int captioned = 0;
    for (QToolButton *button : form->findChildren<QToolButton *>()) {
        // The main window holds the other windows.
        if (button->window() != form)
            continue;
        QString caption;
        // Several labels may name one button: their texts are joined in findChildren order, and
        // the button's name must equal the joined text trimmed.
        for (QLabel *label : form->findChildren<QLabel *>()) {
            if (label->buddy() != button)
                continue;
            caption += label->text();
            QAccessibleInterface *accessible = accessibleOf(label);
            QVERIFY(accessible);
            // Each label's own name is its text without the blanks at its ends.
            QCOMPARE(accessible->text(QAccessible::Name), label->text().trimmed());
            bool labels = false;
            // The label must report a Labelled relation to this button. The loop ORs over every
            // pair, so the order of the relations does not matter.
            for (const auto &[other, relation] : accessible->relations(QAccessible::Labelled))
                labels = labels || other->object() == button;
            QVERIFY2(labels, qPrintable(label->text()));
        }
        // Buttons without a buddy label are not counted, so the expected total catches both a
        // missing and an extra buddy.
        if (caption.isEmpty())
            continue;
        ++captioned;
        QCOMPARE(accessibleOf(button)->text(QAccessible::Name), caption.trimmed());
    }
    QCOMPARE(captioned, buttons);
    // The connect button's caption keeps the blank it ends with.
    if (window == QLatin1String("Form1"))
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("Label3"))->text(),
                 QStringLiteral("Nawiąż połączenie "));
}

// portFails makes the fake port refuse to open. boxes lists the expected box texts in order, and
// dialogs is the growth of fileFilters(). statusAtBox, when not empty, is the status label's text
// each time a box came up.
void AccessibilityTest::actionsReturnBeforeTheReaction_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("portFails");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<int>("dialogs");         // file dialogs
    QTest::addColumn<QString>("statusAtBox"); // the status line when the box came up

    // Buttons offer press and the check box offers toggle, so each row names the action it uses.
    const QString press = QAccessibleActionInterface::pressAction();
    const QString toggle = QAccessibleActionInterface::toggleAction();
    // A port that does not open leaves the status line as it was.
    const QString startUp = QStringLiteral("Wybierz port komputera, wyłącz i włącz urządzenie i "
                                           "naciśnij przycisk \"Nawiąż połączenie\"");
    QTest::newRow("connect, the port does not open")
        << "Form1" << "SpeedButton1" << press << true
        << QStringList{QStringLiteral("Niewłaściwa nazwa lub jest aktywny port COM1")} << 0
        << startUp;
    QTest::newRow("read, not connected")
        << "Form1" << "SpeedButton5" << press << false
        << QStringList{QStringLiteral("Odczyt ustawień nie może być przeprowadzony. Wybierz port "
                                      "komputera, wyłącz i włącz urządzenie a następnie nacinij "
                                      "przycisk \"Nawiąż połączenie\"")}
        << 0 << QString();
    // Loading or saving a template brings up one file dialog and no box.
    QTest::newRow("load template") << "Form1" << "SpeedButton7" << press << false << QStringList{}
                                   << 1 << QString();
    QTest::newRow("write, not connected")
        << "Form3" << "SpeedButton4" << press << false
        << QStringList{QStringLiteral("Zapis ustawień nie może być przeprowadzony, Wybierz port "
                                      "komputera, wyłącz i włącz urządzenie a następnie nacinij "
                                      "przycisk \"Nawiąż połączenie\"")}
        << 0 << QString();
    QTest::newRow("save template") << "Form3" << "SpeedButton3" << press << false << QStringList{}
                                   << 1 << QString();
    QTest::newRow("SMS-count report without a code")
        << "Form2" << "CheckBox20" << toggle << false
        << QStringList{QStringLiteral("Zdefiniuj najpierw numer badania stanu konta")} << 0
        << QString();
}

// A reaction that brings up a box or a file dialog waits for the user; the
// action a screen reader asked for returns before it, and the reaction then
// runs whole, the box in its place among what the reaction does.
void AccessibilityTest::actionsReturnBeforeTheReaction()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, action);
    QFETCH(bool, portFails);
    QFETCH(QStringList, boxes);
    QFETCH(int, dialogs);
    QFETCH(QString, statusAtBox);
    AppFixture app;
    if (portFails)
        app.port->setFailure(FakeSerialPort::Failure::OpenFails);
    Form *form = openWindow(app, window);
    QVERIFY(form);
    // Only the parameters window is settled. takeBoxes then clears whatever opening the window
    // raised, so only the action's own boxes are compared.
    if (window == QLatin1String("Form2"))
        app.settle();
    app.takeBoxes();
    auto *target = form->findChild<QAbstractButton *>(control);
    QVERIFY(target);
    QAccessibleInterface *accessible = accessibleOf(target);
    QVERIFY(accessible && accessible->actionInterface());
    QVERIFY(accessible->actionInterface()->actionNames().contains(action));
    QStringList statuses;
    // Records the status label each time a box is raised, showing what the reaction had already
    // done when the box came.
    app.ui.onBox = [&](const UiService::Box &) { statuses << app.main->Label5->text(); };
    // Dialogs are counted as growth from here, so entries from opening the window do not matter.
    const qsizetype dialogsBefore = app.ui.fileFilters().size();

    // Right after doAction returns, no box and no new dialog may exist yet; a reaction run inside
    // the call would fail here.
    accessible->actionInterface()->doAction(action);
    QVERIFY(app.ui.boxes().isEmpty());
    QCOMPARE(app.ui.fileFilters().size(), dialogsBefore);

    // One pass of the event loop must run the whole reaction, so its boxes and dialogs then match
    // in number and order.
    QCoreApplication::processEvents();
    QCOMPARE(app.takeBoxes(), boxes);
    QCOMPARE(app.ui.fileFilters().size() - dialogsBefore, dialogs);
    if (!statusAtBox.isEmpty())
        QCOMPARE(statuses, QStringList{statusAtBox});
}

// QTEST_MAIN gives a full application object, which the windows and the accessibility layer need.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
