#pragma once

#include <QString>

class DeviceImage;

// Writes a template made by telmira-cli: "-" is standard output (never a
// terminal), anything else a file replaced atomically, as the windows save
// it: a failed write leaves the old file as it was. error is one sentence.
bool writeTemplateOutput(const QString &path, const DeviceImage &image, QString &error);
