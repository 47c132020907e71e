/*
 * Holds the help of the program and of each command as fixed texts, chosen by the command's name.
 * The few differences between systems are macros defined once per system and pasted into the texts
 * by the joining of adjacent string literals, so each text is one literal fixed at compile time.
 * The exit statuses each text lists follow exit_status.h and must be changed with it. An empty or
 * unknown name falls through to the program's own help.
 */
#include "cli/commands.h"

#include <QString>

// What differs between the systems: how a port beyond COM1 to COM16 is named,
// what ends a run early, where backups go, and how text reaches a console.
#ifdef Q_OS_WIN
#define TELMIRA_PORT_NOTE "A port is also taken by the system's own name, \\\\.\\COMn (\\\\.\\COM23).\n"
#define TELMIRA_INTERRUPTED "(Ctrl+C)"
// Used where a command's exit-status sentence wraps; on this system the text is short enough to
// need no break.
#define TELMIRA_INTERRUPTED_WRAPPED "(Ctrl+C)"
// Shown in its environment-variable form, as the user would type it, not expanded.
#define TELMIRA_BACKUPS "%APPDATA%\\telmira\\backups"
// The trailing backslashes continue the macro over three lines; its two literals join into one
// text of two lines.
#define TELMIRA_TEXT_OUT                                                               \
    "A console window shows the text as the console's own characters, whatever its\n" \
    "code page; into a pipe or a file it goes as UTF-8.\n"
#else
// Empty, so nothing is added to the program's help on this system.
#define TELMIRA_PORT_NOTE ""
// Shells count 128 plus the signal number: SIGTERM, 15, gives 143 and SIGHUP, 1, gives 129, as in
// exit_status.h.
#define TELMIRA_INTERRUPTED "(143 for SIGTERM, 129 for SIGHUP)"
// The same text with a line break placed so that the exit-status sentences of read, write and find
// stay within the help's width.
#define TELMIRA_INTERRUPTED_WRAPPED "(143 for\nSIGTERM, 129 for SIGHUP)"
// The tilde is printed as written, for the user to read.
#define TELMIRA_BACKUPS "~/.local/share/telmira/backups"
// One line, since every stream here, a terminal included, gets UTF-8.
#define TELMIRA_TEXT_OUT "Text goes out as UTF-8.\n"
#endif

namespace commands {

// Compares the name exactly with each command in turn; the first match returns its text, and
// anything else, such as a misspelled or upper-case name, gets the program's help. The default
// argument in commands.h makes a bare call return the program's help.
QString help(const QString &command)
{
    // Each text ends with the command's exit statuses, which must stay in step with exit_status.h
    // and with what the command returns.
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
    // Failing fields give 1, the same value exit_status.h gives diff's "different".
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
    // diff keeps diff(1)'s three statuses, so any error, an unreadable file included, is 2 here
    // rather than 3.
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
    // The port option's wording differs per system inside the one literal: the preprocessor keeps
    // one of the two blocks before the literals are joined.
    if (command == QLatin1String("read"))
        return QStringLiteral(
            "Usage: telmira-cli read --port PORT -o FILE [--quiet]\n"
            "Connects to the device (switch it off and on when told), reads its four\n"
            "blocks and writes them to FILE as a 4096-byte template. A backup of the read\n"
            "is kept in the backups folder as well. FILE is checked before the port is\n"
            "opened.\n"
            "\n"
#ifdef Q_OS_WIN
            "  -p, --port PORT    COMn in any case (COM1, com23), or the system's own name\n"
            "                     of a port, such as \\\\.\\COM23; auto finds the device\n"
            "                     first, as find does, and goes on on its port\n"
#else
            "  -p, --port PORT    COMn in any case (COM1, com23; mapped as in the tool's\n"
            "                     port box), a link's name in the ports folder, or a\n"
            "                     device such as /dev/ttyUSB0; auto finds the device\n"
            "                     first, as find does, and goes on on its port\n"
#endif
            "  -o, --output FILE  the template to write; - for standard output (not a\n"
            "                     terminal), which gets it only after a complete read\n"
            "  -q, --quiet        no progress on standard error, only errors and warnings\n"
            "  -h, --help         this text\n"
            "\n"
            "Exit status: 0 read, 2 bad arguments, 4 port did not open, 5 no hello from the\n"
            "device, 6 read time-out, 8 FILE cannot be written, 9 the port was lost (the\n"
            "adapter or cable was disconnected), 130 interrupted " TELMIRA_INTERRUPTED_WRAPPED ".\n");
    // Lists 3 and 7, which read does not: an invalid FILE, and a read-back under --verify that
    // differs from FILE.
    if (command == QLatin1String("write"))
        return QStringLiteral(
            "Usage: telmira-cli write --port PORT FILE [--verify] [--force] [--quiet]\n"
            "Connects to the device (switch it off and on when told) and writes the four\n"
            "blocks of the template FILE to it; success only once the device has\n"
            "acknowledged the last block. FILE may be a pipe; - is standard input.\n"
            "\n"
#ifdef Q_OS_WIN
            "  -p, --port PORT  COMn in any case (COM1, com23), or the system's own name of\n"
            "                   a port, such as \\\\.\\COM23; auto finds the device first,\n"
            "                   as find does\n"
#else
            "  -p, --port PORT  COMn in any case (COM1, com23), a link's name in the ports\n"
            "                   folder, or a device such as /dev/ttyUSB0; auto finds the\n"
            "                   device first, as find does\n"
#endif
            "  --verify         read the four blocks back and compare them with FILE\n"
            "  --force          write FILE even if it is not 4096 bytes long or some of\n"
            "                   its fields fail their check\n"
            "  -q, --quiet      no progress on standard error, only errors and warnings\n"
            "  -h, --help       this text\n"
            "\n"
            "Exit status: 0 written, 2 bad arguments, 3 FILE unreadable or invalid,\n"
            "4 port did not open, 5 no hello from the device, 6 write or read-back\n"
            "time-out, 7 the device holds something else than FILE, 9 the port was lost\n"
            "(the adapter or cable was disconnected), 130 interrupted " TELMIRA_INTERRUPTED_WRAPPED ".\n");
    // Promises no status beyond 0 and 2.
    if (command == QLatin1String("ports"))
        return QStringLiteral(
            "Usage: telmira-cli ports\n"
            "Lists COM1 to COM16 with what each opens on this computer, as the tooltips\n"
            "of the tool's port box tell it, then the other ports this computer has, as\n"
            "the port box lists them after the sixteen.\n"
            "\n"
            "  -h, --help  this text\n"
            "\n"
            "Exit status: 0, 2 bad arguments.\n");
    // The round trip it describes, show --json then build, rests on the fields left out coming
    // from --base or from a blank image of 4096 bytes of 0xFF.
    if (command == QLatin1String("build"))
        return QStringLiteral(
            "Usage: telmira-cli build JSON -o TEMPLATE [--base TEMPLATE]\n"
            "Makes a template from settings written as JSON in the shape show --json\n"
            "prints. A field may be {\"value\": ..., \"valid\": ...} or the bare value;\n"
            "valid is ignored. Fields left out come from --base, or else from a new\n"
            "device (4096 bytes of 0xFF), so that show --json X | telmira-cli build - -o Y\n"
            "gives back X for a template the windows or build wrote. Every field goes\n"
            "through the windows' checks and their image build; when any is refused,\n"
            "each is named on its own line and nothing is written. JSON may be - for\n"
            "standard input.\n"
            "\n"
            "  -o, --output TEMPLATE  the template to write, replaced only when complete;\n"
            "                         - for standard output (not a terminal)\n"
            "  --base TEMPLATE        where the fields left out come from\n"
            "  -h, --help             this text\n"
            "\n"
            "Exit status: 0 built, 2 bad arguments, 3 JSON or base unreadable or invalid,\n"
            "or a field refused, 8 TEMPLATE cannot be written.\n");
    // The example value for smsMasks[0] is a list of ten 0s and 1s, written without spaces so that
    // a shell passes it as one argument.
    if (command == QLatin1String("set"))
        return QStringLiteral(
            "Usage: telmira-cli set TEMPLATE NAME=VALUE...\n"
            "Changes the named settings of TEMPLATE in place. Names are those of\n"
            "show --json, a list's elements NAME[i] counted from 0 (userNumbers[0] is\n"
            "user 1); values as the JSON writes them: a text (quotes may be left out),\n"
            "a number, true or false, a list in [ ] (smsMasks[0]=[1,1,1,1,1,1,1,1,1,0]).\n"
            "All or nothing: every value goes through the windows' checks and their\n"
            "image build, and TEMPLATE is replaced, atomically, only when all pass;\n"
            "otherwise each refusal is named and TEMPLATE is left as it was.\n"
            "\n"
            "  -h, --help  this text\n"
            "\n"
            "Exit status: 0 set, 2 bad arguments, 3 TEMPLATE unreadable or not 4096 bytes,\n"
            "or a value refused, 8 TEMPLATE cannot be written.\n");
    // The range 1 to 3600 and the default 30 are written out here and must match MaxWaitSeconds in
    // find_command.cpp and DefaultWaitSeconds in device_search.h.
    if (command == QLatin1String("find"))
        return QStringLiteral(
            "Usage: telmira-cli find [--wait SECONDS] [--quiet]\n"
            "Finds the port the device is on: listens on every port of this computer at\n"
            "once for the hello the device sends once a second after it is switched on,\n"
            "and prints the name of the port it came on. Switch the device off and on\n"
            "when told. Nothing is sent to any port; ports another program holds are\n"
            "skipped and named. With no hello, says what each port showed: nothing at\n"
            "all, bytes that never formed a frame (the first of them in hex), frames\n"
            "whose check failed.\n"
            "\n"
            "  -w, --wait SECONDS  how long to listen, 1 to 3600 (default 30)\n"
            "  -q, --quiet         no progress on standard error, only errors\n"
            "  -h, --help          this text\n"
            "\n"
            "read and write take --port auto to find the device this way and go on on\n"
            "its port at once, without switching it off and on again.\n"
            "\n"
            "Exit status: 0 found, 2 bad arguments, 4 no port could be opened to listen\n"
            "on, 5 no hello from the device within the wait, 130 interrupted "
            TELMIRA_INTERRUPTED_WRAPPED ".\n");
    // Status 3 here covers only an unreadable or wrong-sized FILE: the sheet marks failing fields
    // rather than refusing them.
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
    // The program's help, also returned for any unknown name; the macros add the port note, the
    // way text goes out and the backup folder of the system built for. The command column is
    // padded so the descriptions start at one column, which a new command must keep.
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
        "  ports                                       what COM1 to COM16 and the other\n"
        "                                              ports open here\n"
        "  build JSON -o TEMPLATE [--base TEMPLATE]    a template from show --json's JSON\n"
        "  set TEMPLATE NAME=VALUE...                  change settings of a template\n"
        "  find [--wait SECONDS]                       the port the device is on\n"
        "  sheet FILE -o SHEET.pdf                     the settings on paper, as a PDF\n"
        "  help COMMAND                                the help of one command\n"
        "\n"
        "A FILE may be - for standard input (-o -: standard output).\n"
        TELMIRA_PORT_NOTE
        "\n"
        "  -q, --quiet    read, write and find: no progress, only errors and warnings\n"
        "  -h, --help     this text; telmira-cli COMMAND --help for one command\n"
        "  -v, --version  the version\n"
        "\n"
        "Progress and errors go to standard error, results to standard output.\n"
        TELMIRA_TEXT_OUT
        "Every read also keeps a backup in " TELMIRA_BACKUPS ".\n"
        "See telmira-cli(1) for the exit statuses.\n");
}

} // namespace commands
