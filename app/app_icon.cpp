#include "app/app_icon.h"

#include <QSize>

QIcon appIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/telmira.png").arg(size), QSize(size, size));
    return icon;
}
