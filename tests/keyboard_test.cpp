#include "app/notice_windows.h"
#include "app/progress_window.h"
#include "editors/mask_window.h"
#include "editors/messages_window.h"
#include "editors/parameters_window.h"
#include "support/app_fixture.h"
#include "support/open_window.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

// Working from the keyboard alone: Enter presses the focused button, the
// progress and link-broken windows answer Enter with their OK, and Escape
// closes the windows that have nothing to lose exactly as their close box.
class KeyboardTest : public QObject
{
    Q_OBJECT

private slots:
    void enterPressesFocusedButton_data();
    void enterPressesFocusedButton();
    void heldEnterPressesOnce_data();
    void heldEnterPressesOnce();
    void okIsTheDefaultButton_data();
    void okIsTheDefaultButton();
    void escape_data();
    void escape();
    void readingWindowEnterLeadsOn();
    void linkBrokenWindowOnlyClosesThroughOk();
};

namespace {

void pressKey(QWidget *target, int key, bool autoRepeat = false)
{
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
    QSpontaneKeyEvent::setSpontaneous(&press);
    qApp->notify(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(), autoRepeat);
    QSpontaneKeyEvent::setSpontaneous(&release);
    qApp->notify(target, &release);
}

// The key goes where the window system sends it: to the window's focused
// control, or to the window itself when none has the focus.
QWidget *keyTarget(QWidget *window)
{
    return window->focusWidget() ? window->focusWidget() : window;
}

} // namespace

void KeyboardTest::enterPressesFocusedButton_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");

    const std::pair<const char *, const char *> buttons[] = {
        {"Form1", "SpeedButton4"},    // information picture button
        {"Form1", "SpeedButton6"},    // define
        {"Form2", "SpeedButton3"},    // factory settings
        {"Form2", "SpeedButton4"},    // masks
        {"Form12", "SpeedButton1"},   // back
        {"Form3", "SpeedButton1"},    // factory texts
        {"Form3", "Button14"},        // "Czyść" of the header
        {"Form5", "Button1"},         // OK
    };
    for (const auto &[window, button] : buttons) {
        QTest::addRow("%s %s Return", window, button) << window << button << int(Qt::Key_Return);
        QTest::addRow("%s %s keypad Enter", window, button) << window << button << int(Qt::Key_Enter);
    }
}

void KeyboardTest::enterPressesFocusedButton()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(int, key);
    AppFixture app;
    Form *form = openWindow(app, window);
    QVERIFY(form);
    auto *target = form->findChild<QAbstractButton *>(button);
    QVERIFY(target);
    target->setFocus();
    QSignalSpy clicks(target, &QAbstractButton::clicked);
    pressKey(keyTarget(form), key);
    QCOMPARE(clicks.count(), 1);
}

void KeyboardTest::heldEnterPressesOnce_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::newRow("picture button") << "Form2" << "SpeedButton3";
    QTest::newRow("Czyść") << "Form3" << "Button14";
    QTest::newRow("reading OK") << "Form4" << "Button1";
    QTest::newRow("link-broken OK") << "Form11" << "Button1";
}

// A key held down repeats. The first press may open a window whose OK has
// the focus; the repeats must not press that OK behind the user's back.
void KeyboardTest::heldEnterPressesOnce()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    AppFixture app;
    Form *form = openWindow(app, window);
    QVERIFY(form);
    auto *target = form->findChild<QAbstractButton *>(button);
    QVERIFY(target);
    target->setFocus();
    QSignalSpy clicks(target, &QAbstractButton::clicked);
    for (int i = 0; i < 3; ++i)
        pressKey(keyTarget(form), Qt::Key_Return, true);
    QCOMPARE(clicks.count(), 0);
}

void KeyboardTest::okIsTheDefaultButton_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("reading") << "Form4";
    QTest::newRow("programming") << "Form5";
    QTest::newRow("connecting") << "Form6";
    QTest::newRow("link broken") << "Form11";
}

void KeyboardTest::okIsTheDefaultButton()
{
    QFETCH(QString, window);
    AppFixture app;
    Form *form = openWindow(app, window);
    QVERIFY(form);
    auto *ok = form->findChild<QPushButton *>(QStringLiteral("Button1"));
    QVERIFY(ok);
    QVERIFY(ok->isDefault());
    // It has the focus from the start, and the focus shows without a Tab.
    QCOMPARE(form->focusWidget(), ok);
    QVERIFY(form->testAttribute(Qt::WA_KeyboardFocusChange));

    // Enter presses it wherever the focus is in the window.
    QSignalSpy clicks(ok, &QAbstractButton::clicked);
    ok->clearFocus();
    pressKey(form, Qt::Key_Enter);
    QCOMPARE(clicks.count(), 1);
}

void KeyboardTest::escape_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("closes");

    QTest::newRow("reading") << "Form4" << true;
    QTest::newRow("programming") << "Form5" << true;
    QTest::newRow("connecting") << "Form6" << true;
    QTest::newRow("cable diagram") << "Form7" << true;
    QTest::newRow("mounting diagram") << "Form8" << true;
    QTest::newRow("information") << "Form10" << true;
    // Only its OK takes the user back to a consistent state.
    QTest::newRow("link broken") << "Form11" << false;
    // The editors would drop the user's work, the main window the program.
    QTest::newRow("parameters") << "Form2" << false;
    QTest::newRow("messages") << "Form3" << false;
    QTest::newRow("masks") << "Form12" << false;
    QTest::newRow("main") << "Form1" << false;
}

void KeyboardTest::escape()
{
    QFETCH(QString, window);
    QFETCH(bool, closes);
    AppFixture app;
    Form *form = openWindow(app, window);
    QVERIFY(form);
    QCOMPARE(app.ui.activeForm(), form);
    pressKey(keyTarget(form), Qt::Key_Escape);
    QCOMPARE(app.ui.isShown(form), form == app.main.get() || !closes);
    QCOMPARE(app.ui.activeForm() == form, !closes);
    QVERIFY(!app.ui.exitRequested());
}

// Enter on the reading window is its OK: after a good read it leads on to
// the parameters window. Escape is its close box: it does not.
void KeyboardTest::readingWindowEnterLeadsOn()
{
    {
        AppFixture app;
        Form *reading = openWindow(app, QStringLiteral("Form4"));
        pressKey(keyTarget(reading), Qt::Key_Return);
        QCOMPARE(app.ui.activeForm(), app.main->Form2);
        QVERIFY(!reading->isVisible());
    }
    {
        AppFixture app;
        Form *reading = openWindow(app, QStringLiteral("Form4"));
        pressKey(keyTarget(reading), Qt::Key_Escape);
        QCOMPARE(app.ui.activeForm(), app.main.get());
        QVERIFY(!app.main->Form2->isVisible());
    }
}

void KeyboardTest::linkBrokenWindowOnlyClosesThroughOk()
{
    AppFixture app;
    TForm1 &w = *app.main;
    app.ui.showModal(w.Form2);
    w.link().connected = true;
    w.link().watchdogArmed = true;
    w.link().watchdogTicks = 80;
    w.Timer2Timer();
    QCOMPARE(app.ui.activeForm(), w.Form11);
    pressKey(keyTarget(w.Form11), Qt::Key_Escape);
    QCOMPARE(app.ui.activeForm(), w.Form11);
    QVERIFY(w.link().connected);
    pressKey(keyTarget(w.Form11), Qt::Key_Return);
    QCOMPARE(app.ui.activeForm(), app.main.get());
    QVERIFY(!w.Form2->isVisible());
    QVERIFY(!w.link().connected);
}

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
