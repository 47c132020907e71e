/*
 * Reads the tool's arguments by hand, before any window exists. commandLineRequest looks for the
 * help and version flags, and commandLineTemplate picks the template file, stepping over Qt's own
 * options and their values. The two text functions give what is printed for the requests. Both
 * scans stop at "--", after which nothing counts as an option.
 */
#include "app/command_line.h"

CommandLineRequest commandLineRequest(const QStringList &args)
{
    for (const QString &arg : args) {
        // Arguments after "--" are file names, so "-- -h" opens a file named -h instead of
        // printing help.
        if (arg == QLatin1String("--"))
            break;
        // The first flag found wins: "-v -h" gives Version.
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h") || arg == QLatin1String("-?"))
            return CommandLineRequest::Help;
        if (arg == QLatin1String("--version") || arg == QLatin1String("-v"))
            return CommandLineRequest::Version;
    }
    return CommandLineRequest::Windows;
}

QString commandLineTemplate(const QStringList &args)
{
    // Qt's options that take their value as the next argument. Qt removes
    // them from the arguments it hands on, but not all of them on Windows,
    // where a value such as "offscreen" must not be taken for a file.
    static const QStringList withValue = {
        QStringLiteral("platform"),     QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),       QStringLiteral("qwindowgeometry"),    QStringLiteral("geometry"),
        QStringLiteral("qwindowtitle"), QStringLiteral("title"),              QStringLiteral("qwindowicon"),
        QStringLiteral("icon"),         QStringLiteral("display"),            QStringLiteral("style"),
        QStringLiteral("stylesheet"),   QStringLiteral("session"),            QStringLiteral("name"),
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--"))
            return i + 1 < args.size() ? args.at(i + 1) : QString();
        if (arg.isEmpty())
            continue;
        // Any argument not starting with '-' is the template, so of two files the first wins.
        if (!arg.startsWith(QLatin1Char('-')))
            return arg;
        // One or two dashes name the same option: "-platform offscreen a.sbn" skips offscreen and
        // returns a.sbn.
        QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
        // Only the listed options take the next argument too; an unknown option such as -x is
        // skipped alone, so "-x a.sbn" still returns a.sbn.
        if (withValue.contains(name))
            ++i;
    }
    return QString();
}

QString commandLineHelp()
{
    return QStringLiteral(
        "Usage: telmira [-h | --help] [-v | --version] [FILE.sbn]\n"
        "Configuration tool for the DOMOWY TELMIRA GSM SMS-notification device:\n"
        "connects to it over a serial port (COM1 to COM16), reads its settings,\n"
        "edits them, writes them back, and loads and saves templates (*.sbn).\n"
        "\n"
        "  -h, --help     print this text and exit\n"
        "  -v, --version  print the version and exit\n"
        "  FILE.sbn       start with this template loaded, as the main window's button\n"
        "                 for loading a template loads it (the same error box when it\n"
        "                 cannot be read); a file manager opens *.sbn files this way\n"
        "\n"
        "Any other option starts the windows, as without it; the window system's\n"
        "own options (-platform, -style, ...) are taken as usual. A FILE that\n"
        "begins with - goes after --.\n"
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
    // TELMIRA_VERSION must be defined at build time as a string literal, since it is joined to the
    // others by literal concatenation.
    return QStringLiteral("telmira " TELMIRA_VERSION "\n");
}
