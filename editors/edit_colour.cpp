/*
 * Enables or disables a line edit and sets its base colour in every palette group. The chosen
 * BoxColour is recorded in a dynamic property so that boxColour can read it back.
 */
#include "editors/edit_colour.h"

#include <QLineEdit>
#include <QPalette>

namespace {
const char *const ColourProperty = "telmiraBoxColour";
const QColor ScrollBarGrey(0xC8, 0xC8, 0xC8);
}

void setBoxEnabled(QLineEdit *box, bool enabled)
{
    box->setEnabled(enabled);
    QPalette palette = box->palette();
    const QColor base = enabled ? QPalette().color(QPalette::Active, QPalette::Base) : ScrollBarGrey;
    palette.setColor(QPalette::Active, QPalette::Base, base);
    palette.setColor(QPalette::Inactive, QPalette::Base, base);
    palette.setColor(QPalette::Disabled, QPalette::Base, base);
    box->setPalette(palette);
    box->setProperty(ColourProperty, int(enabled ? BoxColour::Window : BoxColour::ScrollBar));
}

BoxColour boxColour(const QLineEdit *box)
{
    const QVariant v = box->property(ColourProperty);
    // A box never passed to setBoxEnabled has no such property and counts as Window.
    return v.isValid() ? BoxColour(v.toInt()) : BoxColour::Window;
}
