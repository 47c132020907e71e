#pragma once

#include <QComboBox>

// The port box. Each item's tooltip says what that port opens on this
// machine, or that nothing is there; the box's own tooltip does the same for
// the chosen item. Both are worked out when they are about to be seen - the
// list opening, the pointer resting on the box - never at start-up, because
// listing the system's serial ports takes time and ports come and go.
class PortBox : public QComboBox
{
    Q_OBJECT

public:
    explicit PortBox(QWidget *parent = nullptr);

    void showPopup() override;

    // Selects the item naming the port, as if the user had chosen it, so
    // that the port the next connect opens follows; an item is added for a
    // port the box does not list.
    void choosePort(const QString &name);

signals:
    // The user asked to find the device on every port.
    void findRequested();

protected:
    bool event(QEvent *event) override;

private:
    void describeItems();
};
