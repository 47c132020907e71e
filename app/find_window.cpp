/*
 * Builds the finding window on the shared progress window: a second word-wrapped, centred label
 * for ports and seconds left goes in at index 1 of its vertical layout, and the button is renamed
 * to cancel.
 */
#include "app/find_window.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TForm13::TForm13(UiService &ui, QWidget *parent)
    : ProgressWindow(ui, QStringLiteral("Form13"), QStringLiteral("Wyszukiwanie urządzenia"), 100, parent)
{
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setMinimumWidth(460);
    Label2->setAlignment(Qt::AlignCenter);
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, Label2);
    Button1->setText(QStringLiteral("Anuluj"));
    Button1->setAccessibleName(QStringLiteral("Anuluj"));
}
