#include "support/app_fixture.h"

#include "support/fake_serial_port.h"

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
