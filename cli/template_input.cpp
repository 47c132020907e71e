#include "cli/template_input.h"

#include "settings/device_image.h"
#include "settings/template_file.h"

#include <QFile>
#include <QFileInfo>

bool readTemplateFile(const QString &path, DeviceImage &image, QString &error, bool otherSizeAllowed)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        error = QStringLiteral("%1 is a folder, not a template file").arg(path);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    const qint64 size = file.size();
    if (size != qint64(DeviceImage::size()) && !otherSizeAllowed) {
        error = QStringLiteral("%1 is %2 bytes long; a template is exactly %3 bytes")
                    .arg(path)
                    .arg(size)
                    .arg(DeviceImage::size());
        return false;
    }
    if (!loadTemplate(file, image)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
