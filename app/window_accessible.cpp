/*
 * Reports each tool window to accessibility clients with the role its Form picks.
 */
#include "app/window_accessible.h"

#include "app/form.h"

WindowAccessible::WindowAccessible(Form *form)
    : QAccessibleWidget(form)
{
}

QAccessible::Role WindowAccessible::role() const
{
    return static_cast<const Form *>(widget())->accessibleRole();
}
