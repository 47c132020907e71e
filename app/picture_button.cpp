#include "app/picture_button.h"

#include <QIcon>
#include <QToolButton>

QToolButton *makePictureButton(const QString &iconName, const QString &caption, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(QIcon(QStringLiteral(":/icons/%1.png").arg(iconName)));
    button->setIconSize(QSize(40, 40));
    button->setFixedSize(52, 52);
    button->setAutoRaise(false);
    nameControl(button, caption);
    button->setToolTip(caption);
    return button;
}

void nameControl(QWidget *control, const QString &labelText)
{
    control->setAccessibleName(labelText);
}
