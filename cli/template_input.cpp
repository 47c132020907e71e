/*
 * Reads inputs named on the command line into memory. readCommandLineInput opens a file or
 * standard input, refuses a folder or an interactive terminal, and reads no more than limit + 1
 * bytes. readTemplateFile calls it with the template size, builds a size message when the count
 * differs, and hands the bytes to loadTemplate through an in-memory buffer.
 */
#include "cli/template_input.h"

#include "platform/terminal.h"
#include "settings/device_image.h"
#include "settings/template_file.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

QString displayName(const QString &path)
{
    return isStandardStream(path) ? QStringLiteral("standard input") : path;
}

bool readCommandLineInput(const QString &path, const QString &kind, qsizetype limit, QByteArray &bytes,
                          QString &error, qint64 *size)
{
    const QString name = displayName(path);
    QFile file;
    bool opened = false;
    if (isStandardStream(path)) {
        if (platform::standardInputIsTerminal()) {
            error = QStringLiteral("standard input is a terminal; give a file name, or send the "
                                   "%1 into it through a pipe or <")
                        .arg(kind);
            return false;
        }
        platform::setBinaryMode(stdin);
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        if (QFileInfo(path).isDir()) {
            error = QStringLiteral("%1 is a folder, not a %2 file").arg(path, kind);
            return false;
        }
        file.setFileName(path);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened) {
        error = QStringLiteral("cannot read %1: %2").arg(name, file.errorString());
        return false;
    }

    // A pipe, a terminal or a device has no size until it has been read.
    bytes = QByteArray(limit + 1, '\0');
    qsizetype taken = 0;
    // Short reads are normal on a pipe, so reading resumes at taken until the buffer is full or
    // read returns 0 at the end.
    while (taken < bytes.size()) {
        const qint64 n = file.read(bytes.data() + taken, bytes.size() - taken);
        if (n < 0) {
            error = QStringLiteral("cannot read %1: %2").arg(name, file.errorString());
            return false;
        }
        if (n == 0)
            break;
        taken += qsizetype(n);
    }
    // Cuts off the zero bytes never filled, so bytes.size() is the count actually read.
    bytes.truncate(taken);
    // A regular file reports its whole length even when reading stopped at limit + 1; a sequential
    // device, or a size below what was read, gives -1.
    if (size)
        *size = !file.isSequential() && file.size() >= taken ? file.size() : -1;
    return true;
}

bool readTemplateFile(const QString &path, DeviceImage &image, QString &error, bool otherSizeAllowed,
                      QString *otherSize)
{
    const QString name = displayName(path);
    const auto templateSize = qsizetype(DeviceImage::size());
    QByteArray bytes;
    qint64 fileSize = -1;
    if (!readCommandLineInput(path, QStringLiteral("template"), templateSize, bytes, error, &fileSize))
        return false;
    const qsizetype taken = bytes.size();
    // With the 4096-byte template, a 5000-byte regular file stops at 4097 bytes read and the
    // message says 5000 bytes; the same data from a pipe gives the "holds more than 4096 bytes"
    // message, since its length is unknown.
    if (taken != templateSize) {
        // A regular file says how long it is; a stream only that it goes on.
        const bool regular = fileSize >= 0;
        const QString sizeText =
            taken > templateSize && !regular
                ? QStringLiteral("%1 holds more than %2 bytes; a template is exactly %2 bytes")
                      .arg(name)
                      .arg(templateSize)
                : QStringLiteral("%1 is %2 bytes long; a template is exactly %3 bytes")
                      .arg(name)
                      .arg(regular ? fileSize : taken)
                      .arg(templateSize);
        if (!otherSizeAllowed) {
            error = sizeText;
            return false;
        }
        // When another size is allowed, the message is only passed back through otherSize, and
        // loading goes on with the bytes that were read.
        if (otherSize)
            *otherSize = sizeText;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return loadTemplate(buffer, image);
}
