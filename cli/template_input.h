#pragma once

#include <QByteArray>
#include <QString>

class DeviceImage;

// "-" on the command line: standard input, or standard output for -o.
inline bool isStandardStream(const QString &path)
{
    return path == QLatin1String("-");
}

// How a file named on the command line is called in messages.
QString displayName(const QString &path);

// Reads a file named on the command line, or "-" for standard input (refused
// when it is a terminal, which would wait for typing), to its end but no
// further than limit + 1 bytes, so that an endless stream ends and a longer
// input shows as longer. kind names what the file should be in messages
// ("template", "JSON"). size, when asked for, is the file's own size when it
// is a regular file, else -1: a pipe or a device says only that it goes on.
// error is one sentence.
bool readCommandLineInput(const QString &path, const QString &kind, qsizetype limit, QByteArray &bytes,
                          QString &error, qint64 *size = nullptr);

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
