#include "app/picture_button.h"

#include "app/drawn_icon_engine.h"

#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

// The pictures live in the static window library, whose resource object the
// linker would otherwise drop.
static void initButtonPictures()
{
    Q_INIT_RESOURCE(buttons);
}

namespace {

// Each picture is drawn for the button's icon size at every scale factor a
// desktop uses, one folder per size in pixels; the icon offers them all and
// the window system takes the one drawn for its scale, so that no picture is
// blown up or shrunk by a fraction. Only that one is ever decoded.
const QList<int> &pictureSizes()
{
    static const QList<int> sizes = [] {
        initButtonPictures();
        QList<int> found;
        for (const QString &folder :
             QDir(QStringLiteral(":/buttons")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            found.append(folder.toInt());
        return found;
    }();
    return sizes;
}

QIcon picture(const QString &name)
{
    return QIcon(new DrawnIconEngine(pictureSizes(), QStringLiteral(":/buttons/%1/") + name
                                                         + QStringLiteral(".png")));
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
    button->setToolTip(caption.trimmed());
    return button;
}

void captionButton(QLabel *caption, QToolButton *button)
{
    caption->setBuddy(button);
    nameControl(caption, caption->text());
}

void nameControl(QWidget *control, const QString &labelText)
{
    control->setAccessibleName(labelText.trimmed());
}
