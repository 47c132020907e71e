// The parameters window's field checks. Each runs as its control changes,
// whoever changed it; a rejected value gets its box and a replacement value,
// and the replacement runs the check again, nested, before the outer run
// goes on. The ones that wait for `settled` stay quiet while the window fills
// itself on activation.

#include "editors/parameters_window.h"

#include "app/main_window.h"
#include "app/ui_service.h"
#include "editors/edit_colour.h"
#include "editors/messages_window.h"
#include "editors/number_text.h"
#include "editors/radio_group.h"
#include "settings/cp1250.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

constexpr int MaxNumberDigits = 17;
constexpr int MaxBalanceCodeChars = 20;

struct UserNumberTexts
{
    QString tooLong;
    QString notNumber;
};

const UserNumberTexts &userNumberTexts(int user)
{
    static const UserNumberTexts texts[4] = {
        {QStringLiteral("Za duża liczba cyfr w definicji numeru użytkownika 1"),
         QStringLiteral("Numer powinien zawierać tylko cyfry")},
        {QStringLiteral("Za duża liczba cyfr w definicja uytkownika 2"),
         QStringLiteral("Numer powinien zawierać tylko cyfry  ")},
        {QStringLiteral("Za duża liczba cyfr w definicji uzytkownika 3"),
         QStringLiteral("Numer powinien zawierać tylko cyfry")},
        {QStringLiteral("Za duża liczba cyfr w definicji użytkownika 4"),
         QStringLiteral("Numer powinien zawierać tylko cyfry")},
    };
    return texts[user - 1];
}

} // namespace

// ---- user numbers -------------------------------------------------------------

void TForm2::Edit8Change() { userNumberChange(1); }
void TForm2::Edit9Change() { userNumberChange(2); }
void TForm2::Edit10Change() { userNumberChange(3); }
void TForm2::Edit11Change() { userNumberChange(4); }

void TForm2::userNumberChange(int user)
{
    QLineEdit *box = userNumberBox(user);
    const UserNumberTexts &texts = userNumberTexts(user);

    if (cp1250::length(box->text()) > MaxNumberDigits) {
        ui().errorBox(texts.tooLong);
        box->clear();
    }
    if (!box->text().isEmpty() && !isNumber(box->text())) {
        ui().errorBox(texts.notNumber);
        box->clear();
    }

    // The test SMS cannot go to a user who has no number any more. An index
    // that is not a whole number names no user, so it is left to the index
    // check of the messages window. While this window fills itself the
    // messages window still shows the test choice of the last visit, not the
    // one of the settings being shown, so there is nothing to judge yet.
    TForm3 *messages = m_main.Form3;
    if (m_filling || !box->text().isEmpty() || !messages || !messages->CheckBox1->isChecked())
        return;
    const std::optional<qint64> index = wholeNumber(messages->Edit11->text());
    if (!index || *index != user)
        return;

    ui().errorBox(QStringLiteral("zmień index uzytkownika do którego wysyłany jest SMS testowy"));
    messages->CheckBox1->setChecked(false);
    messages->Edit11->clear();
    // Neither test box is on now, so the index box goes grey and inactive,
    // as the messages window leaves it whenever no test is chosen.
    setBoxEnabled(messages->Edit11, false);
    // Stored with the window's other values when it is left: the next
    // activation shows the test choice from the settings, and it must not
    // come back aimed at the user who has just lost the number.
    m_testTargetCleared = true;
}

// ---- balance reporting ----------------------------------------------------------

void TForm2::Edit2Change()
{
    if (cp1250::length(Edit2->text()) > MaxBalanceCodeChars) {
        ui().messageBox(
            QStringLiteral("Za duża liczba znaków w definicji numeru badania stanu konta"));
        Edit2->clear();
    }
    // Without a code the device cannot ask for the balance, so neither report
    // can stay on.
    if (Edit2->text().isEmpty()) {
        CheckBox20->setChecked(false);
        CheckBox10->setChecked(false);
        setBoxEnabled(Edit4, false);
        setBoxEnabled(Edit3, false);
    }
}

void TForm2::CheckBox9Click()
{
    if (!m_main.settled)
        return;
    setBoxEnabled(Edit2, CheckBox9->isChecked());
}

void TForm2::CheckBox20Click()
{
    if (!m_main.settled)
        return;
    if (CheckBox20->isChecked() && Edit2->text().isEmpty()) {
        CheckBox20->setChecked(false);
        ui().errorBox(QStringLiteral("Zdefiniuj najpierw numer badania stanu konta"));
    }
    setBoxEnabled(Edit4, CheckBox20->isChecked());
}

void TForm2::CheckBox10Click()
{
    if (!m_main.settled)
        return;
    if (CheckBox10->isChecked() && Edit2->text().isEmpty()) {
        CheckBox10->setChecked(false);
        ui().errorBox(QStringLiteral("Zdefiniuj najpierw numer badania stanu konta"));
    }
    setBoxEnabled(Edit3, CheckBox10->isChecked());
}

// ---- intervals, daily limit, drive times ------------------------------------
// An empty box is never an error: the image build reports what is missing.

void TForm2::Edit4Change()
{
    if (!m_main.settled)
        return;
    const QString text = Edit4->text();
    if (text.isEmpty())
        return;
    if (text == QLatin1String("0")) {
        ui().errorBox(QStringLiteral(
            "Błąd! Ilościowe informowanie o stanie konta ma zawierać się w przedziale od 10 do 9999"));
        return;
    }
    const std::optional<qint64> value = wholeNumber(text);
    if (!value || *value > 9999) {
        ui().errorBox(QStringLiteral(
            "Błąd! Ilościowe informowanie o stanie konta nie może przekraczać 9999 SMS"));
        Edit4->setText(QStringLiteral("10"));
    }
}

void TForm2::Edit3Change()
{
    if (!m_main.settled)
        return;
    const QString text = Edit3->text();
    if (text.isEmpty())
        return;
    const std::optional<qint64> value = wholeNumber(text);
    if (value && *value > 999) {
        ui().errorBox(QStringLiteral(
            "Błąd! Czasowe informowanie o stanie konta musi zawierać sie w przedziale od 1 do 999 dni"));
        Edit3->setText(QStringLiteral("1"));
    } else if (!value) {
        ui().errorBox(QStringLiteral(
            "Błąd! Czasowe informowanie o stanie konta musi zawierać się w przedziale od 1 do 999 dni"));
        Edit3->setText(QStringLiteral("1"));
    }
}

void TForm2::Edit1Change()
{
    const QString text = Edit1->text();
    if (text.isEmpty())
        return;
    const QString replacement = QStringLiteral("20");
    if (text == QLatin1String("0")) {
        ui().errorBox(QStringLiteral("Błąd! Dobowy limit SMS nie może zaczynać sie od liczby 0"));
        Edit1->setText(replacement);
        return;
    }
    const std::optional<qint64> value = wholeNumber(text);
    if (value && *value > 9999) {
        ui().errorBox(QStringLiteral("Błąd! Dobowy limit SMS nie może przekraczać 99999"));
        Edit1->setText(replacement);
    } else if (!value) {
        ui().errorBox(QStringLiteral("Błąd! Dobowy limit SMS nie może przekraczać 99999 "));
        Edit1->setText(replacement);
    }
}

void TForm2::Edit5Change()
{
    driveTimeChange(Edit5, RadioGroup4,
                    QStringLiteral(
                        "Błąd! Automatyczne wysterowanie wyjscia 1 musi zawierać się w przedziale od 1 do 999 sekund."));
}

void TForm2::Edit12Change()
{
    driveTimeChange(Edit12, RadioGroup5,
                    QStringLiteral(
                        "Błąd! Automatyczne wysterowanie wyjscia 2 musi zawierać się w przedziale od 1 do 999 sekund."));
}

// The range matters only while the output is driven automatically ("TAK");
// malformed text is refused either way.
void TForm2::driveTimeChange(QLineEdit *seconds, RadioGroup *automatic, const QString &message)
{
    if (!m_main.settled)
        return;
    const QString text = seconds->text();
    if (text.isEmpty())
        return;
    const std::optional<qint64> value = wholeNumber(text);
    const bool outOfRange = value && (*value < 1 || *value > 999) && automatic->itemIndex() == 0;
    if (!value || outOfRange) {
        ui().errorBox(message);
        seconds->setText(QStringLiteral("30"));
    }
}
