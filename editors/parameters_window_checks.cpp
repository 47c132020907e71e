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
#include "editors/radio_group.h"
#include "settings/editor_rules.h"
#include "settings/number_text.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

// Shows a refusal's box and puts its replacement in; the replacement runs
// the field's check again, nested.
void refuse(UiService &ui, QLineEdit *box, const editor_rules::Refusal &refusal)
{
    if (refusal.plainBox)
        ui.messageBox(refusal.message);
    else
        ui.errorBox(refusal.message);
    if (refusal.replacement)
        box->setText(*refusal.replacement);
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
    if (const auto refusal = editor_rules::userNumber(user, box->text()))
        refuse(ui(), box, *refusal);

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

    ui().errorBox(editor_rules::testTargetLost());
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
    if (const auto refusal = editor_rules::balanceCode(Edit2->text()))
        refuse(ui(), Edit2, *refusal);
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
        ui().errorBox(editor_rules::reportNeedsCode());
    }
    setBoxEnabled(Edit4, CheckBox20->isChecked());
}

void TForm2::CheckBox10Click()
{
    if (!m_main.settled)
        return;
    if (CheckBox10->isChecked() && Edit2->text().isEmpty()) {
        CheckBox10->setChecked(false);
        ui().errorBox(editor_rules::reportNeedsCode());
    }
    setBoxEnabled(Edit3, CheckBox10->isChecked());
}

// ---- intervals, daily limit, drive times ------------------------------------
// An empty box is never an error: the image build reports what is missing.

void TForm2::Edit4Change()
{
    if (!m_main.settled)
        return;
    if (const auto refusal = editor_rules::smsCount(Edit4->text()))
        refuse(ui(), Edit4, *refusal);
}

void TForm2::Edit3Change()
{
    if (!m_main.settled)
        return;
    if (const auto refusal = editor_rules::days(Edit3->text()))
        refuse(ui(), Edit3, *refusal);
}

void TForm2::Edit1Change()
{
    if (const auto refusal = editor_rules::dailySmsLimit(Edit1->text()))
        refuse(ui(), Edit1, *refusal);
}

void TForm2::Edit5Change()
{
    driveTimeChange(Edit5, RadioGroup4, 1);
}

void TForm2::Edit12Change()
{
    driveTimeChange(Edit12, RadioGroup5, 2);
}

void TForm2::driveTimeChange(QLineEdit *seconds, RadioGroup *automatic, int output)
{
    if (!m_main.settled)
        return;
    if (const auto refusal = editor_rules::driveTime(output, seconds->text(), automatic->itemIndex() == 0))
        refuse(ui(), seconds, *refusal);
}
