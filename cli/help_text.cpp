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
            "fall-back value the tool would use.\n"
            "\n"
            "  --json      one JSON object keyed by the settings' field names, each field\n"
            "              {\"value\": ..., \"valid\": true|false}\n"
            "  -h, --help  this text\n"
            "\n"
            "Exit status: 0 shown, 2 bad arguments, 3 FILE unreadable or not 4096 bytes.\n");
    if (command == QLatin1String("diff"))
        return QStringLiteral(
            "Usage: telmira-cli diff A B [--json]\n"
            "Compares two templates: the settings that differ, side by side, then the\n"
            "bytes the tool never writes (the device's own) where the files differ.\n"
            "\n"
            "  --json      the same as one JSON object\n"
            "  -h, --help  this text\n"
            "\n"
            "Exit status, as diff(1): 0 equal, 1 different, 2 trouble.\n");
    if (command == QLatin1String("read"))
        return QStringLiteral(
            "Usage: telmira-cli read --port PORT -o FILE\n"
            "Connects to the device (switch it off and on when told), reads its four\n"
            "blocks and writes them to FILE as a 4096-byte template. A backup of the read\n"
            "is kept in the backups folder as well.\n"
            "\n"
            "  -p, --port PORT    COM1 to COM16 (mapped as in the tool's port box), or a\n"
            "                     device such as /dev/ttyUSB0\n"
            "  -o, --output FILE  the template to write\n"
            "  -h, --help         this text\n"
            "\n"
            "Exit status: 0 read, 2 bad arguments, 4 port did not open, 5 no hello from the\n"
            "device, 6 read time-out, 8 FILE cannot be written, 130 interrupted.\n");
    if (command == QLatin1String("write"))
        return QStringLiteral(
            "Usage: telmira-cli write --port PORT FILE [--verify] [--force]\n"
            "Connects to the device (switch it off and on when told) and writes the four\n"
            "blocks of the template FILE to it; success only once the device has\n"
            "acknowledged the last block.\n"
            "\n"
            "  -p, --port PORT  COM1 to COM16, or a device such as /dev/ttyUSB0\n"
            "  --verify         read the four blocks back and compare them with FILE\n"
            "  --force          write FILE even if it is not 4096 bytes long or some of\n"
            "                   its fields fail their check\n"
            "  -h, --help       this text\n"
            "\n"
            "Exit status: 0 written, 2 bad arguments, 3 FILE unreadable or invalid,\n"
            "4 port did not open, 5 no hello from the device, 6 write or read-back\n"
            "time-out, 7 the device holds something else than FILE, 130 interrupted.\n");
    return QStringLiteral(
        "Usage: telmira-cli COMMAND [ARGUMENTS]\n"
        "Shows, compares, reads and writes settings templates (*.sbn) of the DOMOWY\n"
        "TELMIRA device without the windows of the telmira tool.\n"
        "\n"
        "Commands:\n"
        "  show FILE [--json]                          every setting of a template\n"
        "  diff A B [--json]                           what differs between two templates\n"
        "  read --port PORT -o FILE                    read the device into a template\n"
        "  write --port PORT FILE [--verify] [--force] write a template to the device\n"
        "\n"
        "  -h, --help     this text; telmira-cli COMMAND --help for one command\n"
        "  -v, --version  the version\n"
        "\n"
        "Progress and errors go to standard error, results to standard output.\n"
        "Every read also keeps a backup in ~/.local/share/telmira/backups (on Linux;\n"
        "%APPDATA%\\telmira\\backups on Windows).\n"
        "See telmira-cli(1) for the exit statuses.\n");
}

} // namespace commands
