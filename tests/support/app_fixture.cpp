/*
 * Builds the whole tool around one serial port. Both constructors go through start(). The default
 * one keeps a raw pointer to a FakeSerialPort whose ownership passes to the main window. settle()
 * and openMessagesWindow() drive the windows by calling their handlers directly rather than by
 * input.
 */
#include "support/app_fixture.h"

#include "support/fake_serial_port.h"

#include "editors/messages_window.h"
#include "editors/parameters_window.h"
#include "editors/radio_group.h"

AppFixture::AppFixture()
{
    auto fake = std::make_unique<FakeSerialPort>();
    // Taken before the move, because the unique_ptr is empty afterwards.
    port = fake.get();
    start(std::move(fake));
}

AppFixture::AppFixture(std::unique_ptr<SerialPort> systemPort)
{
    start(std::move(systemPort));
}

void AppFixture::start(std::unique_ptr<SerialPort> serialPort)
{
    ui.setAutomatic(true);
    main = std::make_unique<TForm1>(ui, std::move(serialPort));
    main->createWindows();
    main->stopTimers();
    main->show();
}

AppFixture::~AppFixture() = default;

void AppFixture::settle()
{
    for (int i = 0; i < 3; ++i)
        main->Timer3Timer();
}

bool AppFixture::openMessagesWindow()
{
    main->SpeedButton6Click();
    settle();
    main->Form2->radiogroup6->setItemIndex(1);
    main->Form2->SpeedButton1Click();
    takeBoxes();
    return ui.isShown(main->Form3);
}
