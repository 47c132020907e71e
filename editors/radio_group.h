#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A captioned group of radio buttons with one selected item. Its change
// reaction (itemIndexChanged) fires whenever the selected item changes,
// whether the user clicked or the program set it, and not when it is set to
// the item it already shows.
class RadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    RadioGroup(const QString &caption, const QStringList &items, QWidget *parent = nullptr);

    int itemIndex() const { return m_index; }   // -1: nothing selected
    void setItemIndex(int index);
    QRadioButton *button(int index) const;
    int count() const { return int(m_buttons.size()); }

signals:
    void itemIndexChanged();

private:
    QButtonGroup *m_group = nullptr;
    QList<QRadioButton *> m_buttons;
    int m_index = -1;
};
