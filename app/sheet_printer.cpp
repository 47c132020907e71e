#include "app/sheet_printer.h"

#include "app/main_window.h"
#include "app/ui_service.h"
#include "settings/settings_report.h"
#include "editors/messages_window.h"
#include "editors/parameters_window.h"
#include "settings/decoding.h"
#include "settings/field_checks.h"
#include "sheet/settings_sheet.h"

#include <QKeyEvent>

namespace {

// The template save's own words: saving a sheet is the same kind of act.
const QString SavedText = QStringLiteral("Operacja zapisu do pliku przeprowadzona pomyślnie");
const QString NotSavedText = QStringLiteral("Operacja zapisu nie powiodła się");

} // namespace

SheetPrinter::SheetPrinter(TForm1 &main)
    : QObject(&main)
    , m_main(main)
{
    for (Form *window : {static_cast<Form *>(&main), static_cast<Form *>(main.Form2),
                         static_cast<Form *>(main.Form3)})
        if (window)
            window->installEventFilter(this);
}

bool SheetPrinter::eventFilter(QObject *watched, QEvent *event)
{
    // The key reaches the window when the control in front of it (an edit
    // box, a button) has no use for it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Print)) {
        print(static_cast<Form *>(watched));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool SheetPrinter::print(Form *from)
{
    UiService &ui = m_main.ui();
    if (ui.activeForm() != from)
        return false;
    // The main window alone holds only the blank start-up settings until a
    // template is loaded or the device read.
    if (from == &m_main && m_main.settingsOrigin.kind == SettingsSheet::Origin::None)
        return false;

    const QString path = ui.saveFileName(SaveDialogFilter);
    if (path.isEmpty())
        return false;

    // The messages window stored its texts when the dialog came in front of
    // it; the parameters window keeps its controls through boxes, so what
    // it shows is taken here, as leaving it would store it.
    DeviceSettings shown = m_main.deviceSettings;
    if (from == m_main.Form2)
        m_main.Form2->storeInto(shown);
    DeviceSettings decoded;
    decodeAll(m_main.deviceImage, decoded);
    const FieldChecks checks =
        SettingsSheet::checksOfShown(checkFields(m_main.deviceImage), decoded, shown);
    const SettingsReport report(shown, checks);
    const SettingsSheet sheet(report, checks.failed(), m_main.settingsOrigin, SettingsSheet::Language::Polish);
    QString reason;
    const QByteArray pdf = sheet.pdf();
    if (pdf.isEmpty() || !saveSheet(path, pdf, &reason)) {
        ui.messageBox(NotSavedText);
        return false;
    }
    ui.messageBox(SavedText);
    return true;
}
