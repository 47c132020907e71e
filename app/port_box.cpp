/*
 * Works out the port tooltips only when they are about to be seen: opening the list describes
 * every item through describePorts, and a tooltip event on the box describes just the current
 * item.
 */
#include "app/port_box.h"

#include "link/port_names.h"

#include <QHelpEvent>
#include <QToolTip>

PortBox::PortBox(QWidget *parent)
    : QComboBox(parent)
{
}

void PortBox::showPopup()
{
    describeItems();
    QComboBox::showPopup();
}

void PortBox::choosePort(const QString &name)
{
    int index = findText(name);
    // A name the list lacks is appended, so it sits last, at count() - 1.
    if (index < 0) {
        addItem(name);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

bool PortBox::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && currentIndex() >= 0) {
        const auto *help = static_cast<QHelpEvent *>(event);
        QToolTip::showText(help->globalPos(), describePorts({itemText(currentIndex())}).value(0), this);
        return true;
    }
    return QComboBox::event(event);
}

void PortBox::describeItems()
{
    QStringList names;
    for (int i = 0; i < count(); ++i)
        names << itemText(i);
    const QStringList texts = describePorts(names);
    // value(i) gives an empty tooltip to any item past the end of the returned texts.
    for (int i = 0; i < count(); ++i)
        setItemData(i, texts.value(i), Qt::ToolTipRole);
}
