/*
 * Presents the port box to accessibility clients with its own value, state, children and actions.
 * The value is the edit field's text when the box is editable, else the current item's text. The
 * children are the drop-down view at index 0 and, only while the box is editable, the edit field
 * at index 1; child, indexOfChild and childAt all keep that numbering. Both the show-menu and
 * press actions toggle the list open or shut.
 */
#include "app/port_box_accessible.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

PortBoxAccessible::PortBoxAccessible(QComboBox *box)
    : QAccessibleWidget(box, QAccessible::ComboBox)
{
}

QComboBox *PortBoxAccessible::box() const
{
    return static_cast<QComboBox *>(widget());
}

QString PortBoxAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
    return QAccessibleWidget::text(t);
}

QAccessible::State PortBoxAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = box()->isEditable();
    state.expandable = true;
    // Expanded follows whether the drop-down view is visible, the same test doAction uses to
    // choose between hiding and showing.
    state.expanded = box()->view()->isVisible();
    return state;
}

// Children as the toolkit gives them: the drop-down list, then the edit
// field.
int PortBoxAccessible::childCount() const
{
    return box()->isEditable() ? 2 : 1;
}

QAccessibleInterface *PortBoxAccessible::child(int index) const
{
    if (index == 0)
        return QAccessible::queryAccessibleInterface(box()->view());
    if (index == 1 && box()->isEditable())
        return QAccessible::queryAccessibleInterface(box()->lineEdit());
    return nullptr;
}

int PortBoxAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    if (child->object() == box()->view())
        return 0;
    if (box()->isEditable() && child->object() == box()->lineEdit())
        return 1;
    return -1;
}

// x and y are screen coordinates.
QAccessibleInterface *PortBoxAccessible::childAt(int x, int y) const
{
    // Only the edit field is hit-tested; a point anywhere else, the list included, yields no
    // child.
    if (!box()->isEditable())
        return nullptr;
    const QLineEdit *field = box()->lineEdit();
    return field->rect().contains(field->mapFromGlobal(QPoint(x, y))) ? child(1) : nullptr;
}

QStringList PortBoxAccessible::actionNames() const
{
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

// Opening the list waits for nothing: it needs no deferring.
void PortBoxAccessible::doAction(const QString &actionName)
{
    if (actionName != showMenuAction() && actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    // A visible list is hidden and a hidden one opened, so repeating the action toggles it.
    if (box()->view()->isVisible())
        box()->hidePopup();
    else
        box()->showPopup();
}
