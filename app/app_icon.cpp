#include "app/app_icon.h"

#include "app/app_icon_engine.h"

QIcon appIcon()
{
    return QIcon(new AppIconEngine);
}
