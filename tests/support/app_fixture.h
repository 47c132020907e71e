#pragma once

#include "app/main_window.h"
#include "app/ui_service.h"

#include <memory>

class FakeSerialPort;
class SerialPort;

// The whole tool, headless: every window created as at start-up, the timers
// stopped (tests call the ticks), boxes answered automatically and recorded.
struct AppFixture
{
    AppFixture();
    // On a port of the test's choosing, such as the system's own.
    explicit AppFixture(std::unique_ptr<SerialPort> systemPort);
    ~AppFixture();

    UiService ui;
    FakeSerialPort *port = nullptr;     // owned by the main window; null on another port
    std::unique_ptr<TForm1> main;

    // Runs the settle ticks until the parameters window's checks are live.
    void settle();
    // Main window -> parameters window (ERA chosen, so the SMS centre is
    // valid) -> messages window; the boxes seen on the way are dropped.
    // False when the messages window did not come up.
    bool openMessagesWindow();
    // Texts of the boxes shown since the last call.
    QStringList takeBoxes() { return ui.takeBoxTexts(); }

private:
    void start(std::unique_ptr<SerialPort> serialPort);
};
