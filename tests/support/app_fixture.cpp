#include "support/app_fixture.h"

#include "support/fake_serial_port.h"

#include "editors/messages_window.h"
#include "editors/parameters_window.h"
#include "editors/radio_group.h"

AppFixture::AppFixture()
{
    ui.setAutomatic(true);
    auto fake = std::make_unique<FakeSerialPort>();
    port = fake.get();
    main = std::make_unique<TForm1>(ui, std::move(fake));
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
