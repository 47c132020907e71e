#include "settings/template_file.h"

#include "settings/device_image.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>
#include <optional>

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

namespace {

// What a save that fails part-way leaves behind is put back. Only a direct
// write can leave anything: a file written by way of a temporary one is not
// touched until the temporary file is complete.
constexpr qint64 RestoreLimit = 1 << 20;

std::optional<QByteArray> contentsOf(const QString &path)
{
    QFile file(path);
    if (file.size() > RestoreLimit || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

void restore(const QString &path, const QByteArray &old)
{
    if (contentsOf(path) == old)
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        file.write(old);
}

} // namespace

bool saveTemplate(const QString &path, const DeviceImage &image, QString *reason)
{
    // A device node, a pipe or a folder of that name is never replaced by a
    // regular file; and a pipe with no reader would hold the tool up.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) {
        if (reason)
            *reason = QStringLiteral("it is not a regular file");
        return false;
    }
    const std::optional<QByteArray> old =
        target.exists() ? contentsOf(path) : std::optional<QByteArray>();

    // Unbuffered, so that a write the disk cuts short shows in what write()
    // returns: a buffered write reports every byte taken, and the commit then
    // puts a truncated file in place of the old one without a word.
    QSaveFile file(path);
    // A writable template in a folder that takes no new files (a shared
    // folder, a read-only share with writable files) can only be written in
    // place, as any editor would.
    file.setDirectWriteFallback(true);
    bool saved = false;
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const auto size = qint64(DeviceImage::size());
        if (file.write(reinterpret_cast<const char *>(image.data()), size) == size) {
            saved = file.commit();
        } else {
            // Cancelling has a message of its own, which would hide this one.
            if (reason)
                *reason = file.errorString();
            file.cancelWriting();
        }
    }
    if (!saved && reason && reason->isEmpty())
        *reason = file.errorString();
    if (!saved && old)
        restore(path, *old);
    return saved;
}
