#include "app/app_icon.h"
#include "app/main_window.h"
#include "app/ui_service.h"
#include "link/qt_serial_port.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // No display name: the window system would append it to every caption.
    QApplication::setApplicationName(QStringLiteral("telmira"));
    QApplication::setWindowIcon(appIcon());

    UiService ui;
    TForm1 mainWindow(ui, makeSystemSerialPort());
    mainWindow.createWindows();
    mainWindow.show();
    return QApplication::exec();
}
