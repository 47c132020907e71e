/*
 * Tests the messages window (TForm3): 15 text slots (a header, thirteen alarm texts and a test
 * message), the user index field and the pair of test-mode boxes, plus what each way out does with
 * the settings and the device image. Each edit is judged at once. Text over the slot's byte limit,
 * and Polish letters or "~" or DEL in a field that was not empty, are refused with one message
 * box, and the text and cursor return to their state before the edit. A character outside code
 * page 1250 becomes "?". The back button stores the settings and writes every slot with its
 * checksum into the device image. Losing the activation and the close box store the settings only,
 * and the exit button stores nothing. The helpers below place and read slot text in a DeviceImage
 * directly.
 */
#include "support/app_fixture.h"

#include "editors/edit_colour.h"
#include "editors/messages_window.h"
#include "editors/parameters_window.h"
#include "settings/cp1250.h"
#include "settings/device_image.h"
#include "settings/image_layout.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// Each field raises its own wording of these boxes, and the tests compare them character for
// character, so the constants must match the window exactly.
const QString HeaderTooLong = QStringLiteral("Definicja treści nagłówka komunikatu alarmowego nie moze przekraczać 50 znaków");
const QString MessageTooLong = QStringLiteral("Definicja treści komunikatu alarmowego nie moze przekraczać 100 znaków");
const QString TestTooLong = QStringLiteral("Definicja treści komunikatu testowego nie moze przekraczać 100 znaków");
const QString HeaderPolish = QStringLiteral("Definicja treści nagłówka komunikatu alarmowego nie może zawierać polskich znaków");
const QString Alarm1Polish = QStringLiteral("Definicja treści treści komunikatu alarmowego nie może zawierać polskich znaków");
const QString AlarmPolish = QStringLiteral("Definicja treści komunikatu alarmowego nie może zawierać polskich znaków");
const QString AlarmPolishWide = QStringLiteral("Definicja treści  komunikatu alarmowego nie może zawierać polskich znaków");
const QString TestPolish = QStringLiteral("Definicja treści komunikatu testowego nie może zawierać polskich znaków");
const QString IndexOutOfRange = QStringLiteral("Index użytkownika - pozycja na której użytkownik zapisany jest w systemie ma zawierać się w przedziałe od 1 do 4 ");
const QString DefineUser3First = QStringLiteral("Zdefiniuj najpierw użytkownika numer 3");

const QString Alarm1Name = QStringLiteral("0+");

// The define button of the main window, then the forward button of the
// parameters window: the only road to the messages window.
TForm3 &openMessages(AppFixture &app)
{
    // After a back from the messages window the parameters window is still shown, so it is opened
    // only when hidden; the helper therefore also serves for reopening.
    if (!app.ui.isShown(app.main->Form2))
        app.main->SpeedButton6Click();
    app.settle();
    app.main->Form2->SpeedButton1Click();
    return *app.main->Form3;
}

void defineUsers(AppFixture &app, const QList<int> &users)
{
    for (int user : users)
        app.main->deviceSettings.userNumbers[std::size_t(user)] = "48500100" + QByteArray::number(user * 111);
}

// What a template load or a read from the device leaves in a text slot.
void putSlotText(DeviceImage &image, int slot, const QByteArray &text)
{
    // Clears the whole slot, copies the text bytes and stores an XOR checksum over the text bytes
    // only at SlotCheck.
    const std::size_t at = layout::Slot[slot];
    image.clear(at, layout::SlotSize);
    for (qsizetype i = 0; i < text.size(); ++i)
        image.set(at + std::size_t(i), std::uint8_t(text.at(i)));
    // When the rest of the area is zero, a checksum over the text length equals one over the whole
    // text area, since XOR with zero changes nothing; slotCheckMatches relies on that.
    image.set(at + layout::SlotCheck, xorChecksum(image.data() + at, std::size_t(text.size())));
}

QByteArray slotText(const DeviceImage &image, int slot)
{
    const std::size_t at = layout::Slot[slot];
    QByteArray text;
    // Reads up to the first zero byte, or the whole text area when no zero comes first.
    for (std::size_t i = 0; i < layout::SlotTextArea && image.at(at + i) != 0; ++i)
        text.append(char(image.at(at + i)));
    return text;
}

bool slotCheckMatches(const DeviceImage &image, int slot)
{
    const std::size_t at = layout::Slot[slot];
    // Unlike putSlotText, this checks over the full SlotTextArea, so bytes left past the text
    // would show as a mismatch.
    return image.at(at + layout::SlotCheck) == xorChecksum(image.data() + at, layout::SlotTextArea);
}

} // namespace

class MessagesWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void slotControls_data();
    void slotControls();
    void windowAtStartUp();

    void textFieldRule_data();
    void textFieldRule();
    void eachFieldHasItsOwnBoxes_data();
    void eachFieldHasItsOwnBoxes();
    void clearThenPolishLetter();
    void refusedTextStaysOutOfSettingsWhileBoxIsUp();
    void foreignCharacterShownAsStored();
    void loadingChecksOnlyAfterFirstOpening();

    void indexRule_data();
    void indexRule();
    void testModePair();

    void backStoresTestModeAndWritesTexts();
    void factoryTextsThenBack();
    void losingActivationStores();
    void closeBoxDropsEditsOnReopening();
    void exitEndsProgramWithoutStoring();
};

void MessagesWindowTest::slotControls_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    // Rows follow slot order, so row 0 is the header and row 14 the test message; Edit11 is the
    // user index field, not a slot, and is missing here.
    const struct { const char *edit, *button, *label; QString name; } rows[] = {
        {"Edit1", "Button14", "Label1", QStringLiteral("Nagłówek komunikatu")},
        {"Edit2", "Button1", "Label2", QStringLiteral("0+")},
        {"Edit3", "Button2", "Label3", QStringLiteral("0-")},
        {"Edit4", "Button3", "Label25", QStringLiteral("1+")},
        {"Edit5", "Button4", "Label5", QStringLiteral("1-")},
        {"Edit6", "Button5", "Label6", QStringLiteral("2+")},
        {"Edit7", "Button6", "Label7", QStringLiteral("2-")},
        {"Edit8", "Button7", "Label8", QStringLiteral("3+")},
        {"Edit9", "Button8", "Label9", QStringLiteral("3-")},
        {"Edit10", "Button9", "Label10", QStringLiteral("4+")},
        {"Edit12", "Button10", "Label12", QStringLiteral("5+")},
        {"Edit13", "Button11", "Label13", QStringLiteral("6+")},
        {"Edit14", "Button12", "Label14", QStringLiteral("7+")},
        {"Edit15", "Button13", "Label15", QStringLiteral("8+")},
        {"Edit16", "Button15", "Label16", QStringLiteral("Definicja wiadomości testowej")},
    };
    int slot = 0;
    for (const auto &r : rows) {
        QTest::newRow(r.edit) << slot << QString::fromLatin1(r.edit) << QString::fromLatin1(r.button)
                              << QString::fromLatin1(r.label) << r.name;
        ++slot;
    }
}

void MessagesWindowTest::slotControls()
{
    QFETCH(int, slot);
    QFETCH(QString, edit);
    QFETCH(QString, button);
    QFETCH(QString, label);
    QFETCH(QString, name);
    AppFixture app;
    TForm3 &form = *app.main->Form3;

    QCOMPARE(form.slotEdits[slot]->objectName(), edit);
    QCOMPARE(form.slotEdits[slot]->accessibleName(), name);
    QCOMPARE(form.clearButtons[slot]->objectName(), button);
    QCOMPARE(form.clearButtons[slot]->text(), QStringLiteral("Czyść"));
    QCOMPARE(form.clearButtons[slot]->accessibleName(), QStringLiteral("Czyść") + QLatin1Char(' ') + name);
    auto *tag = form.findChild<QLabel *>(label);
    QVERIFY(tag);
    QCOMPARE(tag->text(), name);
    // The label's buddy ties the visible caption to the slot's edit.
    QCOMPARE(tag->buddy(), form.slotEdits[slot]);
}

void MessagesWindowTest::windowAtStartUp()
{
    AppFixture app;
    TForm3 &form = *app.main->Form3;

    QCOMPARE(form.windowTitle(), QStringLiteral("TELMIRA DEFINIOWANIE PATRAMETRÓW I PROGRAMOWANIE"));
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    // Only the close box: no minimize or maximize button.
    QVERIFY(!(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    const std::pair<const char *, QString> labels[] = {
        {"Label19", QStringLiteral("Definiowanie komunikatów alarmowych")},
        {"Label20", QStringLiteral("NAGŁOWEK KOMUNIKATU NIE MOŻE PRZEKRACZAĆ  50 ZNAKÓW  A  KOMUNIKAT ALARMOWY 100 ZNAKÓW")},
        {"Label26", QStringLiteral("Definicje wejść")},
        {"Label11", QStringLiteral("Index użytkownika  (1...4)")},
    };
    for (const auto &[name, text] : labels) {
        auto *label = form.findChild<QLabel *>(QLatin1String(name));
        QVERIFY2(label, name);
        QCOMPARE(label->text(), text);
    }
    QCOMPARE(form.CheckBox1->text(), QStringLiteral("Wysyłanie wiadomości testowej "));
    QCOMPARE(form.CheckBox2->text(), QStringLiteral("Wysyłanie sygnału CLIP"));
    // The name without the caption's trailing blank, which a screen reader
    // would read out.
    QCOMPARE(form.CheckBox1->accessibleName(), QStringLiteral("Wysyłanie wiadomości testowej"));
    QCOMPARE(form.CheckBox2->accessibleName(), QStringLiteral("Wysyłanie sygnału CLIP"));
    QCOMPARE(form.Edit11->accessibleName(), QStringLiteral("Index użytkownika  (1...4)"));
    const std::pair<QToolButton *, QString> buttons[] = {
        {form.SpeedButton2, QStringLiteral("Wstecz")},
        {form.SpeedButton1, QStringLiteral("Przywrócenie komunikatów fabrycznych")},
        {form.SpeedButton4, QStringLiteral("Zapis ustawień do urządzenia")},
        {form.SpeedButton3, QStringLiteral("Zapis szablonu na dysk")},
        {form.SpeedButton5, QStringLiteral("WYJŚCIE")},
    };
    for (const auto &[button, caption] : buttons)
        QCOMPARE(button->accessibleName(), caption);

    QVERIFY(!form.CheckBox1->isChecked());
    QVERIFY(!form.CheckBox2->isChecked());
    QVERIFY(form.Edit11->isEnabled());
    // Before the first opening the index field is enabled with the window colour, even though
    // neither test-mode box is checked.
    QCOMPARE(boxColour(form.Edit11), BoxColour::Window);
}

void MessagesWindowTest::textFieldRule_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("before");   // the field's accepted text
    QTest::addColumn<QString>("typed");    // typed (ASCII) or pasted at the end
    QTest::addColumn<QString>("box");      // empty: no box
    QTest::addColumn<QString>("after");

    // The header holds 50 bytes and every other slot 100; the "50th" row fills the header to
    // exactly 49 + 1 = 50 and is accepted.
    const QString fifty(50, QLatin1Char('h'));
    const QString hundred(100, QLatin1Char('m'));
    QTest::newRow("51st header character") << 0 << fifty << "x" << HeaderTooLong << fifty;
    QTest::newRow("50th header character") << 0 << fifty.left(49) << "x" << QString()
                                           << fifty.left(49) + "x";
    QTest::newRow("101st character, alarm 1") << 1 << hundred << "x" << MessageTooLong << hundred;
    QTest::newRow("101st character, alarm 13") << 13 << hundred << "x" << MessageTooLong << hundred;
    QTest::newRow("101st character, test message") << 14 << hundred << "x" << TestTooLong << hundred;
    QTest::newRow("100th character, test message") << 14 << hundred.left(99) << "x" << QString()
                                                    << hundred.left(99) + "x";
    // 100 bytes plus "ą" draws the length box, not the Polish box, so length is judged first.
    QTest::newRow("length before letters") << 1 << hundred << "ą" << MessageTooLong << hundred;

    QTest::newRow("polish pasted, header") << 0 << "Dom" << "zażółć" << HeaderPolish << "Dom";
    QTest::newRow("polish pasted, alarm 1") << 1 << "Alarm" << "zażółć" << Alarm1Polish << "Alarm";
    QTest::newRow("polish pasted, alarm 2") << 2 << "Alarm" << "gęś" << AlarmPolish << "Alarm";
    QTest::newRow("polish pasted, alarm 4") << 4 << "Alarm" << "gęś" << AlarmPolishWide << "Alarm";
    QTest::newRow("polish pasted, alarm 10") << 10 << "Alarm" << "gęś" << AlarmPolish << "Alarm";
    QTest::newRow("polish pasted, alarm 13") << 13 << "Alarm" << "gęś" << AlarmPolishWide << "Alarm";
    QTest::newRow("polish pasted, test message") << 14 << "Test" << "ł" << TestPolish << "Test";
    // Polish letters are accepted when the field was empty before the edit.
    QTest::newRow("polish into an empty field") << 3 << "" << "zażółć" << QString() << "zażółć";

    QTest::newRow("braces and bar pass") << 5 << "Wej" << " {a|b}" << QString() << "Wej {a|b}";
    // "~" and DEL are refused with the same box as Polish letters.
    QTest::newRow("tilde refused") << 2 << "Wej" << "~" << AlarmPolish << "Wej";
    QTest::newRow("DEL refused") << 2 << "Wej" << QString(QChar(0x7F)) << AlarmPolish << "Wej";
    // The device gets "?" for a character its code page lacks; the field
    // shows the same, and "?" is an ordinary character.
    QTest::newRow("outside code page 1250") << 2 << "Wej" << "中" << QString() << "Wej?";
    QTest::newRow("outside code page 1250, empty field") << 3 << "" << "中" << QString() << "?";
    QTest::newRow("outside code page 1250 with a letter") << 2 << "Wej" << "中ó" << AlarmPolish << "Wej";
    // The emoji is two UTF-16 units but one "?" byte, so 99 + 1 = 100 still fits.
    QTest::newRow("two-unit character is one byte") << 1 << hundred.left(99) << "😀" << QString()
                                                    << hundred.left(99) + "?";
    // Length counts bytes after conversion: "中" is one byte, the 101st.
    QTest::newRow("101st byte outside code page 1250") << 1 << hundred << "中" << MessageTooLong << hundred;
}

void MessagesWindowTest::textFieldRule()
{
    QFETCH(int, slot);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, box);
    QFETCH(QString, after);
    AppFixture app;
    TForm3 &form = openMessages(app);
    QLineEdit *edit = form.slotEdits[slot];
    // Each row starts from an empty field; the takeBoxes call below throws away any box raised
    // while setting up, so only the typed or pasted input is judged.
    form.clearButtons[slot]->click();
    edit->setText(before);
    QCOMPARE(edit->text(), before);
    app.takeBoxes();

    bool ascii = true;
    // The test is < 0x7F, so DEL goes through insert like the non-ASCII rows, and all of a paste
    // arrives as one edit.
    for (QChar c : typed)
        ascii = ascii && c.unicode() < 0x7F;
    if (ascii)
        QTest::keyClicks(edit, typed);
    else
        edit->insert(typed);   // what pasting does

    // An edit raises at most one box.
    QCOMPARE(app.takeBoxes(), box.isEmpty() ? QStringList() : QStringList{box});
    QCOMPARE(edit->text(), after);
}

void MessagesWindowTest::eachFieldHasItsOwnBoxes_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("tooLong");
    QTest::addColumn<QString>("polish");
    // Which wording of the Polish box each slot raises, by slot.
    const QString *const polish[layout::SlotCount] = {
        &HeaderPolish, &Alarm1Polish, &AlarmPolish, &AlarmPolish, &AlarmPolishWide,
        &AlarmPolishWide, &AlarmPolishWide, &AlarmPolishWide, &AlarmPolish, &AlarmPolish,
        &AlarmPolish, &AlarmPolish, &AlarmPolishWide, &AlarmPolishWide, &TestPolish,
    };
    for (int slot = 0; slot < layout::SlotCount; ++slot) {
        const QString &tooLong = slot == 0 ? HeaderTooLong : slot == 14 ? TestTooLong : MessageTooLong;
        QTest::newRow(qPrintable(QStringLiteral("slot %1").arg(slot))) << slot << tooLong << *polish[slot];
    }
}

void MessagesWindowTest::eachFieldHasItsOwnBoxes()
{
    QFETCH(int, slot);
    QFETCH(QString, tooLong);
    QFETCH(QString, polish);
    AppFixture app;
    TForm3 &form = openMessages(app);
    QLineEdit *edit = form.slotEdits[slot];
    const QString before = edit->text();
    // Opening fills every slot, so the field is not empty and the Polish letter below must be
    // refused.
    QVERIFY(!before.isEmpty());

    // One setText one byte over the limit is refused as a whole and the text before it comes back.
    edit->setText(QString(layout::slotLimit(slot) + 1, QLatin1Char('a')));
    QCOMPARE(app.takeBoxes(), QStringList{tooLong});
    QCOMPARE(edit->text(), before);

    edit->insert(QStringLiteral("ś"));
    QCOMPARE(app.takeBoxes(), QStringList{polish});
    QCOMPARE(edit->text(), before);
}

void MessagesWindowTest::clearThenPolishLetter()
{
    AppFixture app;
    TForm3 &form = openMessages(app);
    // Slot 1's text as the window opens with the fixture's image.
    QCOMPARE(form.Edit2->text(), QStringLiteral("Zanik zasilania"));

    QTest::mouseClick(form.clearButtons[1], Qt::LeftButton);
    QCOMPARE(form.Edit2->text(), QString());
    form.Edit2->insert(QStringLiteral("ą"));
    QCOMPARE(form.Edit2->text(), QStringLiteral("ą"));

    // Once the field holds a Polish letter, even an ASCII key is refused, and the cursor stays
    // after "ą".
    QTest::keyClick(form.Edit2, Qt::Key_B);
    QCOMPARE(app.takeBoxes(), QStringList{Alarm1Polish});
    QCOMPARE(form.Edit2->text(), QStringLiteral("ą"));
    QCOMPARE(form.Edit2->cursorPosition(), 1);

    // Shortening to an empty field passes without a box.
    QTest::keyClick(form.Edit2, Qt::Key_Backspace);
    QCOMPARE(form.Edit2->text(), QString());
    QVERIFY(app.takeBoxes().isEmpty());
}

// A box takes the activation away and the window stores its fields while it
// is up, so the refused text must already be gone by then.
void MessagesWindowTest::refusedTextStaysOutOfSettingsWhileBoxIsUp()
{
    AppFixture app;
    TForm3 &form = openMessages(app);
    form.Edit3->setText(QStringLiteral("Powrot"));
    form.Edit3->setCursorPosition(3);
    QString shown;
    QByteArray stored;
    // onBox runs while the box is up, when the window has lost the activation and stored its
    // fields.
    app.ui.onBox = [&](const UiService::Box &) {
        shown = form.Edit3->text();
        // alarmMessages is indexed by slot, so entry 2 is Edit3's text.
        stored = app.main->deviceSettings.alarmMessages[2];
    };

    form.Edit3->insert(QStringLiteral("ść"));

    QCOMPARE(app.takeBoxes(), QStringList{AlarmPolish});
    QCOMPARE(shown, QStringLiteral("Powrot"));
    QCOMPARE(stored, QByteArray("Powrot"));
    QCOMPARE(form.Edit3->text(), QStringLiteral("Powrot"));
    // The cursor is put back where it was before the refused insert.
    QCOMPARE(form.Edit3->cursorPosition(), 3);
}

// A pasted character that code page 1250 lacks turns into "?" in the field
// at once, where it was pasted, so the field shows what the settings keep.
void MessagesWindowTest::foreignCharacterShownAsStored()
{
    AppFixture app;
    TForm3 &form = openMessages(app);
    form.Edit16->setText(QStringLiteral("Test"));
    form.Edit16->setCursorPosition(2);

    form.Edit16->insert(QStringLiteral("中😀"));

    QVERIFY(app.takeBoxes().isEmpty());
    QCOMPARE(form.Edit16->text(), QStringLiteral("Te??st"));
    QCOMPARE(form.Edit16->cursorPosition(), 4);
    // A box takes the activation, which makes the window store its fields.
    app.ui.messageBox(QStringLiteral("w oknie przed"));
    QCOMPARE(app.main->deviceSettings.testMessage, QByteArray("Te??st"));
    QCOMPARE(form.Edit16->text(), QStringLiteral("Te??st"));
}

void MessagesWindowTest::loadingChecksOnlyAfterFirstOpening()
{
    AppFixture app;
    DeviceImage &image = app.main->deviceImage;
    // The slots hold code page 1250 bytes, so Polish letters are written through
    // cp1250::fromUnicode.
    putSlotText(image, 1, cp1250::fromUnicode(QStringLiteral("Brak prądu")));
    putSlotText(image, 0, cp1250::fromUnicode(QStringLiteral("Dom Łódź: ")));

    TForm3 &form = openMessages(app);
    // On the first opening loaded text goes in without the field rule, so Polish text arrives with
    // no box.
    QVERIFY(app.takeBoxes().isEmpty());
    QCOMPARE(form.Edit1->text(), QStringLiteral("Dom Łódź: "));
    QCOMPARE(form.Edit2->text(), QStringLiteral("Brak prądu"));
    form.close();

    putSlotText(image, 1, cp1250::fromUnicode(QStringLiteral("Zanik napięcia")));
    openMessages(app);
    // On later openings loaded text goes through the field rule: Edit2 already holds "Brak prądu",
    // so new Polish text is refused and the old text stays.
    QCOMPARE(app.takeBoxes(), QStringList{Alarm1Polish});
    QCOMPARE(form.Edit2->text(), QStringLiteral("Brak prądu"));
    QCOMPARE(form.Edit1->text(), QStringLiteral("Dom Łódź: "));
}

void MessagesWindowTest::indexRule_data()
{
    QTest::addColumn<bool>("armed");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("after");

    // Out-of-range numbers, a non-digit, a sign and a leading blank all draw the range box and
    // empty the field.
    for (const char *entry : {"0", "5", "12", "x", "+2", " 2"})
        QTest::newRow(qPrintable(QStringLiteral("armed, \"%1\"").arg(QLatin1String(entry))))
            << true << QString::fromLatin1(entry) << IndexOutOfRange << QString();
    // User 3 is the one left without a phone number, so "3" draws the define-user-first box.
    QTest::newRow("armed, user 3 without number") << true << "3" << DefineUser3First << QString();
    QTest::newRow("armed, user 2 defined") << true << "2" << QString() << "2";
    QTest::newRow("armed, user 4 defined") << true << "4" << QString() << "4";
    // Unarmed, no entry is judged, whatever it holds.
    QTest::newRow("unarmed, 5") << false << "5" << QString() << "5";
    QTest::newRow("unarmed, x") << false << "x" << QString() << "x";
    QTest::newRow("unarmed, user 3 without number") << false << "3" << QString() << "3";
}

void MessagesWindowTest::indexRule()
{
    QFETCH(bool, armed);
    QFETCH(QString, entry);
    QFETCH(QString, box);
    QFETCH(QString, after);
    AppFixture app;
    // Users 1, 2 and 4 get numbers; user 3 is left without one.
    defineUsers(app, {1, 2, 4});
    TForm3 &form = openMessages(app);
    // Opened armed by the forward button; the unarmed case is the parameters
    // window having been activated again since.
    app.main->indexCheckArmed = armed;
    // Checking test mode puts the index field in use; any box raised by that is dropped before the
    // entry is judged.
    form.CheckBox1->click();
    app.takeBoxes();

    form.Edit11->setText(entry);

    QCOMPARE(app.takeBoxes(), box.isEmpty() ? QStringList() : QStringList{box});
    QCOMPARE(form.Edit11->text(), after);
}

void MessagesWindowTest::testModePair()
{
    AppFixture app;
    defineUsers(app, {1});
    TForm3 &form = openMessages(app);
    form.CheckBox1->click();
    form.Edit11->setText(QStringLiteral("1"));

    // The two boxes exclude each other: checking one unchecks the other, and the index field stays
    // enabled.
    form.CheckBox2->click();
    QVERIFY(!form.CheckBox1->isChecked());
    QVERIFY(form.CheckBox2->isChecked());
    QVERIFY(form.Edit11->isEnabled());
    QCOMPARE(boxColour(form.Edit11), BoxColour::Window);
    // testModeFromBoxes gives 0 for neither box, 1 for CheckBox1 and 2 for CheckBox2.
    QCOMPARE(form.testModeFromBoxes(), 2);

    form.CheckBox1->click();
    QVERIFY(form.CheckBox1->isChecked());
    QVERIFY(!form.CheckBox2->isChecked());
    QVERIFY(form.Edit11->isEnabled());
    QCOMPARE(form.testModeFromBoxes(), 1);

    form.CheckBox1->click();
    // With both boxes unchecked the field is disabled and greyed, but it keeps its text.
    QVERIFY(!form.Edit11->isEnabled());
    QCOMPARE(boxColour(form.Edit11), BoxColour::ScrollBar);
    QCOMPARE(form.Edit11->text(), QStringLiteral("1"));
    QCOMPARE(form.testModeFromBoxes(), 0);
}

void MessagesWindowTest::backStoresTestModeAndWritesTexts()
{
    AppFixture app;
    defineUsers(app, {2});
    TForm3 &form = openMessages(app);
    form.CheckBox2->click();
    form.Edit11->setText(QStringLiteral("2"));
    form.Edit6->setText(QStringLiteral("Otwarte okno"));
    form.Edit1->setText(QStringLiteral("DOM: "));
    app.takeBoxes();

    form.SpeedButton2->click();

    QVERIFY(app.takeBoxes().isEmpty());
    QVERIFY(!app.ui.isShown(&form));
    // Back returns the activation to the parameters window.
    QCOMPARE(app.ui.activeForm(), static_cast<Form *>(app.main->Form2));
    const DeviceSettings &settings = app.main->deviceSettings;
    QCOMPARE(settings.testMode, std::uint8_t(2));
    QCOMPARE(settings.testUserIndex, QByteArray("2"));
    QCOMPARE(settings.alarmMessages[5], QByteArray("Otwarte okno"));
    const DeviceImage &image = app.main->deviceImage;
    QCOMPARE(slotText(image, 5), QByteArray("Otwarte okno"));
    QCOMPARE(slotText(image, 0), QByteArray("DOM: "));
    // Slot 14 was not edited, so its text as opened, fallbackSlotText(14), is what gets written.
    QCOMPARE(slotText(image, 14), QByteArray(fallbackSlotText(14)));
    // Every slot, edited or not, gets a checksum that matches its text area.
    for (int slot = 0; slot < layout::SlotCount; ++slot)
        QVERIFY2(slotCheckMatches(image, slot), qPrintable(QString::number(slot)));

    // Reopening loads from the image, so the written text shows again.
    openMessages(app);
    QCOMPARE(form.Edit6->text(), QStringLiteral("Otwarte okno"));
}

void MessagesWindowTest::factoryTextsThenBack()
{
    AppFixture app;
    // A different text in each slot, so a slot left unrestored would show.
    for (int slot = 0; slot < layout::SlotCount; ++slot)
        putSlotText(app.main->deviceImage, slot, "Inny tekst " + QByteArray::number(slot));
    TForm3 &form = openMessages(app);
    QCOMPARE(form.Edit16->text(), QStringLiteral("Inny tekst 14"));

    // Restoring the factory texts fills the fields; only the back button writes them into the
    // image.
    form.SpeedButton1->click();
    form.SpeedButton2->click();

    QVERIFY(app.takeBoxes().isEmpty());
    for (int slot = 0; slot < layout::SlotCount; ++slot)
        QCOMPARE(slotText(app.main->deviceImage, slot), QByteArray(fallbackSlotText(slot)));
    openMessages(app);
    for (int slot = 0; slot < layout::SlotCount; ++slot)
        QCOMPARE(form.slotEdits[slot]->text(), QString::fromLatin1(fallbackSlotText(slot)));
}

void MessagesWindowTest::losingActivationStores()
{
    AppFixture app;
    defineUsers(app, {2});
    TForm3 &form = openMessages(app);
    form.CheckBox2->click();
    form.Edit11->setText(QStringLiteral("2"));
    form.Edit16->setText(QStringLiteral("Proba"));
    // A copy, to show below that storing on lost activation leaves the image alone.
    const DeviceImage imageBefore = app.main->deviceImage;

    app.ui.messageBox(QStringLiteral("w oknie przed"));

    const DeviceSettings &settings = app.main->deviceSettings;
    QCOMPARE(settings.testMode, std::uint8_t(2));
    QCOMPARE(settings.testUserIndex, QByteArray("2"));
    QCOMPARE(settings.testMessage, QByteArray("Proba"));
    // Only the settings change; the image is written just by the back button.
    QVERIFY(app.main->deviceImage == imageBefore);
    QCOMPARE(form.Edit16->text(), QStringLiteral("Proba"));
}

void MessagesWindowTest::closeBoxDropsEditsOnReopening()
{
    AppFixture app;
    TForm3 &form = openMessages(app);
    form.Edit4->setText(QStringLiteral("Zmieniony tekst"));

    // The close box stores the fields into the settings but does not write the image.
    form.close();

    QVERIFY(!app.ui.isShown(&form));
    QCOMPARE(app.main->deviceSettings.alarmMessages[3], QByteArray("Zmieniony tekst"));
    openMessages(app);
    // Reopening loads from the image, so the edit is gone and slot 3's fallback text shows.
    QCOMPARE(form.Edit4->text(), QString::fromLatin1(fallbackSlotText(3)));
}

void MessagesWindowTest::exitEndsProgramWithoutStoring()
{
    AppFixture app;
    TForm3 &form = openMessages(app);
    const DeviceSettings settingsBefore = app.main->deviceSettings;
    const DeviceImage imageBefore = app.main->deviceImage;
    form.Edit2->setText(QStringLiteral("Nie zapisany"));

    // The exit button asks the program to end.
    form.SpeedButton5->click();

    QVERIFY(app.ui.exitRequested());
    // Neither the settings nor the image take the unsaved edit, and no box is raised.
    QVERIFY(app.main->deviceSettings == settingsBefore);
    QVERIFY(app.main->deviceImage == imageBefore);
    QVERIFY(app.takeBoxes().isEmpty());
}

QTEST_MAIN(MessagesWindowTest)
#include "messages_window_test.moc"
