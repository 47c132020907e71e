#include "settings/template_file.h"

#include "settings/device_image.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace {
// What a file shorter than the image leaves in the missing positions.
constexpr std::uint8_t ShortFileFill = 0x1A;
}

bool loadTemplate(const QString &path, DeviceImage &image)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes;
    bytes.reserve(qsizetype(DeviceImage::size()));
    while (bytes.size() < qsizetype(DeviceImage::size())) {
        const QByteArray chunk = file.read(qint64(DeviceImage::size()) - bytes.size());
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                return false;
            break;      // end of file
        }
        bytes.append(chunk);
    }
    image.fill(ShortFileFill);
    std::memcpy(image.data(), bytes.constData(),
                std::min<std::size_t>(std::size_t(bytes.size()), DeviceImage::size()));
    return true;
}

bool saveTemplate(const QString &path, const DeviceImage &image)
{
    // Unbuffered, so that a write the disk cuts short shows in what write()
    // returns: a buffered write reports every byte taken, and the commit then
    // puts a truncated file in place of the old one without a word.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const auto size = qint64(DeviceImage::size());
    if (file.write(reinterpret_cast<const char *>(image.data()), size) != size) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
