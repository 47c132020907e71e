#pragma once

#include <QString>

class DeviceImage;
class QIODevice;

// A template file is a raw copy of the 4096-byte settings image: no header,
// no signature, nothing else.

// Reads the file's first 4096 bytes into the image; a shorter file leaves
// the remaining positions at 0x1A. The whole file is read before the image
// is touched, so a failed load leaves the image exactly as it was.
bool loadTemplate(const QString &path, DeviceImage &image);
// The same from a device already open for reading.
bool loadTemplate(QIODevice &file, DeviceImage &image);

// Writes the 4096 bytes. The bytes go to a temporary file in the same folder
// that takes the chosen name only when complete, so a failed save never
// destroys an existing template of that name. In a folder that takes no new
// files an existing template is written in place, and put back as it was if
// that write fails. Anything but a regular file of that name (a device node,
// a pipe, a folder) makes the save fail and is left alone. When it fails,
// reason (if given) gets the system's word for why.
bool saveTemplate(const QString &path, const DeviceImage &image, QString *reason = nullptr);
