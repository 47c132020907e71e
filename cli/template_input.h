#pragma once

#include <QString>

class DeviceImage;

// Reads a template file named on the command line. Unless otherSizeAllowed,
// a file of any size but 4096 bytes is refused: it is not a template, and
// the windows would quietly pad or cut it. error is one sentence.
bool readTemplateFile(const QString &path, DeviceImage &image, QString &error,
                      bool otherSizeAllowed = false);
