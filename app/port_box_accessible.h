#pragma once

#include <QAccessibleWidget>

class QComboBox;

// The port box as screen readers see it: a combo box named by its own
// accessible name, whose value is the port chosen or typed. The toolkit's
// own combo box takes its value for its name on Linux, where it expects a
// label beside it; this window has none.
class PortBoxAccessible : public QAccessibleWidget
{
public:
    explicit PortBoxAccessible(QComboBox *box);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    QComboBox *box() const;
};
