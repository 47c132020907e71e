/*
 * Turns the command-line words into SimOptions and supplies the help text. Plain flags are matched
 * first. Every other word must be a known value option followed by its value, which goes into a
 * text field, into a count that must be 1 or more, or into the port name. Options may come in any
 * order, and a later option overrides an earlier one of the same name. The checks between options
 * run only after the whole list has been read.
 */
#include "sim_options.h"

#include "link/port_names.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// toInt rejects anything that is not a plain whole number, so "1.5", "" and "abc" fail, as do 0
// and negatives. On failure out is left unchanged.
bool takeCount(const QString &name, const QString &value, int &out, QString &error)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < 1) {
        error = QStringLiteral("%1 wants a whole number of 1 or more, not \"%2\"").arg(name, value);
        return false;
    }
    out = n;
    return true;
}

// The name the port link gets: COMn in any case becomes "COMn"; any other
// plain file name stands as it is. Empty for a name that is neither, or that
// begins as a COM name and is none ("COM 7"), which the tool would refuse.
QString portName(const QString &name)
{
    const QString com = canonicalComName(name);
    if (!com.isEmpty())
        return com;
    // The first character must be a letter or digit, and slashes are not allowed, so names such as
    // "-x" or ".hidden" are refused and the name cannot hold a path.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]*$"));
    // A name that begins with COM but was not accepted above is refused, even when it passes the
    // plain pattern.
    if (name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) || !plain.match(name).hasMatch())
        return {};
    return name;
}

} // namespace

bool parseSimOptions(const QStringList &args, SimOptions &o, QString &error)
{
    // Options that take a value, and where each puts it: a text, or a count
    // of 1 or more.
    const QHash<QString, QString *> texts{
        {QStringLiteral("--template"), &o.templateFile},
        {QStringLiteral("--save"), &o.saveFile},
        {QStringLiteral("--make-sample"), &o.makeSample},
    };
    // Each map holds pointers into o, so parsed values land straight in the caller's struct.
    // Adding a value option needs one entry here and its field in SimOptions.
    const QHash<QString, int *> counts{
        {QStringLiteral("--drop"), &o.dropAnswer},
        {QStringLiteral("--corrupt"), &o.corruptAnswer},
        {QStringLiteral("--late"), &o.lateMs},
        {QStringLiteral("--late-all"), &o.lateAllMs},
        {QStringLiteral("--split"), &o.splitAnswer},
        {QStringLiteral("--silent-after"), &o.silentAfter},
        {QStringLiteral("--vanish-after"), &o.vanishAfter},
        {QStringLiteral("--mangle-store"), &o.mangleStore},
        {QStringLiteral("--every"), &o.every},
    };
    const QString port = QStringLiteral("--port");

    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            o.help = true;
            continue;
        }
        if (arg == QLatin1String("--version") || arg == QLatin1String("-v")) {
            o.version = true;
            continue;
        }
        if (arg == QLatin1String("--print-link")) {
            o.printLink = true;
            continue;
        }
        if (arg == QLatin1String("--off")) {
            o.off = true;
            continue;
        }
        if (arg == QLatin1String("--noise")) {
            o.noise = true;
            continue;
        }
        if (arg == QLatin1String("--bad-check")) {
            o.badCheck = true;
            continue;
        }
        // By this point only value options are acceptable. A stray word not starting with '-' is
        // reported as an unexpected argument rather than an unknown option.
        if (arg != port && !texts.contains(arg) && !counts.contains(arg)) {
            error = arg.startsWith(QLatin1Char('-'))
                        ? QStringLiteral("unknown option \"%1\"").arg(arg)
                        : QStringLiteral("unexpected argument \"%1\"").arg(arg);
            return false;
        }
        // The value is the next word whatever it looks like, so "--template --save" takes "--save"
        // as the file name.
        if (i + 1 >= args.size()) {
            error = QStringLiteral("%1 needs a value").arg(arg);
            return false;
        }
        const QString value = args.at(++i);
        if (arg == port) {
            // --port goes through portName rather than the maps because its value is rewritten. A
            // name that portName refuses stops parsing.
            o.port = portName(value);
            if (o.port.isEmpty()) {
                error = QStringLiteral("--port wants COMn (COM1, COM16, COM23, ...) or a plain name "
                                       "such as modem, not \"%1\"")
                            .arg(value);
                return false;
            }
        } else if (texts.contains(arg)) {
            *texts.value(arg) = value;
        } else if (!takeCount(arg, value, *counts.value(arg), error)) {
            return false;
        }
    }
    // These checks come after the loop, so the order in which the options were given makes no
    // difference.
    if (o.noise && o.badCheck) {
        error = QStringLiteral("--noise and --bad-check exclude each other");
        return false;
    }
    // --late holds back the device while an answer waits; --late-all does not.
    if (o.lateMs > 0 && o.lateAllMs > 0) {
        error = QStringLiteral("--late and --late-all exclude each other");
        return false;
    }
    return true;
}

QString simUsage()
{
    // The defaults stated here, such as COM16 and the 2048 and 4096 byte sizes, must be kept in
    // step by hand with SimOptions and with the code that applies them.
    return QStringLiteral(
        "Usage: telmira-sim [options]\n"
        "Plays the TELMIRA device on a pseudo-terminal registered as a COM port,\n"
        "so that the configuration tool can connect, read and write without hardware.\n"
        "\n"
        "  --port NAME          port name to register: COMn (any n, such as COM23) or a\n"
        "                       plain name such as modem (default COM16)\n"
        "  --template FILE.sbn  start with the first 2048 bytes of this template\n"
        "                       (default: a blank device, every byte 0xFF)\n"
        "  --save FILE.sbn      on exit write the device's settings as a 4096-byte template\n"
        "  --print-link         print \"<link> -> <pty>\" on stdout once ready\n"
        "  --make-sample FILE   write the sample template to FILE and stop\n"
        "  -h, --help           this text\n"
        "  -v, --version        the version\n"
        "\n"
        "Faults, for tests (K counts from 1):\n"
        "  --drop K             never send the K-th answer\n"
        "  --corrupt K          flip one bit in the K-th answer\n"
        "  --late MS            send every answer MS milliseconds late; frames that\n"
        "                       come while an answer waits are not answered\n"
        "  --late-all MS        send every answer MS milliseconds late, and answer\n"
        "                       every frame, also those that come while earlier\n"
        "                       answers wait: with MS from 1000 to 2000 the tool\n"
        "                       asks again before the answer comes, and both\n"
        "                       requests are answered\n"
        "  --split K            send the K-th answer in two halves 1.5 s apart\n"
        "  --silent-after K     answer the first K frames from the tool, then nothing\n"
        "  --vanish-after K     after the K-th frame from the tool close the line\n"
        "                       (as an unplugged adapter) and exit\n"
        "  --mangle-store K     store the K-th block written with one byte changed,\n"
        "                       but acknowledge it as if stored right\n"
        "  --every N            repeat --drop, --corrupt and --split every N answers\n"
        "                       after the K-th (K, K+N, K+2N, ...)\n"
        "  --off                start switched off: nothing is sent until the device\n"
        "                       is switched on (Enter, SIGUSR1); bytes the tool sends\n"
        "                       meanwhile are counted in the log\n"
        "  --noise              send bytes that never form a frame in place of the\n"
        "                       hello, as another device on the line would\n"
        "  --bad-check          send a frame whose check fails in place of the hello\n"
        "\n"
        "Answers are read replies and write acknowledgements; frames from the tool\n"
        "are the hello answer, read requests and block writes.\n"
        "The device sends its hello once a second until the tool answers it.\n"
        "To switch the device off and on again, press Enter (when running in the\n"
        "foreground) or send it SIGUSR1.\n"
        "The link is <config>/telmira/ports/NAME, <config> being $XDG_CONFIG_HOME\n"
        "or ~/.config; it is removed when the simulator ends (Ctrl+C, SIGTERM).\n"
        "A link there that the simulator did not make is never replaced or removed:\n"
        "it then refuses to start.\n");
}
