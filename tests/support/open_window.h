#pragma once

#include <QString>

class Form;
struct AppFixture;

// Brings up the window with the given object name ("Form1" to "Form12") the
// way the tool brings it up: the editors through the windows that open them,
// the small windows shown modally over the main window.
Form *openWindow(AppFixture &app, const QString &name);
