#pragma once

#include <QByteArray>
#include <QString>

// The device and the template files hold single-byte code page 1250 text;
// the windows show Unicode. All conversions between the two go through here.
namespace cp1250 {

// Every byte maps to one character. The five bytes that code page 1250 leaves
// undefined map to the control characters of the same value, so that bytes
// from a device or a file survive a trip through the windows unchanged.
QString toUnicode(const QByteArray &bytes);

// A character that code page 1250 cannot hold becomes "?".
QByteArray fromUnicode(const QString &text);

// A text's length is its number of code page 1250 bytes.
inline qsizetype length(const QString &text) { return fromUnicode(text).size(); }

} // namespace cp1250
