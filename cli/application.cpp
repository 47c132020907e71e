#include "cli/application.h"

#include <QGuiApplication>

#include <cstring>

namespace {

QtMessageHandler previousHandler = nullptr;

// Qt Gui asks for the session's runtime folder, which a cron job, a service
// or a root shell has not got; Qt then takes a folder of its own, which is
// all the sheet needs. Said on standard error, it would only alarm a script
// that takes anything there for a failure.
void withoutRuntimeFolderWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

bool wantsSheet(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-')
            continue;
        return std::strcmp(argv[i], "sheet") == 0;
    }
    return false;
}

std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv)
{
    if (!wantsSheet(argc, argv))
        return std::make_unique<QCoreApplication>(argc, argv);
    // The minimal platform has fonts only when asked (enable_fonts): the
    // system's own, found through fontconfig on Linux and GDI on Windows.
    // Whatever the environment names: a display (or its absence) must never
    // decide whether a sheet can be printed.
    qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts");
    previousHandler = qInstallMessageHandler(withoutRuntimeFolderWarning);
    return std::make_unique<QGuiApplication>(argc, argv);
}
