#pragma once

#include <QComboBox>

#include <functional>

// The port box: "COM1".."COM16", then every other port this computer has
// (extraPortNames()), then an item that asks for the device to be found.
// The other ports are listed afresh whenever the list opens, as adapters come
// and go; the one chosen stays listed when it has gone, so that the next
// connect says it is missing. Each item's tooltip says what that port opens
// on this machine, or that nothing is there; the box's own tooltip does the
// same for the chosen item. Both are worked out when they are about to be
// seen - the list opening, the pointer resting on the box - never at
// start-up, because listing the system's serial ports takes time.
//
// The box never names a port it does not use: a name typed into it that is
// a port here is chosen as if picked from the list, any other text is put
// back to the chosen port when editing ends (Enter, the box losing focus)
// and when acceptTypedName() is called.
class PortBox : public QComboBox
{
    Q_OBJECT

public:
    // Where the box learns of the ports, for tests: the ports beyond the
    // sixteen, and the name a typed port opens under when it is here (empty
    // when it is not).
    struct PortList
    {
        std::function<QStringList()> extraPorts;
        std::function<QString(const QString &)> presentPort;
    };

    static inline const QString FindItemText = QStringLiteral("Wyszukaj urządzenie...");

    explicit PortBox(QWidget *parent = nullptr);

    void setPortList(PortList list);

    // Chooses the item naming that port, adding it among the other ports
    // when it is not listed, exactly as a user's choice does.
    void choosePort(const QString &name);
    // The port an item names; empty for the find item.
    QString portAt(int index) const;
    int findItemIndex() const { return count() - 1; }
    // Makes the text in the box the chosen port's name: a typed name of a
    // port that is here is chosen, any other text is put back.
    void acceptTypedName();

    void showPopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The find item was chosen; the port chosen before stays chosen.
    void findRequested();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onIndexChanged(int index);
    void refreshExtraPorts();
    int indexOfPort(const QString &name) const;
    void describeItems();
    QSize hintOfTheSixteen(bool minimum) const;

    PortList m_list;
    int m_chosen = 0;
    mutable QSize m_sizeHint;
    mutable QSize m_minimumSizeHint;
};
