/*
 * Maps a window's object name to the steps that bring it up. Form2 and Form12 open through the
 * main window's and the parameters window's button handlers, and Form3 through the fixture. Any
 * other name is matched against the listed small windows and shown modally. An unknown name gives
 * null.
 */
#include "support/open_window.h"

#include "support/app_fixture.h"

#include "app/notice_windows.h"
#include "app/progress_window.h"
#include "editors/mask_window.h"
#include "editors/messages_window.h"
#include "editors/parameters_window.h"

Form *openWindow(AppFixture &app, const QString &name)
{
    TForm1 &w = *app.main;
    if (name == QLatin1String("Form1"))
        return &w;
    if (name == QLatin1String("Form2")) {
        w.SpeedButton6Click();
        return w.Form2;
    }
    if (name == QLatin1String("Form3")) {
        app.openMessagesWindow();
        return w.Form3;
    }
    if (name == QLatin1String("Form12")) {
        w.SpeedButton6Click();
        w.Form2->SpeedButton4Click();
        return w.Form12;
    }
    Form *const windows[] = {w.Form4, w.Form5, w.Form6, w.Form7, w.Form8, w.Form10, w.Form11};
    for (Form *window : windows)
        if (window->objectName() == name) {
            app.ui.showModal(window);
            return window;
        }
    return nullptr;
}
