#include "cli/commands.h"

#include <QString>

// What differs between the systems: how a port beyond COM1 to COM16 is named,
// what ends a run early, where backups go, and how text reaches a console.
#ifdef Q_OS_WIN
#define TELMIRA_OTHER_PORT "a device such as \\\\.\\COM17"
#define TELMIRA_PORT_NOTE "A port beyond COM16 is named by its device name \\\\.\\COMn (\\\\.\\COM17).\n"
#define TELMIRA_INTERRUPTED "(Ctrl+C)"
#define TELMIRA_INTERRUPTED_WRAPPED "(Ctrl+C)"
#define TELMIRA_BACKUPS "%APPDATA%\\telmira\\backups"
#define TELMIRA_TEXT_OUT                                                               \
    "A console window shows the text as the console's own characters, whatever its\n" \
    "code page; into a pipe or a file it goes as UTF-8.\n"
#else
#define TELMIRA_OTHER_PORT "a device such as /dev/ttyUSB0"
#define TELMIRA_PORT_NOTE ""
#define TELMIRA_INTERRUPTED "(143 for SIGTERM)"
#define TELMIRA_INTERRUPTED_WRAPPED "(143 for\nSIGTERM)"
#define TELMIRA_BACKUPS "~/.local/share/telmira/backups"
#define TELMIRA_TEXT_OUT "Text goes out as UTF-8.\n"
#endif

namespace commands {

QString help(const QString &command)
{
    if (command == QLatin1String("show"))
        return QStringLiteral(
            "Usage: telmira-cli show FILE [--json]\n"
            "Prints every setting of the template FILE with the captions of the tool's\n"
            "windows, in their order. A field whose check fails is marked: it shows the\n"
            "fall-back value the tool would use. FILE may be a pipe; - is standard input.\n"
            "\n"
            "  --json      one JSON object keyed by the settings' field names, each field\n"
            "              {\"value\": ..., \"valid\": true|false}\n"
            "  -h, --help  this text\n"
            "\n"
            "Fields are named as in --json; the elements of a list count from 0\n"
            "(userNumbers[0] is user 1, alarmMessages[0] the message 0+).\n"
            "\n"
            "Exit status: 0 shown, 2 bad arguments, 3 FILE unreadable or not 4096 bytes.\n");
    if (command == QLatin1String("check"))
        return QStringLiteral(
            "Usage: telmira-cli check FILE\n"
            "Checks every field of the template FILE as write does before it sends\n"
            "anything, and prints the fields that fail (named as in show --json, lists\n"
            "counted from 0). FILE may be a pipe; - is standard input.\n"
            "\n"
            "  -h, --help  this text\n"
            "\n"
            "Exit status: 0 every field passes, 1 some field fails, 2 bad arguments,\n"
            "3 FILE unreadable or not 4096 bytes.\n");
    if (command == QLatin1String("diff"))
        return QStringLiteral(
            "Usage: telmira-cli diff A B [--json]\n"
            "Compares two templates: the settings that differ, side by side, then the\n"
            "bytes the tool never writes (the device's own) where the files differ.\n"
            "Either file may be - for standard input.\n"
            "\n"
            "  --json      the same as one JSON object, with every differing byte's\n"
            "              values in A and B\n"
            "  -h, --help  this text\n"
            "\n"
            "Exit status, as diff(1): 0 equal, 1 different, 2 trouble.\n");
    if (command == QLatin1String("read"))
        return QStringLiteral(
            "Usage: telmira-cli read --port PORT -o FILE [--quiet]\n"
            "Connects to the device (switch it off and on when told), reads its four\n"
            "blocks and writes them to FILE as a 4096-byte template. A backup of the read\n"
            "is kept in the backups folder as well. FILE is checked before the port is\n"
            "opened.\n"
            "\n"
            "  -p, --port PORT    COM1 to COM16 in any case (mapped as in the tool's port\n"
            "                     box), or " TELMIRA_OTHER_PORT "\n"
            "  -o, --output FILE  the template to write; - for standard output (not a\n"
            "                     terminal), which gets it only after a complete read\n"
            "  -q, --quiet        no progress on standard error, only errors and warnings\n"
            "  -h, --help         this text\n"
            "\n"
            "Exit status: 0 read, 2 bad arguments, 4 port did not open, 5 no hello from the\n"
            "device, 6 read time-out, 8 FILE cannot be written, 130 interrupted "
            TELMIRA_INTERRUPTED_WRAPPED ".\n");
    if (command == QLatin1String("write"))
        return QStringLiteral(
            "Usage: telmira-cli write --port PORT FILE [--verify] [--force] [--quiet]\n"
            "Connects to the device (switch it off and on when told) and writes the four\n"
            "blocks of the template FILE to it; success only once the device has\n"
            "acknowledged the last block. FILE may be a pipe; - is standard input.\n"
            "\n"
            "  -p, --port PORT  COM1 to COM16 in any case, or " TELMIRA_OTHER_PORT "\n"
            "  --verify         read the four blocks back and compare them with FILE\n"
            "  --force          write FILE even if it is not 4096 bytes long or some of\n"
            "                   its fields fail their check\n"
            "  -q, --quiet      no progress on standard error, only errors and warnings\n"
            "  -h, --help       this text\n"
            "\n"
            "Exit status: 0 written, 2 bad arguments, 3 FILE unreadable or invalid,\n"
            "4 port did not open, 5 no hello from the device, 6 write or read-back\n"
            "time-out, 7 the device holds something else than FILE, 130 interrupted\n"
            TELMIRA_INTERRUPTED ".\n");
    if (command == QLatin1String("ports"))
        return QStringLiteral(
            "Usage: telmira-cli ports\n"
            "Lists COM1 to COM16 with what each opens on this computer, as the tooltips\n"
            "of the tool's port box tell it.\n"
            "\n"
            "  -h, --help  this text\n"
            "\n"
            "Exit status: 0, 2 bad arguments.\n");
    return QStringLiteral(
        "Usage: telmira-cli COMMAND [ARGUMENTS]\n"
        "Shows, compares, checks, reads and writes settings templates (*.sbn) of the\n"
        "DOMOWY TELMIRA device without the windows of the telmira tool.\n"
        "\n"
        "Commands:\n"
        "  show FILE [--json]                          every setting of a template\n"
        "  diff A B [--json]                           what differs between two templates\n"
        "  check FILE                                  whether every field passes its check\n"
        "  read --port PORT -o FILE                    read the device into a template\n"
        "  write --port PORT FILE [--verify] [--force] write a template to the device\n"
        "  ports                                       what COM1 to COM16 open here\n"
        "  help COMMAND                                the help of one command\n"
        "\n"
        "A FILE may be - for standard input (-o -: standard output).\n"
        TELMIRA_PORT_NOTE
        "\n"
        "  -q, --quiet    read and write: no progress, only errors and warnings\n"
        "  -h, --help     this text; telmira-cli COMMAND --help for one command\n"
        "  -v, --version  the version\n"
        "\n"
        "Progress and errors go to standard error, results to standard output.\n"
        TELMIRA_TEXT_OUT
        "Every read also keeps a backup in " TELMIRA_BACKUPS ".\n"
        "See telmira-cli(1) for the exit statuses.\n");
}

} // namespace commands
