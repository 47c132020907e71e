/*
 * Tests the parameters window's field checks through the application fixture, plus the two
 * notation helpers they rely on. Each window case builds a fresh AppFixture and opens the window
 * from the main window. Most cases then let the settle delay run out, change one control, and
 * compare the message boxes the fixture collected with the text and enabled state left behind. The
 * gate cases open without settling, to show which checks stay silent and which always run. The
 * last cases store through SpeedButton2Click, reopen through SpeedButton6Click, and close the
 * window from inside a box callback.
 */
#include "editors/edit_colour.h"
#include "editors/mask_window.h"
#include "editors/messages_window.h"
#include "settings/number_text.h"
#include "editors/parameters_window.h"
#include "editors/radio_group.h"
#include "support/app_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

// The field checks of the parameters window, each driven the way the user
// drives it: the window open and settled, one control changed, then the
// boxes shown and the text left behind.
class ParameterChecksTest : public QObject
{
    Q_OBJECT

private slots:
    void numberNotation_data();
    void numberNotation();
    void wholeNumberNotation_data();
    void wholeNumberNotation();

    void userNumber_data();
    void userNumber();
    void emptiedUserNumberClearsTheTestTarget_data();
    void emptiedUserNumberClearsTheTestTarget();
    void clearedTestTargetStaysCleared();

    void balanceCode_data();
    void balanceCode();
    void reportNeedsBalanceCode_data();
    void reportNeedsBalanceCode();
    void reportBoxEnablesCode();

    void numberField_data();
    void numberField();
    void settleGateKeepsQuiet_data();
    void settleGateKeepsQuiet();
    void alwaysRunChecksIgnoreTheGate();
    void storedBadLimitIsReplacedOnOpening();
    void boxLeavesTheWindowAsItIs_data();
    void boxLeavesTheWindowAsItIs();
    void closedUnderItsOwnBoxStores();
};

namespace {

// Expected text of the box for a user number holding a non-digit. Boxes are compared as exact
// strings, so any change to the window's wording must be repeated here.
const QString NotDigits = QStringLiteral("Numer powinien zawierać tylko cyfry");
// Box raised when the emptied user number was the target of the test SMS.
const QString WrongTestUser =
    QStringLiteral("zmień index uzytkownika do którego wysyłany jest SMS testowy");
// Box raised when a balance report is ticked while the balance code is empty.
const QString CodeFirst = QStringLiteral("Zdefiniuj najpierw numer badania stanu konta");

// Opens the parameters window from the main window and lets the settle delay
// run out, so that every check is live.
TForm2 &openSettled(AppFixture &app)
{
    // The order matters: click, then settle, then takeBoxes. This drops boxes raised while the
    // window fills itself, so each test's first takeBoxes sees only boxes caused by its own
    // change.
    app.main->SpeedButton6Click();
    app.settle();
    app.takeBoxes();
    // The reference points at the main window's Form2 and stays valid only while the fixture
    // lives.
    return *app.main->Form2;
}

QLineEdit *editNamed(TForm2 &w, const QString &name)
{
    // Looks the edit up by object name and gives null when none matches. Callers dereference the
    // result unchecked, so names in data rows must match the window's edits exactly.
    return w.findChild<QLineEdit *>(name);
}

} // namespace

// ---- notations ------------------------------------------------------------------

void ParameterChecksTest::numberNotation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");

    // Accepted rows allow a sign, surrounding blanks, a point or comma and an exponent. Refused
    // rows cover blanks inside, repeated separators, a bare sign or separator, a dangling exponent
    // and words such as "inf".
    QTest::newRow("digits") << "48602951111" << true;
    QTest::newRow("leading plus") << "+48602951111" << true;
    QTest::newRow("minus") << "-12" << true;
    QTest::newRow("blanks around") << "  123 " << true;
    QTest::newRow("decimal point") << "1.5" << true;
    QTest::newRow("decimal comma") << "1,5" << true;
    QTest::newRow("exponent") << "12e3" << true;
    QTest::newRow("signed exponent") << "1.5E-2" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("letter after digits") << "12a" << false;
    QTest::newRow("two separators") << "1.2.3" << false;
    QTest::newRow("sign only") << "+" << false;
    QTest::newRow("separator only") << "." << false;
    QTest::newRow("exponent without digits") << "12e" << false;
    QTest::newRow("blank inside") << "12 34" << false;
    QTest::newRow("infinity") << "inf" << false;
    QTest::newRow("hash code") << "*101#" << false;
}

void ParameterChecksTest::numberNotation()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    // A pure helper, checked without any window.
    QCOMPARE(isNumber(text), number);
}

void ParameterChecksTest::wholeNumberNotation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<qint64>("value");

    // wholeNumber takes only an optional sign followed by digits, with no blanks, point or
    // exponent. On refused rows the value column is ignored.
    QTest::newRow("digits") << "999" << true << qint64(999);
    QTest::newRow("leading zeros") << "007" << true << qint64(7);
    QTest::newRow("plus") << "+4" << true << qint64(4);
    QTest::newRow("minus") << "-5" << true << qint64(-5);
    // Thirty digits exceed qint64, and the expected result saturates to the maximum instead of
    // being refused.
    QTest::newRow("huge saturates") << "123456789012345678901234567890" << true
                                    << std::numeric_limits<qint64>::max();
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("sign only") << "-" << false << qint64(0);
    QTest::newRow("decimal") << "1.0" << false << qint64(0);
    QTest::newRow("exponent") << "1e3" << false << qint64(0);
    QTest::newRow("blank") << " 1" << false << qint64(0);
    QTest::newRow("letters") << "abc" << false << qint64(0);
}

void ParameterChecksTest::wholeNumberNotation()
{
    QFETCH(QString, text);
    QFETCH(bool, whole);
    QFETCH(qint64, value);
    // An empty optional means the text is not a whole number.
    const std::optional<qint64> result = wholeNumber(text);
    QCOMPARE(result.has_value(), whole);
    // The value is read only when one is expected, because dereferencing an empty optional is
    // undefined.
    if (whole)
        QCOMPARE(*result, value);
}

// ---- user numbers -------------------------------------------------------------

void ParameterChecksTest::userNumber_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("after");

    // 17 digits is the longest user number kept; 18 is the first length refused.
    const QString digits17 = QStringLiteral("12345678901234567");
    const QString digits18 = digits17 + QLatin1Char('8');
    // Indexed by user minus one. Each user has its own wording, and the rows compare it letter for
    // letter.
    const QString tooLong[] = {
        QStringLiteral("Za duża liczba cyfr w definicji numeru użytkownika 1"),
        QStringLiteral("Za duża liczba cyfr w definicja uytkownika 2"),
        QStringLiteral("Za duża liczba cyfr w definicji uzytkownika 3"),
        QStringLiteral("Za duża liczba cyfr w definicji użytkownika 4"),
    };
    // Each of the four users gets three rows. 17 digits are kept, 18 digits are refused and the
    // box is emptied, and "12a" is refused and emptied.
    for (int user = 1; user <= 4; ++user) {
        const QByteArray n = QByteArray::number(user);
        QTest::newRow("17 digits, user " + n) << user << digits17 << QStringList() << digits17;
        QTest::newRow("18 digits, user " + n)
            << user << digits18 << QStringList{tooLong[user - 1]} << QString();
        // User 2's expected text ends in two blanks, so the exact comparison needs them.
        const QString notDigits = user == 2 ? NotDigits + QStringLiteral("  ") : NotDigits;
        QTest::newRow("letter, user " + n)
            << user << QStringLiteral("12a") << QStringList{notDigits} << QString();
    }
    // A leading plus counts as acceptable and the text is kept as typed.
    QTest::newRow("leading plus") << 1 << QStringLiteral("+48601234567") << QStringList()
                                  << QStringLiteral("+48601234567");
    // Too long and malformed at once: only the length is reported, the
    // emptied box is then nothing to complain about.
    QTest::newRow("long letters") << 3 << QStringLiteral("abcdefghijklmnopqr")
                                  << QStringList{tooLong[2]} << QString();
}

void ParameterChecksTest::userNumber()
{
    QFETCH(int, user);
    QFETCH(QString, input);
    QFETCH(QStringList, boxes);
    QFETCH(QString, after);

    AppFixture app;
    TForm2 &w = openSettled(app);
    // setText runs the check at once, so the boxes can be collected straight after.
    w.userNumberBox(user)->setText(input);
    QCOMPARE(app.takeBoxes(), boxes);
    QCOMPARE(w.userNumberBox(user)->text(), after);
}

void ParameterChecksTest::emptiedUserNumberClearsTheTestTarget_data()
{
    QTest::addColumn<int>("testMode");
    QTest::addColumn<QString>("index");
    QTest::addColumn<int>("emptiedUser");
    QTest::addColumn<bool>("cleared");

    // The target is cleared only when test mode is 1 and the index parses as a whole number equal
    // to the emptied user. "+2" qualifies because wholeNumber accepts a sign. Mode 2, another
    // user, or the index "x" leave everything alone.
    QTest::newRow("test SMS to the emptied user") << 1 << "2" << 2 << true;
    QTest::newRow("index written with a sign") << 1 << "+2" << 2 << true;
    QTest::newRow("test SMS to another user") << 1 << "2" << 3 << false;
    QTest::newRow("CLIP to the emptied user") << 2 << "2" << 2 << false;
    QTest::newRow("index not a whole number") << 1 << "x" << 2 << false;
}

void ParameterChecksTest::emptiedUserNumberClearsTheTestTarget()
{
    QFETCH(int, testMode);
    QFETCH(QString, index);
    QFETCH(int, emptiedUser);
    QFETCH(bool, cleared);

    AppFixture app;
    DeviceSettings &s = app.main->deviceSettings;
    // Every user is filled, so only the emptied one can matter; "4860100000" plus the user digit
    // gives an 11-digit number.
    for (int user = 1; user <= 4; ++user)
        s.userNumbers[user] = "4860100000" + QByteArray::number(user);
    s.testMode = std::uint8_t(testMode);
    s.testUserIndex = index.toLatin1();
    TForm2 &w = openSettled(app);
    TForm3 &messages = *app.main->Form3;
    // Confirms that opening copied the stored index into the messages window's Edit11 before
    // anything changes.
    QCOMPARE(messages.Edit11->text(), index);

    // clear() runs the user-number check with empty text.
    w.userNumberBox(emptiedUser)->clear();

    QCOMPARE(app.takeBoxes(), cleared ? QStringList{WrongTestUser} : QStringList());
    if (cleared) {
        QVERIFY(!messages.CheckBox1->isChecked());
        QVERIFY(messages.Edit11->text().isEmpty());
        // The cleared edit takes the scroll bar colour, the same colour the tests expect for
        // disabled interval edits.
        QCOMPARE(boxColour(messages.Edit11), BoxColour::ScrollBar);
    } else {
        // CheckBox1 is ticked after opening only for mode 1, so in the uncleared rows mode 2
        // leaves it unticked.
        QCOMPARE(messages.CheckBox1->isChecked(), testMode == 1);
        QCOMPARE(messages.Edit11->text(), index);
    }
}

// After the check has turned the test off, the window's next activation must
// not bring it back from the settings.
void ParameterChecksTest::clearedTestTargetStaysCleared()
{
    AppFixture app;
    DeviceSettings &s = app.main->deviceSettings;
    s.userNumbers[1] = "48601000001";
    s.testMode = 1;
    s.testUserIndex = "1";
    TForm2 &w = openSettled(app);
    // With index "1", Edit8 is the box whose emptying must clear the test target.
    w.Edit8->clear();
    QCOMPARE(app.takeBoxes(), QStringList{WrongTestUser});

    // The mask window comes and goes: the parameters window refills itself.
    w.SpeedButton4Click();
    app.main->Form12->SpeedButton1Click();
    QCOMPARE(app.ui.activeForm(), &w);

    TForm3 &messages = *app.main->Form3;
    QVERIFY(!messages.CheckBox1->isChecked());
    QVERIFY(messages.Edit11->text().isEmpty());
    // The clearing reached the stored settings, which is why the refill cannot bring the test
    // back.
    QCOMPARE(int(s.testMode), 0);
    QVERIFY(s.testUserIndex.isEmpty());
    QVERIFY(app.takeBoxes().isEmpty());
}

// ---- balance reporting ----------------------------------------------------------

void ParameterChecksTest::balanceCode_data()
{
    // An empty number leaves no operator chosen; a stored number selects an operator item.
    QTest::addColumn<QByteArray>("storedCentre");   // chooses the operator item
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("refused");

    // Only length is checked: letters, '*' and '#' pass, 20 characters pass, 21 are refused.
    QTest::newRow("operator code") << QByteArray() << "*101#" << false;
    QTest::newRow("letters") << QByteArray() << "abc*#" << false;
    QTest::newRow("20 characters") << QByteArray() << QString(20, QLatin1Char('1')) << false;
    QTest::newRow("21 characters") << QByteArray() << QString(21, QLatin1Char('1')) << true;
    // With an operator chosen the box must still come once, not once more
    // for the operator's own code.
    QTest::newRow("21 characters under ERA")
        << QByteArray("48602951111") << QString(21, QLatin1Char('1')) << true;
}

void ParameterChecksTest::balanceCode()
{
    QFETCH(QByteArray, storedCentre);
    QFETCH(QString, input);
    QFETCH(bool, refused);

    AppFixture app;
    app.main->deviceSettings.smsCentreNumber = storedCentre;
    TForm2 &w = openSettled(app);
    // A valid code is set and settled first so both report boxes can be ticked. Ticking with an
    // empty code would be refused with CodeFirst.
    w.Edit2->setText(QStringLiteral("*100#"));
    app.settle();
    w.CheckBox20->setChecked(true);
    w.CheckBox10->setChecked(true);
    QVERIFY(w.Edit4->isEnabled() && w.Edit3->isEnabled());
    // Discards the boxes collected during setup, so the checks below see only the code change.
    app.ui.takeBoxTexts();

    w.Edit2->setText(input);

    if (!refused) {
        QVERIFY(app.ui.boxes().isEmpty());
        QCOMPARE(w.Edit2->text(), input);
        QVERIFY(w.CheckBox20->isChecked() && w.CheckBox10->isChecked());
        return;
    }
    // Exactly one Message-kind box, even when an operator is chosen.
    QCOMPARE(app.ui.boxes().size(), 1);
    QCOMPARE(app.ui.boxes().at(0).kind, UiService::Box::Message);
    QCOMPARE(app.ui.boxes().at(0).text,
             QStringLiteral("Za duża liczba znaków w definicji numeru badania stanu konta"));
    // A refused code empties the edit, unticks both reports and disables their interval edits.
    // This keeps a report from standing without a code.
    QVERIFY(w.Edit2->text().isEmpty());
    QVERIFY(!w.CheckBox20->isChecked() && !w.CheckBox10->isChecked());
    QVERIFY(!w.Edit4->isEnabled() && !w.Edit3->isEnabled());
    QCOMPARE(boxColour(w.Edit4), BoxColour::ScrollBar);
    QCOMPARE(boxColour(w.Edit3), BoxColour::ScrollBar);
}

void ParameterChecksTest::reportNeedsBalanceCode_data()
{
    QTest::addColumn<QString>("checkBox");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("code");

    // Each report box is tried once with an empty code and once with a code.
    QTest::newRow("by SMS, no code") << "CheckBox20" << "Edit4" << "";
    QTest::newRow("by SMS, with code") << "CheckBox20" << "Edit4" << "*101#";
    QTest::newRow("by days, no code") << "CheckBox10" << "Edit3" << "";
    QTest::newRow("by days, with code") << "CheckBox10" << "Edit3" << "*101#";
}

void ParameterChecksTest::reportNeedsBalanceCode()
{
    QFETCH(QString, checkBox);
    QFETCH(QString, edit);
    QFETCH(QString, code);

    AppFixture app;
    TForm2 &w = openSettled(app);
    // Settling after the code is set opens the gate for the report boxes' checks.
    w.Edit2->setText(code);
    app.settle();
    QCheckBox *box = w.findChild<QCheckBox *>(checkBox);
    QLineEdit *interval = editNamed(w, edit);
    // Precondition: the report starts unticked and its interval edit disabled.
    QVERIFY(!box->isChecked() && !interval->isEnabled());

    box->setChecked(true);

    // The tick is accepted exactly when the code is non-empty: the box stays ticked and the
    // interval is enabled in Window colour. Otherwise CodeFirst is shown, the tick is undone, and
    // the interval stays disabled in scroll bar colour.
    const bool accepted = !code.isEmpty();
    QCOMPARE(app.takeBoxes(), accepted ? QStringList() : QStringList{CodeFirst});
    QCOMPARE(box->isChecked(), accepted);
    QCOMPARE(interval->isEnabled(), accepted);
    QCOMPARE(boxColour(interval), accepted ? BoxColour::Window : BoxColour::ScrollBar);
}

void ParameterChecksTest::reportBoxEnablesCode()
{
    AppFixture app;
    TForm2 &w = openSettled(app);
    w.Edit2->setText(QStringLiteral("*101#"));
    // CheckBox9 enables and disables the code edit Edit2. Unticking keeps the text and raises no
    // box.
    w.CheckBox9->setChecked(true);
    QVERIFY(w.Edit2->isEnabled());
    QCOMPARE(boxColour(w.Edit2), BoxColour::Window);
    w.CheckBox9->setChecked(false);
    QVERIFY(!w.Edit2->isEnabled());
    QCOMPARE(boxColour(w.Edit2), BoxColour::ScrollBar);
    QCOMPARE(w.Edit2->text(), QStringLiteral("*101#"));
    QVERIFY(app.takeBoxes().isEmpty());
}

// ---- intervals, daily limit, drive times ------------------------------------

void ParameterChecksTest::numberField_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("autoItem");    // -1: not a drive time; else 0 "TAK", 1 "NIE"
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("after");

    const QString smsZero = QStringLiteral(
        "Błąd! Ilościowe informowanie o stanie konta ma zawierać się w przedziale od 10 do 9999");
    const QString smsMax =
        QStringLiteral("Błąd! Ilościowe informowanie o stanie konta nie może przekraczać 9999 SMS");
    // SMS count Edit4: "0" raises smsZero but the text stays. Values above 9999, and text that is
    // not a number, raise smsMax and become "10". 5 is accepted even though the message speaks of
    // a range starting at 10.
    QTest::newRow("SMS count 0 stays") << "Edit4" << -1 << "0" << QStringList{smsZero} << "0";
    QTest::newRow("SMS count 10000") << "Edit4" << -1 << "10000" << QStringList{smsMax} << "10";
    QTest::newRow("SMS count letters") << "Edit4" << -1 << "abc" << QStringList{smsMax} << "10";
    QTest::newRow("SMS count 5 accepted") << "Edit4" << -1 << "5" << QStringList() << "5";
    QTest::newRow("SMS count 9999") << "Edit4" << -1 << "9999" << QStringList() << "9999";
    // Twenty-three digits are still treated as above 9999 and replaced, not accepted through
    // overflow.
    QTest::newRow("SMS count endless digits")
        << "Edit4" << -1 << "99999999999999999999999" << QStringList{smsMax} << "10";

    // The two day messages differ in a single letter, which tells which branch fired. Both replace
    // the text with "1", while 0 and 999 are accepted.
    const QString daysMax = QStringLiteral(
        "Błąd! Czasowe informowanie o stanie konta musi zawierać sie w przedziale od 1 do 999 dni");
    const QString daysBad = QStringLiteral(
        "Błąd! Czasowe informowanie o stanie konta musi zawierać się w przedziale od 1 do 999 dni");
    QTest::newRow("days 1000") << "Edit3" << -1 << "1000" << QStringList{daysMax} << "1";
    QTest::newRow("days letters") << "Edit3" << -1 << "ab" << QStringList{daysBad} << "1";
    QTest::newRow("days 0 accepted") << "Edit3" << -1 << "0" << QStringList() << "0";
    QTest::newRow("days 999") << "Edit3" << -1 << "999" << QStringList() << "999";

    const QString limitZero =
        QStringLiteral("Błąd! Dobowy limit SMS nie może zaczynać sie od liczby 0");
    const QString limitMax = QStringLiteral("Błąd! Dobowy limit SMS nie może przekraczać 99999");
    // Daily limit Edit1: 0 and 10000 are refused and replaced with "20". Letters give the
    // over-limit text with a trailing blank. 9999 and an emptied box pass silently.
    QTest::newRow("limit 0") << "Edit1" << -1 << "0" << QStringList{limitZero} << "20";
    QTest::newRow("limit 10000") << "Edit1" << -1 << "10000" << QStringList{limitMax} << "20";
    QTest::newRow("limit letters")
        << "Edit1" << -1 << "x" << QStringList{limitMax + QLatin1Char(' ')} << "20";
    QTest::newRow("limit 9999") << "Edit1" << -1 << "9999" << QStringList() << "9999";
    QTest::newRow("limit emptied") << "Edit1" << -1 << "" << QStringList() << "";

    const QString out1 = QStringLiteral(
        "Błąd! Automatyczne wysterowanie wyjscia 1 musi zawierać się w przedziale od 1 do 999 sekund.");
    const QString out2 = QStringLiteral(
        "Błąd! Automatyczne wysterowanie wyjscia 2 musi zawierać się w przedziale od 1 do 999 sekund.");
    // Drive times: under TAK, values outside 1 to 999 are refused and replaced with "30". Under
    // NIE the range is not checked, but text that is not a number is refused under both.
    QTest::newRow("out 1 TAK 0") << "Edit5" << 0 << "0" << QStringList{out1} << "30";
    QTest::newRow("out 1 TAK 1000") << "Edit5" << 0 << "1000" << QStringList{out1} << "30";
    QTest::newRow("out 1 TAK 999") << "Edit5" << 0 << "999" << QStringList() << "999";
    QTest::newRow("out 1 NIE 1000 stays") << "Edit5" << 1 << "1000" << QStringList() << "1000";
    QTest::newRow("out 1 TAK letters") << "Edit5" << 0 << "1s" << QStringList{out1} << "30";
    QTest::newRow("out 1 NIE letters") << "Edit5" << 1 << "1s" << QStringList{out1} << "30";
    QTest::newRow("out 2 TAK 0") << "Edit12" << 0 << "0" << QStringList{out2} << "30";
    QTest::newRow("out 2 NIE 0 stays") << "Edit12" << 1 << "0" << QStringList() << "0";
    QTest::newRow("out 2 NIE letters") << "Edit12" << 1 << "x" << QStringList{out2} << "30";
}

void ParameterChecksTest::numberField()
{
    QFETCH(QString, edit);
    QFETCH(int, autoItem);
    QFETCH(QString, input);
    QFETCH(QStringList, boxes);
    QFETCH(QString, after);

    AppFixture app;
    TForm2 &w = openSettled(app);
    QLineEdit *field = editNamed(w, edit);
    if (autoItem >= 0) {
        // RadioGroup4 governs Edit5 and RadioGroup5 governs Edit12.
        RadioGroup *automatic = field == w.Edit5 ? w.RadioGroup4 : w.RadioGroup5;
        automatic->setItemIndex(autoItem);
        // The other output's box holds something the check would refuse: each
        // output is judged on its own value.
        QLineEdit *other = field == w.Edit5 ? w.Edit12 : w.Edit5;
        // 5000 lies outside 1 to 999. Any box about the other output would break the expected
        // list.
        other->setText(QStringLiteral("5000"));
    }
    // Start from a text the field accepts, unlike any input.
    field->setText(QStringLiteral("7"));
    // Settling after the start text opens the gate; takeBoxes then drops anything raised during
    // setup.
    app.settle();
    app.takeBoxes();

    field->setText(input);
    QCOMPARE(app.takeBoxes(), boxes);
    QCOMPARE(field->text(), after);
}

void ParameterChecksTest::settleGateKeepsQuiet_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");   // text, or "check" / "uncheck"

    // Each value would be refused or change enabling if the window were settled.
    QTest::newRow("Edit3") << "Edit3" << "abc";
    QTest::newRow("Edit4") << "Edit4" << "0";
    QTest::newRow("Edit5") << "Edit5" << "abc";
    QTest::newRow("Edit12") << "Edit12" << "abc";
    QTest::newRow("CheckBox9") << "CheckBox9" << "check";
    QTest::newRow("CheckBox10") << "CheckBox10" << "check";
    QTest::newRow("CheckBox20") << "CheckBox20" << "check";
}

void ParameterChecksTest::settleGateKeepsQuiet()
{
    QFETCH(QString, control);
    QFETCH(QString, value);

    AppFixture app;
    app.main->SpeedButton6Click();    // opened, the delay not yet run out
    TForm2 &w = *app.main->Form2;
    app.takeBoxes();
    QVERIFY(!app.main->settled);
    // Records every edit's enabled state, to show that gated checks also leave enabling untouched.
    const QList<QLineEdit *> edits = w.findChildren<QLineEdit *>();
    QList<bool> enabledBefore;
    for (QLineEdit *e : edits)
        enabledBefore.append(e->isEnabled());

    // findChild<QCheckBox> returns null for edit names, which selects the text path.
    if (QCheckBox *box = w.findChild<QCheckBox *>(control))
        box->setChecked(value == QLatin1String("check"));
    else
        editNamed(w, control)->setText(value);

    QVERIFY(app.takeBoxes().isEmpty());
    for (int i = 0; i < edits.size(); ++i)
        QCOMPARE(edits.at(i)->isEnabled(), enabledBefore.at(i));
    // No check ran, so the edit keeps exactly what was typed.
    if (QLineEdit *e = editNamed(w, control))
        QCOMPARE(e->text(), value);
}

void ParameterChecksTest::alwaysRunChecksIgnoreTheGate()
{
    AppFixture app;
    app.main->SpeedButton6Click();
    TForm2 &w = *app.main->Form2;
    app.takeBoxes();
    QVERIFY(!app.main->settled);

    // The limit, user number and code checks run before settling. Their boxes arrive in the order
    // of the three changes.
    w.Edit1->setText(QStringLiteral("0"));
    w.Edit8->setText(QStringLiteral("12a"));
    w.Edit2->setText(QString(21, QLatin1Char('*')));
    QCOMPARE(app.takeBoxes(),
             (QStringList{QStringLiteral("Błąd! Dobowy limit SMS nie może zaczynać sie od liczby 0"),
                          NotDigits,
                          QStringLiteral("Za duża liczba znaków w definicji numeru badania stanu konta")}));
    QCOMPARE(w.Edit1->text(), QStringLiteral("20"));
    QVERIFY(w.Edit8->text().isEmpty());
    QVERIFY(w.Edit2->text().isEmpty());
}

// A stored value that fails an always-run check is refused while the window
// fills itself, and the replacement is what it then stores.
void ParameterChecksTest::storedBadLimitIsReplacedOnOpening()
{
    AppFixture app;
    // Both stored values fail always-run checks while the window fills. The user 4 box precedes
    // the limit box, following the fill order.
    app.main->deviceSettings.dailySmsLimit = "0";
    app.main->deviceSettings.userNumbers[4] = "123456789012345678";
    app.main->SpeedButton6Click();
    TForm2 &w = *app.main->Form2;
    QCOMPARE(app.takeBoxes(),
             (QStringList{QStringLiteral("Za duża liczba cyfr w definicji użytkownika 4"),
                          QStringLiteral("Błąd! Dobowy limit SMS nie może zaczynać sie od liczby 0")}));
    QCOMPARE(w.Edit1->text(), QStringLiteral("20"));
    // Storing writes the replacements: the limit becomes "20" and user 4's number is emptied.
    w.SpeedButton2Click();
    QCOMPARE(app.main->deviceSettings.dailySmsLimit, QByteArray("20"));
    QVERIFY(app.main->deviceSettings.userNumbers[4].isEmpty());
}

void ParameterChecksTest::boxLeavesTheWindowAsItIs_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("box");

    // One row each for the limit, days, drive time and user number checks; each raises exactly one
    // box.
    QTest::newRow("daily limit") << "Edit1" << "0"
                                 << "Błąd! Dobowy limit SMS nie może zaczynać sie od liczby 0";
    QTest::newRow("days") << "Edit3" << "x"
                          << "Błąd! Czasowe informowanie o stanie konta musi zawierać się w przedziale od 1 do 999 dni";
    QTest::newRow("drive time") << "Edit5" << "x"
                                << "Błąd! Automatyczne wysterowanie wyjscia 1 musi zawierać się w przedziale od 1 do 999 sekund.";
    QTest::newRow("user number") << "Edit10" << "12a" << NotDigits;
}

// A box of a check does not take the user out of the window: nothing is
// stored and nothing refilled around it, and the checks stay live.
void ParameterChecksTest::boxLeavesTheWindowAsItIs()
{
    QFETCH(QString, edit);
    QFETCH(QString, input);
    QFETCH(QString, box);

    AppFixture app;
    // A stored centre number selects an operator item when the window opens.
    app.main->deviceSettings.smsCentreNumber = "48601000310";   // PLUS
    TForm2 &w = openSettled(app);
    // Item 4 is the one under which Edit7 takes a typed number. These three unsaved changes must
    // all survive the box.
    w.radiogroup6->setItemIndex(4);
    w.Edit7->setText(QStringLiteral("48602951111"));   // ERA's number typed under INNY
    w.Edit2->setText(QStringLiteral("*777#"));
    w.CheckBox17->setChecked(false);
    QVERIFY(app.takeBoxes().isEmpty());

    editNamed(w, edit)->setText(input);

    QCOMPARE(app.takeBoxes(), QStringList{box});
    // Still settled: the box did not restart the settle delay.
    QVERIFY(app.main->settled);
    QCOMPARE(app.ui.activeForm(), &w);
    QCOMPARE(w.radiogroup6->itemIndex(), 4);
    QVERIFY(w.Edit7->isEnabled());
    QCOMPARE(w.Edit7->text(), QStringLiteral("48602951111"));
    QCOMPARE(w.Edit2->text(), QStringLiteral("*777#"));
    QVERIFY(!w.CheckBox17->isChecked());
    // Still what the window was opened with: the window has not been left.
    QCOMPARE(app.main->deviceSettings.smsCentreNumber, QByteArray("48601000310"));
    // echoOn is still the stored value, so the unticked CheckBox17 has not been written yet.
    QVERIFY(app.main->deviceSettings.echoOn);

    // Storing after the box writes the kept changes, including echoOn false from CheckBox17.
    w.SpeedButton2Click();
    QCOMPARE(app.main->deviceSettings.smsCentreNumber, QByteArray("48602951111"));
    QCOMPARE(app.main->deviceSettings.balanceCheckCode, QByteArray("*777#"));
    QVERIFY(!app.main->deviceSettings.echoOn);
}

// The link-broken window can close the parameters window while one of its
// boxes is up; what the window held is stored all the same, and the next
// opening fills it afresh.
void ParameterChecksTest::closedUnderItsOwnBoxStores()
{
    AppFixture app;
    TForm2 &w = openSettled(app);
    // An unsaved number for user 1, expected to be stored when the window closes.
    w.Edit8->setText(QStringLiteral("48601000001"));
    // The hook runs when a box is raised. It clears itself first, so boxes raised during the close
    // cannot close the window again.
    app.ui.onBox = [&](const UiService::Box &) {
        app.ui.onBox = nullptr;
        app.ui.closeWindow(&w);
    };

    // Limit 0 fails an always-run check, raising the box that triggers the close.
    w.Edit1->setText(QStringLiteral("0"));

    QVERIFY(!app.ui.isShown(&w));
    QCOMPARE(app.main->deviceSettings.userNumbers[1], QByteArray("48601000001"));

    // The stored number is changed and settled forced true. Reopening must reset settled and
    // refill Edit8 from the settings.
    app.main->deviceSettings.userNumbers[1] = "48601000009";
    app.main->settled = true;
    app.main->SpeedButton6Click();
    QCOMPARE(app.ui.activeForm(), &w);
    QVERIFY(!app.main->settled);
    QCOMPARE(w.Edit8->text(), QStringLiteral("48601000009"));
}

// QTEST_MAIN builds the application and runs every private slot. The moc include is needed because
// the Q_OBJECT class is declared in this file.
QTEST_MAIN(ParameterChecksTest)
#include "parameter_checks_test.moc"
