#pragma once

#include <QString>
#include <QStringList>

// The tool's command line. It has two options of its own, answered before
// any window (or display) is needed; everything else, Qt's own options such
// as -platform or -style included, goes on to the windows unchanged.
enum class CommandLineRequest { Windows, Help, Version };

// args: the arguments after the program's name.
CommandLineRequest commandLineRequest(const QStringList &args);

// The template the windows open with: the first argument that is neither an
// option nor the value of one of Qt's own options (-platform offscreen), or
// the first after "--". What a file manager passes for a double-clicked
// *.sbn file. Empty when there is none.
QString commandLineTemplate(const QStringList &args);

QString commandLineHelp();
QString commandLineVersion();
