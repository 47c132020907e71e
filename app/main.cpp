#include "app/app_icon.h"
#include "app/command_line.h"
#include "app/first_frame.h"
#include "app/main_window.h"
#include "app/ui_service.h"
#include "link/serial_port.h"
#include "platform/parent_console.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Answered before QApplication exists: it needs a display and would
    // abort without one.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const CommandLineRequest request = commandLineRequest(args);
    if (request != CommandLineRequest::Windows)
        platform::useParentConsole();
    switch (request) {
    case CommandLineRequest::Help:
        std::fputs(commandLineHelp().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLineRequest::Version:
        std::fputs(commandLineVersion().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLineRequest::Windows:
        break;
    }

    QApplication app(argc, argv);
    // No display name: the window system would append it to every caption.
    QApplication::setApplicationName(QStringLiteral("telmira"));
    QApplication::setApplicationVersion(QStringLiteral(TELMIRA_VERSION));

    UiService ui;
    TForm1 mainWindow(ui, makeSystemSerialPort());
    mainWindow.createWindows();
    // A template named on the command line (a *.sbn file opened from the file
    // manager) is loaded once the main window is up, so that its boxes and the
    // parameters window come up in front of it, as after the load button.
    const QString startTemplate = commandLineTemplate(QApplication::arguments().mid(1));
    if (!startTemplate.isEmpty())
        FirstFrame::then(mainWindow, [&mainWindow, startTemplate] { mainWindow.openTemplate(startTemplate); });
    // The icon is drawn at eight sizes, which the window system takes all at
    // once; the window comes up first, its icon a moment later.
    FirstFrame::then(mainWindow, [] { QApplication::setWindowIcon(appIcon()); });
    // Installed last, so it goes first: the icon is no part of the first frame.
    FirstFrame::exitIfAsked(mainWindow);
    mainWindow.show();
    return QApplication::exec();
}
