/*
 * Tests the input mask window (TForm12), which shows 80 check boxes, 4 users by 10 signals in an
 * SMS grid and a RING grid, each tied to one entry of deviceSettings.smsMasks or ringMasks. A box
 * opens checked only when its entry is exactly 1. Leaving by the close box or the back button
 * stores 1 or 0 for every box, while index 10 of each user row is never read or written. Each test
 * builds a fresh AppFixture, and most reach the window through the parameters window as the tool
 * does.
 */
#include "editors/mask_window.h"
#include "editors/parameters_window.h"
#include "support/app_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>
#include <QtTest>

// The input mask window: its two grids of 4 users by 10 signals, loaded
// from the settings when it comes up and stored back however it closes.
class MaskWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void layout();
    void numbering_data();
    void numbering();
    void fallBackOpensAllChecked();
    void onlyOneMeansChecked();
    void storesOnClose_data();
    void storesOnClose();
    void reopeningShowsWhatWasLeft();
    void openedFromParametersWindow();
};

namespace {

// Opens the mask window the only way the tool does: from the parameters window.
TForm12 &openMasks(AppFixture &app)
{
    // The parameters window has to be up first; its forward button SpeedButton4 is what shows the
    // mask window.
    app.main->SpeedButton6Click();
    app.main->Form2->SpeedButton4Click();
    return *app.main->Form12;
}

} // namespace

void MaskWindowTest::layout()
{
    AppFixture app;
    TForm12 &w = *app.main->Form12;
    QCOMPARE(w.windowTitle(), QStringLiteral("DEFINIOWANIE MASEK WEJ ŚĆ DO WYSY ŁANIA SMS I RING"));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);

    QStringList labels;
    for (const QLabel *label : w.findChildren<QLabel *>())
        labels.append(label->text());
    QCOMPARE(labels.count(QStringLiteral("MASKA WEJŚĆ SMS")), 1);
    QCOMPARE(labels.count(QStringLiteral("MASKA WEJŚĆ RING")), 1);
    // Each grid has its own row of user labels, so "U3" appears twice, and each signal caption
    // appears once per user in each grid: 4 × 2 = 8.
    QCOMPARE(labels.count(QStringLiteral("U3")), 2);
    QCOMPARE(labels.count(QStringLiteral("wej1")), 8);
    QCOMPARE(labels.count(QStringLiteral("zas")), 8);
    QCOMPARE(labels.count(QStringLiteral("limit SMS")), 8);
    QCOMPARE(labels.count(QStringLiteral("Wstecz")), 1);

    // Only the "U1" labels are checked for a larger font than the window's own.
    for (const QLabel *label : w.findChildren<QLabel *>())
        if (label->text() == QLatin1String("U1"))
            QVERIFY(label->font().pointSize() > w.font().pointSize());
    // 2 grids × 4 users × 10 entries = 80 boxes.
    QCOMPARE(w.findChildren<QCheckBox *>().size(), 80);
    QVERIFY(w.SpeedButton1);
}

void MaskWindowTest::numbering_data()
{
    QTest::addColumn<int>("grid");
    QTest::addColumn<int>("user");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");

    // Expected number = grid × 40 + (user − 1) × 10 + entry + 1; for "RING U3 zas": 40 + 20 + 8 +
    // 1 = 69, for "last": 40 + 30 + 9 + 1 = 80.
    QTest::newRow("first") << 0 << 1 << 0 << 1 << "SMS U1 wej1";
    QTest::newRow("SMS U1 limit") << 0 << 1 << 9 << 10 << "SMS U1 limit SMS";
    QTest::newRow("SMS U3 zas") << 0 << 3 << 8 << 29 << "SMS U3 zas";
    QTest::newRow("SMS U4 limit") << 0 << 4 << 9 << 40 << "SMS U4 limit SMS";
    QTest::newRow("RING U1 wej1") << 1 << 1 << 0 << 41 << "RING U1 wej1";
    QTest::newRow("RING U3 zas") << 1 << 3 << 8 << 69 << "RING U3 zas";
    QTest::newRow("last") << 1 << 4 << 9 << 80 << "RING U4 limit SMS";
}

void MaskWindowTest::numbering()
{
    QFETCH(int, grid);
    QFETCH(int, user);
    QFETCH(int, entry);
    QFETCH(int, number);
    QFETCH(QString, name);

    AppFixture app;
    TForm12 &w = *app.main->Form12;
    QCheckBox *box = w.box(grid, user, entry);
    // CheckBox is indexed from 1, so the array and box(grid, user, entry) must give the very same
    // widget.
    QCOMPARE(box, w.CheckBox[number]);
    QCOMPARE(box->objectName(), QStringLiteral("CheckBox%1").arg(number));
    QCOMPARE(box->accessibleName(), name);
    // The boxes carry no caption; a screen reader gets the grid, user and signal only from the
    // accessible name.
    QVERIFY(box->text().isEmpty());
}

void MaskWindowTest::fallBackOpensAllChecked()
{
    AppFixture app;
    DeviceSettings &s = app.main->deviceSettings;
    // The spare entry is never the window's business.
    s.smsMasks[2][10] = 7;
    // Entry 10 lies outside the window's ten columns, so these odd values must survive storing
    // untouched.
    s.ringMasks[4][10] = 0;
    TForm12 &w = openMasks(app);
    // With the fixture's settings every box opens checked.
    for (int n = 1; n <= 80; ++n)
        QVERIFY2(w.CheckBox[n]->isChecked(), qPrintable(QString::number(n)));

    // The back button stores every box back as 1 or 0.
    w.SpeedButton1Click();

    for (int user = 1; user <= 4; ++user)
        for (int entry = 0; entry < 10; ++entry) {
            QCOMPARE(int(s.smsMasks[user][entry]), 1);
            QCOMPARE(int(s.ringMasks[user][entry]), 1);
        }
    QCOMPARE(int(s.smsMasks[2][10]), 7);
    QCOMPARE(int(s.ringMasks[4][10]), 0);
    // An entry 10 the test did not touch keeps the fixture's 1 as well.
    QCOMPARE(int(s.smsMasks[1][10]), 1);
}

void MaskWindowTest::onlyOneMeansChecked()
{
    AppFixture app;
    DeviceSettings &s = app.main->deviceSettings;
    // Only a stored 1 counts as checked: 2 and 0xFF open unchecked just like 0.
    s.ringMasks[2][4] = 2;
    s.smsMasks[1][0] = 0xFF;
    s.smsMasks[1][1] = 0;
    TForm12 &w = openMasks(app);
    QVERIFY(!w.box(1, 2, 4)->isChecked());
    QVERIFY(!w.box(0, 1, 0)->isChecked());
    QVERIFY(!w.box(0, 1, 1)->isChecked());
    QVERIFY(w.box(0, 1, 2)->isChecked());

    // Storing writes 0 for each unchecked box, so the 2 and the 0xFF come back as 0.
    w.close();

    QCOMPARE(int(s.ringMasks[2][4]), 0);
    QCOMPARE(int(s.smsMasks[1][0]), 0);
    QCOMPARE(int(s.smsMasks[1][1]), 0);
    QCOMPARE(int(s.smsMasks[1][2]), 1);
}

void MaskWindowTest::storesOnClose_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("closeBox");   // else the back button
    QTest::addColumn<bool>("ring");
    QTest::addColumn<int>("user");
    QTest::addColumn<int>("entry");

    QTest::newRow("RING U3 zas, close box") << 69 << true << true << 3 << 8;
    QTest::newRow("SMS U3 zas, close box") << 29 << true << false << 3 << 8;
    QTest::newRow("RING U3 zas, back") << 69 << false << true << 3 << 8;
    QTest::newRow("SMS U4 limit SMS, back") << 40 << false << false << 4 << 9;
    QTest::newRow("RING U1 wej1, close box") << 41 << true << true << 1 << 0;
}

void MaskWindowTest::storesOnClose()
{
    QFETCH(int, number);
    QFETCH(bool, closeBox);
    QFETCH(bool, ring);
    QFETCH(int, user);
    QFETCH(int, entry);

    AppFixture app;
    TForm12 &w = openMasks(app);
    // Unchecking one box and leaving either way must change exactly that entry; for row "SMS U4
    // limit SMS, back", smsMasks[4][9] becomes 0 and the other 79 stay 1.
    w.CheckBox[number]->setChecked(false);
    if (closeBox)
        w.close();
    else
        w.SpeedButton1->click();

    QVERIFY(!app.ui.isShown(&w));
    const DeviceSettings &s = app.main->deviceSettings;
    for (int u = 1; u <= 4; ++u)
        for (int k = 0; k < 10; ++k) {
            const bool changed = u == user && k == entry;
            QCOMPARE(int(s.smsMasks[u][k]), !ring && changed ? 0 : 1);
            QCOMPARE(int(s.ringMasks[u][k]), ring && changed ? 0 : 1);
        }
}

void MaskWindowTest::reopeningShowsWhatWasLeft()
{
    AppFixture app;
    TForm12 &w = openMasks(app);
    for (int n : {3, 17, 50, 80})
        w.CheckBox[n]->setChecked(false);
    w.close();
    // The parameters window is still shown, so its forward button alone brings the mask window
    // back.
    app.main->Form2->SpeedButton4Click();
    QVERIFY(app.ui.isShown(&w));
    for (int n = 1; n <= 80; ++n)
        QCOMPARE(w.CheckBox[n]->isChecked(), n != 3 && n != 17 && n != 50 && n != 80);
}

void MaskWindowTest::openedFromParametersWindow()
{
    AppFixture app;
    app.main->SpeedButton6Click();
    TForm2 &params = *app.main->Form2;
    params.SpeedButton4->click();
    TForm12 &w = *app.main->Form12;
    // The forward button hands the activation to the mask window, and the back button hides it and
    // returns the activation to the parameters window.
    QCOMPARE(app.ui.activeForm(), &w);
    QVERIFY(w.isVisible());
    w.SpeedButton1->click();
    QCOMPARE(app.ui.activeForm(), &params);
    QVERIFY(!w.isVisible());
}

QTEST_MAIN(MaskWindowTest)
#include "mask_window_test.moc"
