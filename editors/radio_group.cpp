#include "editors/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

RadioGroup::RadioGroup(const QString &caption, const QStringList &items, QWidget *parent)
    : QGroupBox(caption, parent)
    , m_group(new QButtonGroup(this))
{
    setAccessibleName(caption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), this);
        button->setAccessibleName(caption + QLatin1Char(' ') + items.at(i));
        m_group->addButton(button, i);
        m_buttons.append(button);
        layout->addWidget(button);
    }
    // Toggled, not clicked: a screen reader's toggle action and a button
    // checked by code select an item without any click, and the group must
    // follow what the screen shows. The button left behind reports its
    // unticking too; only the newly ticked one counts.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            setItemIndex(id);
    });
}

void RadioGroup::setItemIndex(int index)
{
    if (index == m_index || index < -1 || index >= count())
        return;
    m_index = index;
    if (index >= 0) {
        m_buttons.at(index)->setChecked(true);
    } else if (QAbstractButton *checked = m_group->checkedButton()) {
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
    emit itemIndexChanged();
}

QRadioButton *RadioGroup::button(int index) const
{
    return m_buttons.value(index);
}
