#pragma once

#include <QIcon>

// The application icon with every size it is drawn at, so that title bars,
// task bars and switchers pick a crisp one at any scale. Set once for the
// whole application; the windows take it from there.
QIcon appIcon();
