#include "app/picture_button.h"

#include <QDir>
#include <QIcon>
#include <QToolButton>

// The pictures live in the static window library, whose resource object the
// linker would otherwise drop.
static void initButtonPictures()
{
    Q_INIT_RESOURCE(buttons);
}

namespace {

// Each picture is drawn for the button's icon size at every scale factor a
// desktop uses, one folder per size in pixels; the icon takes them all and
// the window system picks the one drawn for its scale, so that no picture is
// blown up or shrunk by a fraction.
QIcon picture(const QString &name)
{
    static const bool loaded = (initButtonPictures(), true);
    Q_UNUSED(loaded);
    QIcon icon;
    const QDir folder(QStringLiteral(":/buttons"));
    for (const QString &size : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const int pixels = size.toInt();
        icon.addFile(folder.filePath(size + QLatin1Char('/') + name + QStringLiteral(".png")),
                     QSize(pixels, pixels));
    }
    return icon;
}

} // namespace

QToolButton *makePictureButton(const QString &iconName, const QString &caption, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(picture(iconName));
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
