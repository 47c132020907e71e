#pragma once

#include "app/main_window.h"
#include "app/ui_service.h"

#include <memory>

class FakeSerialPort;

// The whole tool, headless: every window created as at start-up, the timers
// stopped (tests call the ticks), boxes answered automatically and recorded.
struct AppFixture
{
    AppFixture();
    ~AppFixture();

    UiService ui;
    FakeSerialPort *port = nullptr;     // owned by the main window
    std::unique_ptr<TForm1> main;

    // Runs the settle ticks until the parameters window's checks are live.
    void settle();
    // Main window -> parameters window (ERA chosen, so the SMS centre is
    // valid) -> messages window; the boxes seen on the way are dropped.
    // False when the messages window did not come up.
    bool openMessagesWindow();
    // Texts of the boxes shown since the last call.
    QStringList takeBoxes() { return ui.takeBoxTexts(); }
};
