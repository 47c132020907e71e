/*
 * Exercises the parameters window, TForm2, through the AppFixture harness: each test builds a
 * fresh fixture, seeds the main form's deviceSettings and deviceImage, opens the window with the
 * main form's SpeedButton6Click, drives its controls and then checks the controls, the message
 * boxes gathered by takeBoxes and the stored settings. Filling runs on every activation, including
 * a return from the messages or mask window, while storing runs on SpeedButton2Click, on the close
 * box and on leaving for another window. The helpers share one order (open, let the settle delay
 * finish, drain the boxes) so that nothing raised by opening leaks into a test's own checks. Rules
 * that hold per value are written as data-driven rows.
 */
#include "editors/edit_colour.h"
#include "editors/mask_window.h"
#include "editors/messages_window.h"
#include "editors/parameters_window.h"
#include "editors/radio_group.h"
#include "support/app_fixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// The parameters window itself: its fill on activation, its store on
// deactivation, the operator presets, the output interlocks, the factory
// settings and the way out to the other windows.
class ParametersWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Checks on the freshly built window, made before it has ever been opened and filled.
    void layoutAndNames();
    void everyControlIsNamed();

    // Activation: how the fill maps stored settings onto this window's controls and onto the
    // messages window.
    void openingMatchesOperator_data();
    void openingMatchesOperator();
    void balanceCodeLengthMustAgree();
    void fillShowsStoredSettings();
    void testControlsFollowTestMode_data();
    void testControlsFollowTestMode();
    void storeRoundTrip();
    void inputMaskStore_data();
    void inputMaskStore();

    // The operator choice in radiogroup6 and the checks run on the SMS centre box.
    void operatorChoice_data();
    void operatorChoice();
    void smsCentreUnderOther_data();
    void smsCentreUnderOther();
    void typingEmptiesBalanceCode();

    // The interlocks between each output's permanent and automatic groups, and the checks reached
    // through accessibility interfaces.
    void outputInterlocks_data();
    void outputInterlocks();
    void radioReactionsWhateverSelects_data();
    void radioReactionsWhateverSelects();
    void checksRunOnAccessibleChanges_data();
    void checksRunOnAccessibleChanges();
    void factorySettings();

    // Activation, leaving and the round trips to the other windows.
    void settleDelayOnActivation();
    void backStoresAndCloses();
    void closeBoxStores();
    void forwardOpensMessages();
    void maskWindowRoundTripRefills();
};

namespace {

// The balance-check code as the window stores it: the code and its length
// beside it in the image, so that the next opening trusts it.
void storeBalanceCode(TForm1 &main, const QByteArray &code)
{
    main.deviceSettings.balanceCheckCode = code;
    // Byte 300 holds the code length and byte 301 that length XOR 0xAA; for "*555#" that is 5 and
    // 0xAF. The window only trusts the code when the two bytes agree, as
    // balanceCodeLengthMustAgree shows. The uint8_t cast keeps only the low byte of the length.
    main.deviceImage.set(300, std::uint8_t(code.size()));
    main.deviceImage.set(301, std::uint8_t(code.size() ^ 0xAA));
}

TForm2 &open(AppFixture &app)
{
    // The main form's button is the way into the window; it activates the window and so runs the
    // fill before the reference is returned.
    app.main->SpeedButton6Click();
    return *app.main->Form2;
}

TForm2 &openSettled(AppFixture &app)
{
    TForm2 &w = open(app);
    // Completes the settle delay that activation starts, then drains every box raised so far, so
    // that a test sees only the boxes its own steps cause.
    app.settle();
    app.takeBoxes();
    return w;
}

QStringList labelTexts(const QWidget &w)
{
    // Walks every QLabel below the widget, not only direct children, in findChildren order.
    QStringList texts;
    for (const QLabel *label : w.findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}

} // namespace

// ---- layout -------------------------------------------------------------------

void ParametersWindowTest::layoutAndNames()
{
    // The fixture builds the window but nothing here opens it, so these checks see the controls as
    // constructed.
    AppFixture app;
    TForm2 &w = *app.main->Form2;
    QCOMPARE(w.windowTitle(), QStringLiteral("DOMOWY TELMIRA - PARAMETRY USTAWIEŃ"));
    // Only the close box is offered; minimise and maximise are absent.
    QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));

    const QStringList labels = labelTexts(w);
    const QString title = QStringLiteral("Parametry ustawień");
    QVERIFY(labels.contains(title));
    // Each label carrying the title text must use the Arial family, not just the first one found.
    for (const QLabel *label : w.findChildren<QLabel *>())
        if (label->text() == title)
            QCOMPARE(label->font().family(), QStringLiteral("Arial"));

    // The raised sections, top to bottom, each headed by its label.
    const QStringList headings = {
        QStringLiteral("Definiowanie Centrum SMS"),
        QStringLiteral("Definiowanie numerów użytkowników"),
        QStringLiteral("Definiowanie masek"),
        QStringLiteral("Definiowanie sterowanie wyjść"),
        QStringLiteral("Informowanie o stanie konta.   Definioanie  parametrów"),
        QStringLiteral("Definiowanie pozostałych parametrów"),
    };
    // A section is any raised StyledPanel frame. The comparison is ordered, so it relies on
    // findChildren returning frames in creation order, top to bottom.
    QStringList sectionHeadings;
    for (const QFrame *frame : w.findChildren<QFrame *>()) {
        if (frame->frameShape() != QFrame::StyledPanel || frame->frameShadow() != QFrame::Raised)
            continue;
        // The first QLabel found under the frame is taken as its heading, so a heading must be
        // created before any other label in its section.
        const QLabel *first = frame->findChild<QLabel *>();
        QVERIFY(first);
        sectionHeadings.append(first->text());
    }
    QCOMPARE(sectionHeadings, headings);

    // " wej1" keeps its leading blank here; the accessible name built from it drops that blank, as
    // everyControlIsNamed checks.
    for (const QString &label :
         {QStringLiteral(" wej1"), QStringLiteral("wej8"), QStringLiteral("sekund"),
          QStringLiteral("SMS"), QStringLiteral("dni"), QStringLiteral("ECHO"),
          QStringLiteral("Numer badania stanu konta"), QStringLiteral("Definicja dobowego limitu SMS"),
          QStringLiteral("WSTECZ"), QStringLiteral("Ustawienia fabryczne"),
          QStringLiteral("Definicja alarmów i zapis ustawień"), QStringLiteral("Numer użytkownika 4")})
        QVERIFY2(labels.contains(label), qPrintable(label));

    QStringList groupTitles;
    for (const QGroupBox *group : w.findChildren<QGroupBox *>())
        groupTitles.append(group->title());
    for (const QString &group :
         {QStringLiteral("MASKI SMS I RING"), QStringLiteral("Maska wejść"),
          QStringLiteral("Wysterowanie wyjścia na stałe"),
          QStringLiteral("Automatyczne wysterowanie wyjścia"), QStringLiteral("Centrum SMS")})
        QVERIFY2(groupTitles.contains(group), qPrintable(group));

    // Five operator items with "INNY" last at index 4; nothing is selected until the first fill.
    QCOMPARE(w.radiogroup6->count(), 5);
    QCOMPARE(w.radiogroup6->button(4)->text(), QStringLiteral("INNY"));
    QCOMPARE(w.radiogroup6->itemIndex(), -1);   // nothing chosen before the first opening
    QCOMPARE(w.RadioGroup3->button(1)->text(), QStringLiteral("NIEAKTYWNE"));
    QCOMPARE(w.RadioGroup5->button(0)->text(), QStringLiteral("TAK"));
    QCOMPARE(w.CheckBox20->text(), QStringLiteral("Informacja ilościowa:"));
    QCOMPARE(w.CheckBox10->text(), QStringLiteral("Informacja czasowa"));
    QCOMPARE(w.CheckBox9->text(), QStringLiteral("Informuj o stanie konta"));
    // These two check boxes carry no text of their own and get their names from nearby labels
    // instead.
    QVERIFY(w.CheckBox21->text().isEmpty() && w.CheckBox17->text().isEmpty());
}

void ParametersWindowTest::everyControlIsNamed()
{
    AppFixture app;
    TForm2 &w = *app.main->Form2;
    // Named by the label under it, less the blank it starts with.
    QCOMPARE(w.CheckBox21->accessibleName(), QStringLiteral("wej1"));
    QCOMPARE(w.CheckBox23->accessibleName(), QStringLiteral("wej3"));
    QCOMPARE(w.Edit8->accessibleName(), QStringLiteral("Numer użytkownika 1"));
    QCOMPARE(w.CheckBox17->accessibleName(), QStringLiteral("ECHO"));
    QVERIFY(w.Edit5->accessibleName().contains(QStringLiteral("sekund")));
    QVERIFY(w.Edit12->accessibleName().contains(QStringLiteral("sekund")));

    // Screen readers and UI automation must be able to tell every control
    // apart.
    QSet<QString> names;
    QList<QWidget *> controls;
    for (QLineEdit *e : w.findChildren<QLineEdit *>())
        controls.append(e);
    for (QCheckBox *c : w.findChildren<QCheckBox *>())
        controls.append(c);
    for (RadioGroup *g : w.findChildren<RadioGroup *>())
        controls.append(g);
    // 11 line edits, 12 check boxes and 5 radio groups. A new control breaks this count until it
    // is added here and given a name of its own.
    QCOMPARE(controls.size(), 11 + 12 + 5);
    for (QWidget *control : controls) {
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        names.insert(control->accessibleName());
    }
    // The set is as large as the list only if no two controls share an accessible name.
    QCOMPARE(names.size(), controls.size());
}

// ---- activation and the fill --------------------------------------------------

void ParametersWindowTest::openingMatchesOperator_data()
{
    // The stored SMS centre number and the radiogroup6 item the opening must select for it.
    QTest::addColumn<QByteArray>("centre");
    QTest::addColumn<int>("item");

    QTest::newRow("ORANGE") << QByteArray("48501200777") << 0;
    QTest::newRow("ERA") << QByteArray("48602951111") << 1;
    QTest::newRow("PLUS") << QByteArray("48601000310") << 2;
    QTest::newRow("PLAY") << QByteArray("48790998250") << 3;
    // Differs from the item 1 preset by its last digit only and still falls to item 4, so matching
    // is exact, not by prefix.
    QTest::newRow("other number") << QByteArray("48602951112") << 4;
    // An empty stored centre also opens on item 4.
    QTest::newRow("empty") << QByteArray() << 4;
}

void ParametersWindowTest::openingMatchesOperator()
{
    QFETCH(QByteArray, centre);
    QFETCH(int, item);

    AppFixture app;
    app.main->deviceSettings.smsCentreNumber = centre;
    storeBalanceCode(*app.main, "*555#");
    TForm2 &w = open(app);

    // A centre and an agreeing balance code open without any message box.
    QVERIFY(app.takeBoxes().isEmpty());
    QCOMPARE(w.radiogroup6->itemIndex(), item);
    QCOMPARE(w.Edit7->text(), QString::fromLatin1(centre));
    // The centre box is editable only under item 4; under a preset it is locked to that preset's
    // number.
    QCOMPARE(w.Edit7->isEnabled(), item == 4);
    // The stored code wins over the operator's preset.
    QCOMPARE(w.Edit2->text(), QStringLiteral("*555#"));
    QCOMPARE(app.main->deviceSettings.balanceCheckCode, QByteArray("*555#"));
    // Activation clears indexCheckArmed in every row.
    QVERIFY(!app.main->indexCheckArmed);
}

void ParametersWindowTest::balanceCodeLengthMustAgree()
{
    AppFixture app;
    // Only the code is set; bytes 300 and 301 keep their start-up values, so the two bytes
    // disagree.
    app.main->deviceSettings.balanceCheckCode = "*101#";
    // At start-up bytes 300/301 are both 0xFF and do not agree.
    TForm2 &w = open(app);
    // On a disagreement the fill empties both the box and the stored code.
    QVERIFY(w.Edit2->text().isEmpty());
    QVERIFY(app.main->deviceSettings.balanceCheckCode.isEmpty());

    // After one store they agree with the code the window held.
    w.Edit2->setText(QStringLiteral("*100#"));
    // Storing writes the length 5 of "*100#" and 5 XOR 0xAA, so the next opening keeps the code.
    w.SpeedButton2Click();
    QCOMPARE(int(app.main->deviceImage.at(300)), 5);
    QCOMPARE(int(app.main->deviceImage.at(301)), 5 ^ 0xAA);
    open(app);
    QCOMPARE(w.Edit2->text(), QStringLiteral("*100#"));
}

void ParametersWindowTest::fillShowsStoredSettings()
{
    AppFixture app;
    DeviceSettings &s = app.main->deviceSettings;
    s.echoOn = false;
    s.inputMask = 0xA5;
    s.output1Permanent = true;
    // Output 1 permanent and automatic together; the fill shows automatic "TAK" and permanent
    // "NIEAKTYWNE", with the seconds box enabled.
    s.output1Auto = true;       // both at once: the automatic drive wins
    s.output1Seconds = "45";
    s.output2Permanent = true;
    s.output2Seconds = "12";
    s.balanceReportOn = true;
    s.balanceBySmsOn = true;
    s.balanceSmsInterval = "50";
    s.balanceByDaysOn = false;
    s.balanceDayInterval = "7";
    s.dailySmsLimit = "99";
    s.userNumbers[3] = "48601000003";
    // Stored with agreeing bytes so that Edit2 is filled and enabled and the balance controls
    // depend on it.
    storeBalanceCode(*app.main, "*101#");

    TForm2 &w = open(app);
    QVERIFY(app.takeBoxes().isEmpty());
    QVERIFY(!w.CheckBox17->isChecked());
    // 0xA5 is 1010 0101; box i reads bit 0x80 >> i, so boxes 0, 2, 5 and 7 are checked.
    const bool expectedBoxes[8] = {true, false, true, false, false, true, false, true};
    for (int i = 0; i < 8; ++i)
        QCOMPARE(w.inputBoxes[i]->isChecked(), expectedBoxes[i]);
    QCOMPARE(w.RadioGroup4->itemIndex(), 0);     // "TAK"
    QCOMPARE(w.RadioGroup2->itemIndex(), 1);     // "NIEAKTYWNE"
    QCOMPARE(w.Edit5->text(), QStringLiteral("45"));
    QVERIFY(w.Edit5->isEnabled());
    // Output 2 is permanent only: "AKTYWNE", "NIE", and its seconds box keeps "12" but is
    // disabled.
    QCOMPARE(w.RadioGroup3->itemIndex(), 0);     // "AKTYWNE"
    QCOMPARE(w.RadioGroup5->itemIndex(), 1);     // "NIE"
    QCOMPARE(w.Edit12->text(), QStringLiteral("12"));
    QVERIFY(!w.Edit12->isEnabled());
    QCOMPARE(w.Edit10->text(), QStringLiteral("48601000003"));
    QCOMPARE(w.Edit1->text(), QStringLiteral("99"));
    QVERIFY(w.CheckBox9->isChecked() && w.Edit2->isEnabled());
    QVERIFY(w.CheckBox20->isChecked() && w.Edit4->isEnabled());
    QCOMPARE(w.Edit4->text(), QStringLiteral("50"));
    // The day-interval report is off, so its box is disabled and painted in the ScrollBar colour,
    // though it still shows the stored "7".
    QVERIFY(!w.CheckBox10->isChecked() && !w.Edit3->isEnabled());
    QCOMPARE(boxColour(w.Edit3), BoxColour::ScrollBar);
    QCOMPARE(w.Edit3->text(), QStringLiteral("7"));
}

void ParametersWindowTest::testControlsFollowTestMode_data()
{
    // The stored test mode and the state the fill must give the messages window's SMS box, CLIP
    // box and user index.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("sms");
    QTest::addColumn<bool>("clip");
    QTest::addColumn<QString>("index");

    QTest::newRow("test SMS") << 1 << true << false << "3";
    QTest::newRow("CLIP") << 2 << false << true << "3";
    // Nothing: the SMS box off and the index emptied; the CLIP box as it was.
    QTest::newRow("none") << 0 << false << true << "";
}

void ParametersWindowTest::testControlsFollowTestMode()
{
    QFETCH(int, mode);
    QFETCH(bool, sms);
    QFETCH(bool, clip);
    QFETCH(QString, index);

    AppFixture app;
    TForm3 &messages = *app.main->Form3;
    // The CLIP box and the index are set beforehand so that the checks show what the fill changes
    // and what it leaves alone.
    messages.CheckBox2->setChecked(true);
    messages.Edit11->setText(QStringLiteral("2"));
    app.main->deviceSettings.userNumbers[3] = "48601000003";
    // Per the rows: 1 checks only the SMS box, 2 checks only the CLIP box, and both copy the
    // stored index "3"; 0 leaves the CLIP box as it was.
    app.main->deviceSettings.testMode = std::uint8_t(mode);
    app.main->deviceSettings.testUserIndex = "3";
    open(app);
    QVERIFY(app.takeBoxes().isEmpty());
    QCOMPARE(messages.CheckBox1->isChecked(), sms);
    QCOMPARE(messages.CheckBox2->isChecked(), clip);
    QCOMPARE(messages.Edit11->text(), index);
}

void ParametersWindowTest::storeRoundTrip()
{
    AppFixture app;
    TForm2 &w = openSettled(app);
    // "INNY" is chosen first, so that Edit7 is editable before it is typed into.
    w.radiogroup6->setItemIndex(4);
    // Edit7 is typed before Edit2, because every change to Edit7 empties Edit2; the other order
    // would store an empty code.
    w.Edit7->setText(QStringLiteral("48123"));
    w.Edit8->setText(QStringLiteral("111"));
    w.Edit11->setText(QStringLiteral("+4444"));
    w.CheckBox17->setChecked(false);
    // Permanent "AKTYWNE" for output 1 and automatic "TAK" for output 2; each interlock clears
    // that output's other group, as the stored flags show.
    w.RadioGroup2->setItemIndex(0);
    w.RadioGroup5->setItemIndex(0);
    w.Edit12->setText(QStringLiteral("120"));
    // Six characters, so the store writes 6 and 6 XOR 0xAA into bytes 300 and 301.
    w.Edit2->setText(QStringLiteral("*124*#"));
    w.CheckBox9->setChecked(true);
    // The SMS-count report can be checked only because Edit2 already holds a code.
    w.CheckBox20->setChecked(true);
    w.Edit4->setText(QStringLiteral("25"));
    // Typed although the day report stays unchecked; the text is stored, but
    // balanceDayIntervalValid stays false.
    w.Edit3->setText(QStringLiteral("3"));
    w.Edit1->setText(QStringLiteral("15"));
    QVERIFY(app.takeBoxes().isEmpty());

    w.SpeedButton2Click();

    const DeviceSettings &s = app.main->deviceSettings;
    QCOMPARE(s.smsCentreNumber, QByteArray("48123"));
    QCOMPARE(s.userNumbers[1], QByteArray("111"));
    QCOMPARE(s.userNumbers[4], QByteArray("+4444"));
    QVERIFY(!s.echoOn);
    QVERIFY(s.output1Permanent && !s.output1Auto);
    QVERIFY(!s.output2Permanent && s.output2Auto);
    QCOMPARE(s.output2Seconds, QByteArray("120"));
    QCOMPARE(s.balanceCheckCode, QByteArray("*124*#"));
    QCOMPARE(int(app.main->deviceImage.at(300)), 6);
    QCOMPARE(int(app.main->deviceImage.at(301)), 6 ^ 0xAA);
    QVERIFY(s.balanceReportOn);
    QVERIFY(s.balanceBySmsOn && s.balanceSmsIntervalValid);
    QVERIFY(!s.balanceByDaysOn && !s.balanceDayIntervalValid);
    QCOMPARE(s.balanceSmsInterval, QByteArray("25"));
    QCOMPARE(s.balanceDayInterval, QByteArray("3"));
    QCOMPARE(s.dailySmsLimit, QByteArray("15"));

    // Opening again shows the same.
    open(app);
    QCOMPARE(w.Edit7->text(), QStringLiteral("48123"));
    QCOMPARE(w.Edit2->text(), QStringLiteral("*124*#"));
    QCOMPARE(w.Edit12->text(), QStringLiteral("120"));
    QCOMPARE(w.RadioGroup2->itemIndex(), 0);
    QVERIFY(w.CheckBox20->isChecked());
}

void ParametersWindowTest::inputMaskStore_data()
{
    QTest::addColumn<int>("unchecked");   // bit pattern of the boxes left unchecked
    QTest::addColumn<int>("mask");

    // Box i maps to bit 0x80 >> i, so wej3 (i = 2) is 0x20, and the stored mask is the complement:
    // 0xFF with 0x20 cleared is 0xDF.
    QTest::newRow("only wej3 off") << 0x20 << 0xDF;
    QTest::newRow("all on") << 0x00 << 0xFF;
    QTest::newRow("wej1 and wej8 off") << 0x81 << 0x7E;
    QTest::newRow("all off") << 0xFF << 0x00;
}

void ParametersWindowTest::inputMaskStore()
{
    QFETCH(int, unchecked);
    QFETCH(int, mask);

    AppFixture app;
    TForm2 &w = openSettled(app);
    // A fresh fixture fills from the fall-back mask, so every box starts checked.
    for (int i = 0; i < 8; ++i)
        QVERIFY(w.inputBoxes[i]->isChecked());   // fall-back mask 0xFF
    for (int i = 0; i < 8; ++i)
        if (unchecked & (0x80 >> i))
            w.inputBoxes[i]->setChecked(false);
    w.SpeedButton2Click();
    QCOMPARE(int(app.main->deviceSettings.inputMask), mask);
}

// ---- operator presets and the SMS centre -----------------------------------

void ParametersWindowTest::operatorChoice_data()
{
    QTest::addColumn<QByteArray>("storedCentre");   // chooses the item the window opens with
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("centre");
    QTest::addColumn<QString>("code");

    // Most rows start from the item 1 preset, so that choosing any other item is a change. The
    // item 1 row starts from another number for the same reason.
    const QByteArray era = "48602951111";
    QTest::newRow("ORANGE") << era << 0 << "48501200777" << "*124*#";
    QTest::newRow("ERA") << QByteArray("48601000310") << 1 << QString::fromLatin1(era) << "*101#";
    QTest::newRow("PLUS") << era << 2 << "48601000310" << "*100#";
    // This preset comes with no balance code, so the code box is emptied.
    QTest::newRow("PLAY") << era << 3 << "48790998250" << "";
    // "INNY" empties both the centre and the code and unlocks the centre box.
    QTest::newRow("INNY") << era << 4 << "" << "";
}

void ParametersWindowTest::operatorChoice()
{
    QFETCH(QByteArray, storedCentre);
    QFETCH(int, item);
    QFETCH(QString, centre);
    QFETCH(QString, code);

    AppFixture app;
    app.main->deviceSettings.smsCentreNumber = storedCentre;
    // The stored code shows on opening; choosing a preset then replaces it with that preset's
    // code.
    storeBalanceCode(*app.main, "*555#");
    TForm2 &w = openSettled(app);
    QCOMPARE(w.Edit2->text(), QStringLiteral("*555#"));
    // Both interval reports can be checked only while Edit2 holds a code, which it does here.
    w.CheckBox20->setChecked(true);
    w.CheckBox10->setChecked(true);

    w.radiogroup6->setItemIndex(item);

    QVERIFY(app.takeBoxes().isEmpty());
    QCOMPARE(w.radiogroup6->itemIndex(), item);
    QCOMPARE(w.Edit7->text(), centre);
    QCOMPARE(w.Edit7->isEnabled(), item == 4);
    QCOMPARE(w.Edit2->text(), code);
    // An emptied code takes both interval reports with it.
    QCOMPARE(w.CheckBox20->isChecked(), !code.isEmpty());
    QCOMPARE(w.CheckBox10->isChecked(), !code.isEmpty());
}

void ParametersWindowTest::smsCentreUnderOther_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("after");

    // Up to 17 digits are accepted as typed; an 18th raises a box and empties the centre.
    QTest::newRow("17 digits") << "12345678901234567" << QStringList() << "12345678901234567";
    QTest::newRow("18 digits") << "123456789012345678"
                               << QStringList{QStringLiteral(
                                      "Za duża liczba cyfr w definicji Centrum SMS")}
                               << "";
    QTest::newRow("letter") << "4860a"
                            << QStringList{QStringLiteral("Numer powinien zawierać tylko cyfry")}
                            << "";
    // A leading '+' passes the digits-only check.
    QTest::newRow("leading plus") << "+48601" << QStringList() << "+48601";
}

void ParametersWindowTest::smsCentreUnderOther()
{
    QFETCH(QString, input);
    QFETCH(QStringList, boxes);
    QFETCH(QString, after);

    AppFixture app;
    // The fresh fixture has an empty centre, so the window opens on item 4 with Edit7 editable.
    TForm2 &w = openSettled(app);
    QCOMPARE(w.radiogroup6->itemIndex(), 4);
    w.Edit2->setText(QStringLiteral("*555#"));

    w.Edit7->setText(input);

    QCOMPARE(app.takeBoxes(), boxes);
    QCOMPARE(w.Edit7->text(), after);
    QCOMPARE(w.radiogroup6->itemIndex(), 4);
    // The balance code is emptied by every change to the centre, including one that is rejected.
    QVERIFY(w.Edit2->text().isEmpty());
}

void ParametersWindowTest::typingEmptiesBalanceCode()
{
    AppFixture app;
    TForm2 &w = openSettled(app);
    QString typed;
    // Edit2 is refilled before each keystroke, so each single change to Edit7 is shown to empty it
    // on its own.
    for (QChar c : QStringLiteral("486")) {
        w.Edit2->setText(QStringLiteral("*101#"));
        typed += c;
        w.Edit7->setText(typed);
        QVERIFY(w.Edit2->text().isEmpty());
    }
    // Typing a preset's number under "INNY" keeps "INNY" while the window is
    // in front...
    w.Edit7->setText(QStringLiteral("48602951111"));
    QCOMPARE(w.radiogroup6->itemIndex(), 4);
    QVERIFY(w.Edit7->isEnabled());
    QVERIFY(app.takeBoxes().isEmpty());
}

// ---- outputs ------------------------------------------------------------------

void ParametersWindowTest::outputInterlocks_data()
{
    QTest::addColumn<int>("output");
    QTest::addColumn<bool>("startTak");          // else start from "AKTYWNE"
    QTest::addColumn<bool>("choosePermanent");   // else the automatic group
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("permanentAfter");
    QTest::addColumn<int>("automaticAfter");
    QTest::addColumn<bool>("secondsEnabled");
    QTest::addColumn<QString>("secondsAfter");

    // The same four rows are made for both outputs, with the output number appended to each row
    // name.
    for (int output = 1; output <= 2; ++output) {
        const QByteArray n = ", output " + QByteArray::number(output);
        // From automatic "TAK", choosing permanent "AKTYWNE" sets automatic to "NIE" and disables
        // the seconds box; its text "45" stays.
        QTest::newRow("AKTYWNE from TAK" + n) << output << true << true << 0 << 0 << 1 << false << "45";
        // From "TAK", choosing automatic "NIE" leaves permanent at "NIEAKTYWNE" and disables the
        // box, keeping its text.
        QTest::newRow("NIE from TAK" + n) << output << true << false << 1 << 1 << 1 << false << "45";
        // "TAK" frees the output and proposes 30 seconds.
        QTest::newRow("TAK from AKTYWNE" + n) << output << false << false << 0 << 1 << 0 << true << "30";
        // "NIEAKTYWNE" enables the box although "NIE" stays.
        QTest::newRow("NIEAKTYWNE from AKTYWNE" + n)
            << output << false << true << 1 << 1 << 1 << true << "45";
    }
}

void ParametersWindowTest::outputInterlocks()
{
    QFETCH(int, output);
    QFETCH(bool, startTak);
    QFETCH(bool, choosePermanent);
    QFETCH(int, item);
    QFETCH(int, permanentAfter);
    QFETCH(int, automaticAfter);
    QFETCH(bool, secondsEnabled);
    QFETCH(QString, secondsAfter);

    AppFixture app;
    TForm2 &w = openSettled(app);
    RadioGroup *permanent = output == 1 ? w.RadioGroup2 : w.RadioGroup3;
    RadioGroup *automatic = output == 1 ? w.RadioGroup4 : w.RadioGroup5;
    QLineEdit *seconds = output == 1 ? w.Edit5 : w.Edit12;
    // The starting item is chosen before the seconds are typed, so that the "TAK" row can show
    // "30" replacing the typed "45".
    if (startTak)
        automatic->setItemIndex(0);
    else
        permanent->setItemIndex(0);
    seconds->setText(QStringLiteral("45"));

    (choosePermanent ? permanent : automatic)->setItemIndex(item);

    QVERIFY(app.takeBoxes().isEmpty());
    QCOMPARE(permanent->itemIndex(), permanentAfter);
    QCOMPARE(automatic->itemIndex(), automaticAfter);
    QCOMPARE(seconds->isEnabled(), secondsEnabled);
    // The box colour follows the enabled state: Window when enabled, ScrollBar when disabled.
    QCOMPARE(boxColour(seconds), secondsEnabled ? BoxColour::Window : BoxColour::ScrollBar);
    QCOMPARE(seconds->text(), secondsAfter);
}

// The user, the keyboard, a screen reader's toggle action and the program
// itself all select an item; the interlock must follow each of them, and the
// group must report the item the screen shows.
void ParametersWindowTest::radioReactionsWhateverSelects_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse click") << "click";
    QTest::newRow("arrow key") << "key";
    QTest::newRow("accessibility toggle") << "toggle";
    QTest::newRow("accessibility press") << "press";
    QTest::newRow("button checked by the program") << "program";
}

void ParametersWindowTest::radioReactionsWhateverSelects()
{
    QFETCH(QString, how);

    AppFixture app;
    // Output 1 is permanent, so the window opens on "AKTYWNE" and "NIE" with Edit5 disabled.
    app.main->deviceSettings.output1Permanent = true;
    TForm2 &w = openSettled(app);
    QCOMPARE(w.RadioGroup2->itemIndex(), 0);    // AKTYWNE
    QCOMPARE(w.RadioGroup4->itemIndex(), 1);    // NIE
    QVERIFY(!w.Edit5->isEnabled());

    int reactions = 0;
    // Counts itemIndexChanged. Each way of selecting must emit it exactly once.
    connect(w.RadioGroup4, &RadioGroup::itemIndexChanged, [&] { ++reactions; });
    QRadioButton *tak = w.RadioGroup4->button(0);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(tak);
    QVERIFY(accessible && accessible->actionInterface());
    if (how == "click") {
        QTest::mouseClick(tak, Qt::LeftButton);
    } else if (how == "key") {
        // Arrow keys reach the button only in the active window with focus on "NIE"; Key_Up then
        // moves the selection to "TAK".
        QApplication::setActiveWindow(&w);
        w.RadioGroup4->button(1)->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w.RadioGroup4->button(1));
        QTest::keyClick(w.RadioGroup4->button(1), Qt::Key_Up);
    } else if (how == "toggle") {
        // The action returns first; the reaction runs from the event loop.
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QTRY_VERIFY(tak->isChecked());
    } else if (how == "press") {
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(tak->isChecked());
    } else {
        tak->setChecked(true);
    }

    // Every path must leave the group's itemIndex agreeing with the checked button.
    QVERIFY(tak->isChecked());
    QCOMPARE(w.RadioGroup4->itemIndex(), 0);
    QCOMPARE(reactions, 1);
    // The interlock: no longer permanently active, 30 seconds proposed.
    QCOMPARE(w.RadioGroup2->itemIndex(), 1);
    QVERIFY(!w.RadioGroup2->button(0)->isChecked());
    QVERIFY(w.RadioGroup2->button(1)->isChecked());
    QVERIFY(w.Edit5->isEnabled());
    QCOMPARE(w.Edit5->text(), QStringLiteral("30"));

    // Selecting the item already selected is no change.
    w.Edit5->setText(QStringLiteral("45"));
    // Re-selecting "TAK" by setChecked, by the toggle action (with the event loop run so a queued
    // reaction would fire) and by setItemIndex must emit nothing and leave Edit5 alone.
    tak->setChecked(true);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCoreApplication::processEvents();
    w.RadioGroup4->setItemIndex(0);
    QCOMPARE(reactions, 1);
    QCOMPARE(w.Edit5->text(), QStringLiteral("45"));

    // What is stored is what the screen shows.
    w.SpeedButton2Click();
    QVERIFY(!app.main->deviceSettings.output1Permanent);
    QVERIFY(app.main->deviceSettings.output1Auto);
    QCOMPARE(app.main->deviceSettings.output1Seconds, QByteArray("45"));
}

// Check boxes and edit boxes changed through the accessibility interfaces
// run their checks as a click or typing does.
void ParametersWindowTest::checksRunOnAccessibleChanges_data()
{
    QTest::addColumn<QString>("control");
    // An empty value means the control is a check box driven by the toggle action; otherwise the
    // text is set through the Value interface.
    QTest::addColumn<QString>("value");      // empty: the toggle action
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("after");       // text, or "checked"/"unchecked"

    // Without a balance code, checking the SMS-count report raises a box and the box ends
    // unchecked.
    QTest::newRow("SMS-count report without a code")
        << "CheckBox20" << QString()
        << QStringList{QStringLiteral("Zdefiniuj najpierw numer badania stanu konta")} << "unchecked";
    // A daily limit that starts with 0 is refused and the box ends as "20".
    QTest::newRow("daily limit of 0")
        << "Edit1" << "0"
        << QStringList{QStringLiteral("Błąd! Dobowy limit SMS nie może zaczynać sie od liczby 0")}
        << "20";
    // A user number with a letter is refused and emptied.
    QTest::newRow("user number with a letter")
        << "Edit8" << "12a" << QStringList{QStringLiteral("Numer powinien zawierać tylko cyfry")}
        << "";
}

void ParametersWindowTest::checksRunOnAccessibleChanges()
{
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QStringList, boxes);
    QFETCH(QString, after);

    AppFixture app;
    TForm2 &w = openSettled(app);
    // The control is looked up by objectName, so each control must carry its member name as its
    // object name.
    QWidget *widget = w.findChild<QWidget *>(control);
    QVERIFY(widget);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    if (value.isEmpty()) {
        QVERIFY(accessible->actionInterface());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        // The action returns first; the reaction runs from the event loop.
        QCoreApplication::processEvents();
    } else {
        accessible->setText(QAccessible::Value, value);
    }

    QCOMPARE(app.takeBoxes(), boxes);
    if (auto *box = qobject_cast<QCheckBox *>(widget))
        QCOMPARE(box->isChecked(), after == "checked");
    else
        QCOMPARE(qobject_cast<QLineEdit *>(widget)->text(), after);
}

void ParametersWindowTest::factorySettings()
{
    AppFixture app;
    // Centre, user number and balance code are seeded to show that the factory settings leave them
    // alone.
    app.main->deviceSettings.smsCentreNumber = "48602951111";
    app.main->deviceSettings.userNumbers[2] = "48601000002";
    storeBalanceCode(*app.main, "*101#");
    // A mask byte is zeroed to show that the factory settings do not reset the masks; see the last
    // check.
    app.main->deviceSettings.smsMasks[1][0] = 0;
    TForm2 &w = openSettled(app);
    // Controls are moved away from their factory values, and the test first makes sure none of
    // these steps raised a box.
    w.CheckBox24->setChecked(false);
    w.RadioGroup2->setItemIndex(0);
    w.RadioGroup5->setItemIndex(0);
    w.CheckBox9->setChecked(true);
    w.CheckBox20->setChecked(true);
    w.Edit4->setText(QStringLiteral("20"));
    w.CheckBox17->setChecked(false);
    w.Edit1->setText(QStringLiteral("5"));
    QVERIFY(app.takeBoxes().isEmpty());

    // The factory settings raise no box, even though they empty the code-dependent reports.
    w.SpeedButton3Click();

    QVERIFY(app.takeBoxes().isEmpty());
    for (QCheckBox *box : w.inputBoxes)
        QVERIFY(box->isChecked());
    // Each output group returns to item 1, with both seconds boxes emptied.
    for (RadioGroup *group : {w.RadioGroup2, w.RadioGroup3, w.RadioGroup4, w.RadioGroup5})
        QCOMPARE(group->itemIndex(), 1);
    QVERIFY(w.Edit5->text().isEmpty() && w.Edit12->text().isEmpty());
    QVERIFY(!w.CheckBox20->isChecked() && !w.CheckBox10->isChecked() && !w.CheckBox9->isChecked());
    QVERIFY(w.Edit3->text().isEmpty() && w.Edit4->text().isEmpty());
    QVERIFY(!w.Edit2->isEnabled() && !w.Edit4->isEnabled());
    QVERIFY(w.CheckBox17->isChecked());
    QCOMPARE(w.Edit1->text(), QStringLiteral("20"));
    // Untouched: operator, SMS centre, numbers, balance code.
    QCOMPARE(w.radiogroup6->itemIndex(), 1);
    QCOMPARE(w.Edit7->text(), QStringLiteral("48602951111"));
    QCOMPARE(w.Edit9->text(), QStringLiteral("48601000002"));
    QCOMPARE(w.Edit2->text(), QStringLiteral("*101#"));

    // The factory settings only reset the controls; storing is what moves them into
    // deviceSettings.
    w.SpeedButton2Click();
    const DeviceSettings &s = app.main->deviceSettings;
    QCOMPARE(int(s.inputMask), 0xFF);
    QVERIFY(!s.output1Permanent && !s.output2Auto && s.echoOn && !s.balanceReportOn);
    QCOMPARE(s.dailySmsLimit, QByteArray("20"));
    QCOMPARE(int(s.smsMasks[1][0]), 0);
}

// ---- lifecycle ----------------------------------------------------------------

void ParametersWindowTest::settleDelayOnActivation()
{
    AppFixture app;
    // Both flags start true so that the clearing done by activation can be seen.
    app.main->settled = true;
    app.main->indexCheckArmed = true;
    TForm2 &w = open(app);
    QVERIFY(!app.main->settled);
    // Activation clears settled and starts Timer3; settle() runs the delay out and sets settled
    // again.
    QVERIFY(app.main->Timer3->isActive());
    QVERIFY(!app.main->indexCheckArmed);
    app.settle();
    QVERIFY(app.main->settled);

    // Leaving stops the delay without touching `settled`.
    app.main->Start_Settle();
    w.SpeedButton2Click();
    QVERIFY(!app.main->Timer3->isActive());
    QVERIFY(!app.main->settled);
}

void ParametersWindowTest::backStoresAndCloses()
{
    AppFixture app;
    TForm2 &w = openSettled(app);
    QCOMPARE(app.ui.activeForm(), &w);
    w.Edit1->setText(QStringLiteral("33"));
    // click() goes through the button's signal connection, not through the slot called directly as
    // in the other tests.
    w.SpeedButton2->click();
    QVERIFY(!app.ui.isShown(&w));
    // Leaving returns the active form to the main form after storing the typed limit.
    QCOMPARE(app.ui.activeForm(), app.main.get());
    QCOMPARE(app.main->deviceSettings.dailySmsLimit, QByteArray("33"));
}

void ParametersWindowTest::closeBoxStores()
{
    AppFixture app;
    TForm2 &w = openSettled(app);
    w.CheckBox23->setChecked(false);
    // The close box stores too: wej3 unchecked gives the mask 0xDF.
    w.close();
    QVERIFY(!app.ui.isShown(&w));
    QCOMPARE(int(app.main->deviceSettings.inputMask), 0xDF);
}

void ParametersWindowTest::forwardOpensMessages()
{
    AppFixture app;
    TForm2 &w = openSettled(app);
    w.Edit8->setText(QStringLiteral("48601000001"));
    // The header is still empty before going forward.
    QVERIFY(app.main->deviceSettings.messageHeader.isEmpty());

    // Going forward stores this window, arms indexCheckArmed and activates the messages window,
    // whose texts are decoded from the image.
    w.SpeedButton1->click();

    QVERIFY(app.main->indexCheckArmed);
    QCOMPARE(app.ui.activeForm(), app.main->Form3);
    // Texts decoded afresh from the (blank) image: their fall-backs.
    QCOMPARE(app.main->deviceSettings.messageHeader, QByteArray("TELMIRA: "));
    // Leaving for the messages window stored this window.
    QCOMPARE(app.main->deviceSettings.userNumbers[1], QByteArray("48601000001"));

    // Closing the messages window reactivates this one, which disarms indexCheckArmed and restarts
    // the settle delay, so settled is false.
    app.main->Form3->closeForm();
    QCOMPARE(app.ui.activeForm(), &w);
    QVERIFY(!app.main->indexCheckArmed);
    QVERIFY(!app.main->settled);
}

void ParametersWindowTest::maskWindowRoundTripRefills()
{
    AppFixture app;
    TForm2 &w = openSettled(app);
    // Typed under "INNY", so the item stays 4 while the window is in front.
    w.Edit7->setText(QStringLiteral("48602951111"));   // ERA's number typed under INNY
    w.Edit2->setText(QStringLiteral("*777#"));
    w.Edit10->setText(QStringLiteral("48601000003"));

    // Leaving for the mask window stores this window first, as userNumbers[3] shows.
    w.SpeedButton4->click();
    QCOMPARE(app.ui.activeForm(), app.main->Form12);
    QCOMPARE(app.main->deviceSettings.userNumbers[3], QByteArray("48601000003"));

    // Changed while the mask window is active; the refill on return overwrites it from
    // deviceSettings.
    w.Edit10->setText(QStringLiteral("999"));   // lost: the window is refilled
    app.main->Form12->SpeedButton1Click();

    QCOMPARE(app.ui.activeForm(), &w);
    QCOMPARE(w.Edit10->text(), QStringLiteral("48601000003"));
    // The refill now finds the stored centre equal to the item 1 preset, selects that item and
    // locks Edit7.
    QCOMPARE(w.radiogroup6->itemIndex(), 1);
    QVERIFY(!w.Edit7->isEnabled());
    QCOMPARE(w.Edit7->text(), QStringLiteral("48602951111"));
    // The code survives the round trip because the store wrote length bytes that agree with
    // "*777#".
    QCOMPARE(w.Edit2->text(), QStringLiteral("*777#"));
    QVERIFY(app.takeBoxes().isEmpty());
}

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ParametersWindowTest)
#include "parameters_window_test.moc"
