/*
 * Builds the application icon as a DrawnIconEngine over the listed sizes and one resource PNG a
 * size, the size filling both %1 places.
 */
#include "app/app_icon.h"

#include "app/drawn_icon_engine.h"

namespace {
const QString FilePattern = QStringLiteral(":/icons/hicolor/%1x%1/telmira.png");
}

const QList<int> &appIconSizes()
{
    static const QList<int> all = {16, 22, 24, 32, 48, 64, 128, 256};
    return all;
}

QString appIconFile(int size)
{
    return FilePattern.arg(size);
}

QIcon appIcon()
{
    return QIcon(new DrawnIconEngine(appIconSizes(), FilePattern));
}
