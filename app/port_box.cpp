#include "app/port_box.h"

#include "link/port_names.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolTip>
#include <QWheelEvent>

namespace {

constexpr int BoxPorts = 16;

} // namespace

PortBox::PortBox(QWidget *parent)
    : QComboBox(parent)
    , m_list{extraPortNames, presentPortName}
{
    for (int n = 1; n <= BoxPorts; ++n)
        addItem(QStringLiteral("COM%1").arg(n));
    addItem(FindItemText);
    // Before anyone else hears of the change: the find item never stays
    // chosen.
    connect(this, &QComboBox::currentIndexChanged, this, &PortBox::onIndexChanged);
}

void PortBox::setPortList(PortList list)
{
    m_list = std::move(list);
}

QString PortBox::portAt(int index) const
{
    if (index < 0 || index >= findItemIndex())
        return {};
    return itemText(index);
}

int PortBox::indexOfPort(const QString &name) const
{
    const QString com = canonicalComName(name);
    for (int i = 0; i < findItemIndex(); ++i) {
        const QString item = itemText(i);
        if (item == name || (!com.isEmpty() && canonicalComName(item) == com))
            return i;
    }
    return -1;
}

void PortBox::onIndexChanged(int index)
{
    if (index < 0)
        return;
    if (index != findItemIndex()) {
        m_chosen = index;
        return;
    }
    // Back to the port that was chosen before anything else reads the box.
    setCurrentIndex(m_chosen);
    emit findRequested();
}

void PortBox::choosePort(const QString &name)
{
    const QString com = canonicalComName(name);
    const QString port = com.isEmpty() ? name : com;
    if (port.isEmpty() || port == FindItemText)
        return;
    int index = indexOfPort(port);
    if (index < 0) {
        index = findItemIndex();
        insertItem(index, port);
    }
    setCurrentIndex(index);
    emit activated(index);
    emit textActivated(itemText(index));
}

void PortBox::acceptTypedName()
{
    if (!isEditable())
        return;
    const QString typed = lineEdit()->text().trimmed();
    if (typed == itemText(currentIndex()))
        return;
    if (!typed.isEmpty() && typed != FindItemText) {
        const int index = indexOfPort(typed);
        if (index >= 0) {
            choosePort(itemText(index));
            return;
        }
        const QString present = m_list.presentPort ? m_list.presentPort(typed) : QString();
        if (!present.isEmpty()) {
            choosePort(present);
            return;
        }
    }
    lineEdit()->setText(itemText(currentIndex()));
}

void PortBox::refreshExtraPorts()
{
    if (!m_list.extraPorts)
        return;
    QStringList wanted;
    const QStringList listed = m_list.extraPorts();
    for (const QString &name : listed) {
        if (!name.isEmpty() && name != FindItemText && !wanted.contains(name)
            && (indexOfPort(name) < 0 || indexOfPort(name) >= BoxPorts))
            wanted.append(name);
    }
    // A chosen port that has gone stays chosen: the next connect says it is
    // missing, as for any port that is not there.
    const QString chosen = portAt(m_chosen);
    if (m_chosen >= BoxPorts && !wanted.contains(chosen))
        wanted.append(chosen);

    QStringList present;
    for (int i = BoxPorts; i < findItemIndex(); ++i)
        present.append(itemText(i));
    if (present == wanted)
        return;

    // The chosen port is the same before and after: nobody needs to hear.
    const QSignalBlocker quiet(this);
    while (findItemIndex() > BoxPorts)
        removeItem(BoxPorts);
    insertItems(BoxPorts, wanted);
    m_chosen = m_chosen >= BoxPorts ? BoxPorts + int(wanted.indexOf(chosen)) : m_chosen;
    setCurrentIndex(m_chosen);
}

void PortBox::showPopup()
{
    refreshExtraPorts();
    describeItems();
    // The box keeps the width of the sixteen; its list is as wide as the
    // longest item, so that no name is cut short.
    QAbstractItemView *list = view();
    int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
    if (count() > maxVisibleItems())
        width += list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(width);
    QComboBox::showPopup();
}

bool PortBox::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && currentIndex() >= 0) {
        const auto *help = static_cast<QHelpEvent *>(event);
        QToolTip::showText(help->globalPos(), describePorts({itemText(currentIndex())}).value(0), this);
        return true;
    }
    // Editing ends when the box loses focus; QLineEdit's editingFinished
    // comes also when the window does, and not when the list opens.
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        const bool handled = QComboBox::event(event);
        acceptTypedName();
        return handled;
    }
    return QComboBox::event(event);
}

void PortBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Stepping through the ports without opening the list meets the
        // ports here now.
        if (!(event->modifiers() & Qt::AltModifier))
            refreshExtraPorts();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        QComboBox::keyPressEvent(event);
        acceptTypedName();
        return;
    default:
        break;
    }
    QComboBox::keyPressEvent(event);
}

void PortBox::wheelEvent(QWheelEvent *event)
{
    // Turning the wheel over the box does not start a search.
    if (!view()->isVisible() && event->angleDelta().y() < 0 && currentIndex() == findItemIndex() - 1) {
        event->accept();
        return;
    }
    QComboBox::wheelEvent(event);
}

void PortBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_sizeHint = QSize();
        m_minimumSizeHint = QSize();
    }
    QComboBox::changeEvent(event);
}

QSize PortBox::sizeHint() const
{
    if (!m_sizeHint.isValid())
        m_sizeHint = hintOfTheSixteen(false);
    return m_sizeHint;
}

QSize PortBox::minimumSizeHint() const
{
    if (!m_minimumSizeHint.isValid())
        m_minimumSizeHint = hintOfTheSixteen(true);
    return m_minimumSizeHint;
}

// The main window is laid out around a box of the sixteen: the items after
// them, longer as they may be, leave its size as it was.
QSize PortBox::hintOfTheSixteen(bool minimum) const
{
    QComboBox sixteen;
    sixteen.setStyle(style());
    sixteen.setFont(font());
    sixteen.setEditable(isEditable());
    for (int n = 1; n <= BoxPorts; ++n)
        sixteen.addItem(QStringLiteral("COM%1").arg(n));
    return minimum ? sixteen.minimumSizeHint() : sixteen.sizeHint();
}

void PortBox::describeItems()
{
    QStringList names;
    for (int i = 0; i < findItemIndex(); ++i)
        names << itemText(i);
    const QStringList texts = describePorts(names);
    for (int i = 0; i < findItemIndex(); ++i)
        setItemData(i, texts.value(i), Qt::ToolTipRole);
}
