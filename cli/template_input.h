#pragma once

#include <QString>

class DeviceImage;

// "-" on the command line: standard input, or standard output for -o.
inline bool isStandardStream(const QString &path)
{
    return path == QLatin1String("-");
}

// How a file named on the command line is called in messages.
QString displayName(const QString &path);

// Reads a template file named on the command line: a file, a pipe or a
// device, read to its end, or "-" for standard input. Unless
// otherSizeAllowed, anything but 4096 bytes is refused: it is not a
// template, and the windows would quietly pad or cut it; allowed, the first
// 4096 bytes are taken and a shorter file is padded as the windows do.
// Nothing past the 4097th byte is read, so that an endless stream ends.
// error is one sentence; so is otherSize (when given), set when a file of
// another size was allowed: what error would have said.
bool readTemplateFile(const QString &path, DeviceImage &image, QString &error,
                      bool otherSizeAllowed = false, QString *otherSize = nullptr);
