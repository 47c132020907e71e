/*
 * Writes a device image as a template. A named path goes through saveTemplate; "-" sends exactly
 * DeviceImage::size() raw bytes to standard output in binary mode, unbuffered and flushed, and a
 * terminal there is refused.
 */
#include "cli/template_output.h"

#include "cli/template_input.h"
#include "platform/terminal.h"
#include "settings/device_image.h"
#include "settings/template_file.h"

#include <QFile>

#include <cstdio>

bool writeTemplateOutput(const QString &path, const DeviceImage &image, QString &error)
{
    if (!isStandardStream(path)) {
        QString reason;
        if (saveTemplate(path, image, &reason))
            return true;
        error = QStringLiteral("cannot write %1: %2").arg(path, reason);
        return false;
    }
    // 4096 bytes of binary would only upset a terminal.
    if (platform::standardOutputIsTerminal()) {
        error = QStringLiteral("standard output is a terminal; send it to a file or a pipe");
        return false;
    }
    platform::setBinaryMode(stdout);
    QFile out;
    const auto size = qint64(DeviceImage::size());
    // A failed open, a short write and a failed flush all end in the same one-sentence error built
    // from errorString.
    if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered)
        || out.write(reinterpret_cast<const char *>(image.data()), size) != size || !out.flush()) {
        error = QStringLiteral("cannot write standard output: %1").arg(out.errorString());
        return false;
    }
    return true;
}
