// telmira-sim: plays the TELMIRA device on a pseudo-terminal, so that the
// configuration tool can connect, read and write without hardware.

#include "fault_plan.h"
#include "pty_port.h"
#include "sample_template.h"
#include "signal_pipe.h"
#include "sim_device.h"
#include "sim_options.h"
#include "simulator.h"

#include "link/port_names.h"
#include "settings/image_layout.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

namespace {

void complain(const QString &text)
{
    std::fprintf(stderr, "telmira-sim: %s\n", text.toLocal8Bit().constData());
}

// QSaveFile replaces the target only on commit, so a failed write leaves any earlier file at the
// path as it was.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        complain(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

// Fails only when the file cannot be opened. A short file is still accepted with a warning, and
// bytes past layout::LinkBytes are never read.
bool readTemplate(const QString &path, QByteArray &settings)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        complain(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return false;
    }
    settings = file.read(qint64(layout::LinkBytes));
    if (settings.size() < qsizetype(layout::LinkBytes))
        complain(QStringLiteral("%1 holds only %2 bytes; the rest of the device is blank")
                     .arg(path)
                     .arg(settings.size()));
    return true;
}

QStringList arguments(int argc, char **argv)
{
    QStringList args;
    // Starts at 1 to leave out the program name.
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

} // namespace

int main(int argc, char **argv)
{
    SimOptions options;
    QString error;
    // Exit codes: 2 for bad arguments, 1 for any later failure, 0 otherwise.
    if (!parseSimOptions(arguments(argc, argv), options, error)) {
        complain(error + QStringLiteral("; see telmira-sim --help"));
        return 2;
    }
    if (options.help) {
        std::fputs(simUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs("telmira-sim " TELMIRA_VERSION "\n", stdout);
        return 0;
    }
    // Writing a sample template ends the run before any port is opened.
    if (!options.makeSample.isEmpty())
        return writeFile(options.makeSample, makeSampleTemplate()) ? 0 : 1;

    QByteArray settings;
    if (!options.templateFile.isEmpty() && !readTemplate(options.templateFile, settings))
        return 1;

    SignalPipe signalPipe;
    PtyPort port;
    const QString link = QDir(portLinkFolder()).filePath(options.port);
    // open must come first, because registerAs links the name to the slave path that open sets.
    if (!port.open(error) || !port.registerAs(link, error)) {
        complain(error);
        return 1;
    }
    complain(QStringLiteral("playing the device as %1 (%2 -> %3)")
                 .arg(options.port, link, port.slavePath()));
    if (options.printLink) {
        // Flushed at once so that a program reading stdout gets the link line while the simulator
        // keeps running.
        std::printf("%s -> %s\n", link.toLocal8Bit().constData(),
                    port.slavePath().toLocal8Bit().constData());
        std::fflush(stdout);
    }

    SimDevice device(settings);
    device.mangleStore(options.mangleStore);
    FaultPlan faults(options);
    Simulator simulator(port, device, faults, signalPipe);
    // Only in the foreground: a background job that reads the terminal is
    // stopped by the shell.
    simulator.watchKeyboard(isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp());
    // run returns only when the simulation ends; the link is then removed before the
    // pseudo-terminal closes.
    simulator.run();

    port.unregister();
    port.close();
    // The device is saved after the run, so the file holds the device's settings as they stand at
    // the end.
    if (!options.saveFile.isEmpty() && !writeFile(options.saveFile, device.templateBytes()))
        return 1;
    return 0;
}
