#include "settings/template_file.h"

#include "settings/device_image.h"

#include <QFile>
#include <QSaveFile>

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
    return loadTemplate(static_cast<QIODevice &>(file), image);
}

bool loadTemplate(QIODevice &file, DeviceImage &image)
{
    QByteArray bytes(qsizetype(DeviceImage::size()), '\0');
    qsizetype taken = 0;
    while (taken < bytes.size()) {
        const qint64 n = file.read(bytes.data() + taken, bytes.size() - taken);
        if (n < 0)
            return false;
        if (n == 0)
            break;      // end of file
        taken += qsizetype(n);
    }
    image.fill(ShortFileFill);
    std::memcpy(image.data(), bytes.constData(), std::size_t(taken));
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
