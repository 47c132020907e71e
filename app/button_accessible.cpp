/*
 * Presents a button of the tool's windows to accessibility clients. Role and state are read from
 * the live button at each call, the name falls back to the caption, and press or toggle actions
 * are queued to the event loop rather than run inside the client's call.
 */
#include "app/button_accessible.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>

ButtonAccessible::ButtonAccessible(QAbstractButton *button)
    : QAccessibleWidget(button, QAccessible::Button)
{
}

QAbstractButton *ButtonAccessible::button() const
{
    return static_cast<QAbstractButton *>(widget());
}

QAccessible::Role ButtonAccessible::role() const
{
    if (!button()->isCheckable())
        return QAccessible::Button;
    // A checkable auto-exclusive button reads as a radio button, and any other checkable one as a
    // check box.
    return button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
}

QAccessible::State ButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const QAbstractButton *b = button();
    state.checkable = b->isCheckable();
    state.checked = b->isChecked();
    if (const auto *box = qobject_cast<const QCheckBox *>(b))
        state.checkStateMixed = box->checkState() == Qt::PartiallyChecked;
    state.pressed = b->isDown();
    if (const auto *push = qobject_cast<const QPushButton *>(b))
        state.defaultButton = push->isDefault();
    return state;
}

QString ButtonAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
        QString caption = button()->text();
        // Strips the mnemonic marker, so a caption "&Save" is named "Save".
        caption.remove(QLatin1Char('&'));
        return caption;
    }
    return QAccessibleWidget::text(t);
}

QStringList ButtonAccessible::actionNames() const
{
    QStringList names;
    if (widget()->isEnabled())
        names << (button()->isCheckable() ? toggleAction() : pressAction());
    return names + QAccessibleWidget::actionNames();
}

void ButtonAccessible::doAction(const QString &actionName)
{
    QAbstractButton *b = button();
    const bool press = actionName == pressAction();
    // Names other than press and toggle go to the base class unchanged.
    if (!press && actionName != toggleAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    // A disabled button rejects the action at once, before anything is queued.
    if (!b->isEnabled())
        return;
    // Whatever the reaction does, it does after this call has returned; a
    // button disabled or gone by then does nothing.
    QMetaObject::invokeMethod(
        b,
        [target = QPointer<QAbstractButton>(b), press] {
            if (!target || !target->isEnabled())
                return;
            if (press)
                target->click();
            else
                target->toggle();
        },
        Qt::QueuedConnection);
}
