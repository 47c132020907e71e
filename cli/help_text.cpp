#include "cli/commands.h"

#include <QString>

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
            "                     box), or a device such as /dev/ttyUSB0\n"
            "  -o, --output FILE  the template to write; - for standard output (not a\n"
            "                     terminal), which gets it only after a complete read\n"
            "  -q, --quiet        no progress on standard error, only errors and warnings\n"
            "  -h, --help         this text\n"
            "\n"
            "Exit status: 0 read, 2 bad arguments, 4 port did not open, 5 no hello from the\n"
            "device, 6 read time-out, 8 FILE cannot be written, 130 interrupted (143 for\n"
            "SIGTERM).\n");
    if (command == QLatin1String("write"))
        return QStringLiteral(
            "Usage: telmira-cli write --port PORT FILE [--verify] [--force] [--quiet]\n"
            "Connects to the device (switch it off and on when told) and writes the four\n"
            "blocks of the template FILE to it; success only once the device has\n"
            "acknowledged the last block. FILE may be a pipe; - is standard input.\n"
            "\n"
            "  -p, --port PORT  COM1 to COM16 in any case, or a device such as /dev/ttyUSB0\n"
            "  --verify         read the four blocks back and compare them with FILE\n"
            "  --force          write FILE even if it is not 4096 bytes long or some of\n"
            "                   its fields fail their check\n"
            "  -q, --quiet      no progress on standard error, only errors and warnings\n"
            "  -h, --help       this text\n"
            "\n"
            "Exit status: 0 written, 2 bad arguments, 3 FILE unreadable or invalid,\n"
            "4 port did not open, 5 no hello from the device, 6 write or read-back\n"
            "time-out, 7 the device holds something else than FILE, 130 interrupted\n"
            "(143 for SIGTERM).\n");
    if (command == QLatin1String("ports"))
        return QStringLiteral(
            "Usage: telmira-cli ports\n"
            "Lists COM1 to COM16 with what each opens on this computer, as the tooltips\n"
            "of the tool's port box tell it.\n"
            "\n"
            "  -h, --help  this text\n"
            "\n"
            "Exit status: 0, 2 bad arguments.\n");
    if (command == QLatin1String("sheet"))
        return QStringLiteral(
            "Usage: telmira-cli sheet FILE -o SHEET.pdf\n"
            "Prints the settings of the template FILE on A4 paper as a PDF, to leave with\n"
            "the customer: every setting with the captions of the tool's windows, grouped\n"
            "as there, the SMS and RING masks as grids, every field whose check fails\n"
            "marked as show marks it, the file's name, the date printed and page numbers.\n"
            "The sheet is written under a temporary name and renamed when whole. FILE may\n"
            "be a pipe; - is standard input.\n"
            "\n"
            "  -o, --output SHEET  the PDF to write; - for standard output (not a terminal)\n"
            "  -h, --help          this text\n"
            "\n"
            "Exit status: 0 written, 2 bad arguments, 3 FILE unreadable or not 4096 bytes,\n"
            "8 SHEET cannot be written.\n");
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
        "  sheet FILE -o SHEET.pdf                     the settings on paper, as a PDF\n"
        "  help COMMAND                                the help of one command\n"
        "\n"
        "A FILE may be - for standard input (-o -: standard output).\n"
        "\n"
        "  -q, --quiet    read and write: no progress, only errors and warnings\n"
        "  -h, --help     this text; telmira-cli COMMAND --help for one command\n"
        "  -v, --version  the version\n"
        "\n"
        "Progress and errors go to standard error, results to standard output.\n"
        "Every read also keeps a backup in ~/.local/share/telmira/backups (on Linux;\n"
        "%APPDATA%\\telmira\\backups on Windows).\n"
        "See telmira-cli(1) for the exit statuses.\n");
}

} // namespace commands
