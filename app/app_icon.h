#pragma once

#include <QIcon>
#include <QList>
#include <QString>

// The application icon with every size it is drawn at, so that title bars,
// task bars and switchers pick a crisp one at any scale. Set once for the
// whole application; the windows take it from there. A size is decoded only
// when the window system asks for it, not when the icon is made.
QIcon appIcon();

// The hicolor sizes it is drawn at, and the picture of each.
const QList<int> &appIconSizes();
QString appIconFile(int size);
