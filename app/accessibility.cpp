#include "app/accessibility.h"

#include "app/button_accessible.h"
#include "app/form.h"
#include "app/port_box.h"
#include "app/port_box_accessible.h"
#include "app/window_accessible.h"

#include <QAbstractButton>
#include <QAccessible>

namespace {

// Asked for each object once, before the toolkit's own interfaces. Boxes
// and file dialogs keep the toolkit's interfaces: only the tool's windows
// and what they hold get these.
QAccessibleInterface *toolInterface(const QString &, QObject *object)
{
    if (auto *form = qobject_cast<Form *>(object))
        return new WindowAccessible(form);
    if (auto *box = qobject_cast<PortBox *>(object))
        return new PortBoxAccessible(box);
    if (auto *button = qobject_cast<QAbstractButton *>(object))
        if (qobject_cast<Form *>(button->window()))
            return new ButtonAccessible(button);
    return nullptr;
}

} // namespace

void installAccessibleInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(&toolInterface);
        return true;
    }();
    Q_UNUSED(installed);
}
