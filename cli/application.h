#pragma once

#include <QCoreApplication>

#include <memory>

// telmira-cli's application object. Only the settings sheet draws text, which
// needs Qt Gui's fonts: for it a QGuiApplication on the minimal platform,
// with the system's fonts but no display, so that it also runs over ssh, in
// a cron job or in a service; every other command keeps to Qt Core and
// starts as quickly as before.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv);

// Whether the command line asks for the settings sheet: its command is the
// first argument that is not an option.
bool wantsSheet(int argc, char **argv);
