/*
 * Builds the device image from what the parameters and messages windows show right now, then
 * either starts a block write to the device or saves the image as a template file. gatherInput
 * copies every relevant control of both windows into a BuildInput, and zapisz_nastawy hands it to
 * the free build function, which fills the main window's shared device image and settings and
 * returns an outcome with its boxes. Both button handlers create a CloseAtActionEnd guard before
 * building, so a build that asks for the window to close closes it only after every box of that
 * action has been shown.
 */
#include "editors/messages_window.h"

#include "app/main_window.h"
#include "app/ui_service.h"
#include "editors/parameters_window.h"
#include "editors/radio_group.h"
#include "settings/cp1250.h"
#include "settings/encoding.h"
#include "settings/template_file.h"

#include <QCheckBox>
#include <QLineEdit>

#include <utility>

namespace {

const QString WriteNotConnected = QStringLiteral("Zapis ustawień nie może być przeprowadzony, Wybierz port komputera, wyłącz i włącz urządzenie a następnie nacinij przycisk \"Nawiąż połączenie\"");
const QString WriteRefused = QStringLiteral("Zapis ustawień nie może być przeprowadzony,skoryguj ustawienia");
const QString SaveDone = QStringLiteral("Operacja zapisu do pliku przeprowadzona pomyślnie");
const QString SaveFailed = QStringLiteral("Operacja zapisu nie powiodła się");

// Converts the box's Unicode text to cp1250 bytes, so every text that goes into the image is in
// the device's code page.
Text textOf(const QLineEdit *edit)
{
    return cp1250::fromUnicode(edit->text());
}

// Slot order follows slotEdits, so slot 0 is the header and the last slot the test message; the
// loop relies on layout::SlotCount not exceeding slotEdits' fifteen entries.
std::array<Text, layout::SlotCount> slotTextsOf(const TForm3 &messages)
{
    std::array<Text, layout::SlotCount> texts;
    for (std::size_t slot = 0; slot < texts.size(); ++slot)
        texts[slot] = textOf(messages.slotEdits[slot]);
    return texts;
}

// What the two windows show at this moment; the parameters window stays open
// under this one, so its controls hold the user's latest edits.
BuildInput gatherInput(const TForm2 &parameters, const TForm3 &messages)
{
    BuildInput in;
    in.smsCentre = textOf(parameters.Edit7);
    // Only indexes 1 to 4 are filled; index 0 keeps its default value.
    for (int u = 1; u <= 4; ++u)
        in.userNumbers[std::size_t(u)] = textOf(parameters.userNumberBox(u));
    in.echo = parameters.CheckBox17->isChecked();
    for (std::size_t i = 0; i < in.inputs.size(); ++i)
        in.inputs[i] = parameters.inputBoxes[i]->isChecked();
    in.output1PermanentItem = parameters.RadioGroup2->itemIndex();
    in.output2PermanentItem = parameters.RadioGroup3->itemIndex();
    in.output1AutoItem = parameters.RadioGroup4->itemIndex();
    in.output2AutoItem = parameters.RadioGroup5->itemIndex();
    in.output1Seconds = textOf(parameters.Edit5);
    in.output2Seconds = textOf(parameters.Edit12);
    in.dailySmsLimit = textOf(parameters.Edit1);
    in.smsCountOn = parameters.CheckBox20->isChecked();
    in.smsCount = textOf(parameters.Edit4);
    in.balanceReportOn = parameters.CheckBox9->isChecked();
    in.daysOn = parameters.CheckBox10->isChecked();
    in.days = textOf(parameters.Edit3);
    in.balanceCode = textOf(parameters.Edit2);

    // The two test boxes are passed separately, so both can be set at once.
    in.testSms = messages.CheckBox1->isChecked();
    in.testClip = messages.CheckBox2->isChecked();
    in.testIndex = textOf(messages.Edit11);
    in.slotTexts = slotTextsOf(messages);
    return in;
}

// Closes the window when the button's work is over, however it ended, if a
// closing failure of the build asked for that meanwhile.
class CloseAtActionEnd
{
public:
    CloseAtActionEnd(Form &window, bool &closeRequested)
        : m_window(window), m_closeRequested(closeRequested)
    {
        // Clearing the flag on entry keeps a close request left over from an earlier action from
        // closing the window now.
        m_closeRequested = false;
    }
    ~CloseAtActionEnd()
    {
        // exchange reads and resets the flag in one step, so the next action always starts with it
        // cleared.
        if (std::exchange(m_closeRequested, false))
            m_window.closeForm();
    }
    CloseAtActionEnd(const CloseAtActionEnd &) = delete;
    CloseAtActionEnd &operator=(const CloseAtActionEnd &) = delete;

private:
    Form &m_window;
    bool &m_closeRequested;
};

} // namespace

bool TForm3::zapisz_nastawy()
{
    // Reset first, so that a failure from an earlier action cannot carry over into this one.
    buildFailed = false;
    const BuildInput input = gatherInput(*m_main.Form2, *this);
    const BuildOutcome outcome = ::zapisz_nastawy(input, m_main.deviceImage, m_main.deviceSettings);
    buildFailed = outcome.failed;
    // The window goes only when the whole action is over, so that the
    // user reads every box, the write button's own included, first.
    if (outcome.closesWindow)
        m_closeAfterAction = true;
    for (const QString &box : outcome.boxes)
        ui().errorBox(box);
    // A non-integer drive time ends the action; its box comes after the other boxes, and returning
    // false tells callers to stop without showing a box of their own.
    if (outcome.ended()) {
        ui().errorBox(outcome.conversionError);
        return false;
    }
    return true;
}

// This only ever sets buildFailed and never clears it, so a failure already recorded by
// zapisz_nastawy stays in place.
void TForm3::zapisz_komunikaty()
{
    BuildOutcome outcome;
    ::zapisz_komunikaty(slotTextsOf(*this), m_main.deviceImage, outcome);
    if (outcome.failed)
        buildFailed = true;
    for (const QString &box : outcome.boxes)
        ui().errorBox(box);
}

void TForm3::SpeedButton4Click()
{
    LinkController &link = m_main.link();
    // Cleared before the connection check, so it is cleared even when the write is refused.
    link.watchdogArmed = false;
    if (!link.connected) {
        ui().errorBox(WriteNotConnected);
        return;
    }

    // The guard is created only after the connection check, so the not-connected return neither
    // resets nor acts on m_closeAfterAction.
    const CloseAtActionEnd end(*this, m_closeAfterAction);
    if (!zapisz_nastawy())
        return;
    if (buildFailed) {
        ui().errorBox(WriteRefused);
        return;
    }
    link.Start_Write();
}

void TForm3::SpeedButton3Click()
{
    const CloseAtActionEnd end(*this, m_closeAfterAction);
    if (!zapisz_nastawy())
        return;
    if (!buildFailed) {
        // An empty path skips both the save and its result box.
        const QString path = ui().saveFileName(SaveDialog1Filter);
        if (!path.isEmpty())
            ui().messageBox(saveTemplate(path, m_main.deviceImage) ? SaveDone : SaveFailed);
    }
    // No block write goes out after a save, not even one left pending
    // by an earlier write.
    m_main.link().writePending = false;
}
