#pragma once

#include <QObject>
#include <QString>

class Form;
class TForm1;

// Ctrl+P in the main window (once settings have been loaded or read) and in
// the parameters and messages windows: asks where to save, through the
// UiService's file dialog, and writes the settings sheet of what the windows
// hold at that moment (sheet/settings_sheet.h) as a PDF.
class SheetPrinter : public QObject
{
    Q_OBJECT

public:
    explicit SheetPrinter(TForm1 &main);

    // Prints from that window when it is the window in front; false when it
    // is not, nothing is loaded, the user cancelled or the write failed.
    bool print(Form *from);

    static inline const QString SaveDialogFilter = QStringLiteral("pdf|*.pdf");

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TForm1 &m_main;
};
