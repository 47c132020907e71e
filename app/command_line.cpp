#include "app/command_line.h"

CommandLineRequest commandLineRequest(const QStringList &args)
{
    for (const QString &arg : args) {
        if (arg == QLatin1String("--"))
            break;
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h") || arg == QLatin1String("-?"))
            return CommandLineRequest::Help;
        if (arg == QLatin1String("--version") || arg == QLatin1String("-v"))
            return CommandLineRequest::Version;
    }
    return CommandLineRequest::Windows;
}

QString commandLineHelp()
{
    return QStringLiteral(
        "Usage: telmira [-h | --help] [-v | --version]\n"
        "Configuration tool for the DOMOWY TELMIRA GSM SMS-notification device:\n"
        "connects to it over a serial port (COM1 to COM16), reads its settings,\n"
        "edits them, writes them back, and loads and saves templates (*.sbn).\n"
        "\n"
        "  -h, --help     print this text and exit\n"
        "  -v, --version  print the version and exit\n"
        "\n"
        "Any other argument starts the windows, as without it; the window system's\n"
        "own options (-platform, -style, ...) are taken as usual.\n"
        "\n"
        "On Linux \"COMn\" opens the first that exists of: the link COMn in\n"
        "$XDG_CONFIG_HOME/telmira/ports (~/.config/telmira/ports), /dev/ttyUSB<n-1>,\n"
        "/dev/ttyS<n-1>. Serial ports need membership of the group dialout.\n"
        "\n"
        "Environment:\n"
        "  TELMIRA_EXIT_AFTER_FIRST_FRAME=1  end as soon as the main window has been\n"
        "                                    drawn once (start-up measurements)\n"
        "\n"
        "See telmira(1).\n");
}

QString commandLineVersion()
{
    return QStringLiteral("telmira " TELMIRA_VERSION "\n");
}
