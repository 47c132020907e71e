/*
 * Compares two device images at two levels, the decoded settings and the raw bytes. The
 * constructor decodes each image into a SettingsReport and keeps the field rows that differ in
 * text, JSON or validity, pairing rows by position. It then collects runs of differing bytes in
 * the ranges the tool never writes, and runs among the other bytes only when no setting differs.
 * text() lays these out as an aligned table followed by byte-range sections, and json() gives the
 * same findings for scripts, with every byte's value on both sides. Both read only what the
 * constructor stored.
 */
#include "cli/template_diff.h"

#include "settings/decoding.h"
#include "settings/device_image.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace {

// Short runs are shown byte by byte; longer ones only by their extent.
constexpr std::size_t HexShownUpTo = 8;
// Appended to a field's text when that field failed its check.
const QString FallBack = QStringLiteral(" (fall-back)");

// Decodes every setting and pairs the results with the field checks, as the sheet command does.
SettingsReport reportOf(const DeviceImage &image)
{
    DeviceSettings settings;
    decodeAll(image, settings);
    return SettingsReport(settings, checkFields(image));
}

// Both ends of each range count: a range {10, 12} matches 10, 11 and 12.
bool neverWritten(std::size_t offset)
{
    return std::any_of(std::begin(layout::NeverWritten), std::end(layout::NeverWritten),
                       [offset](const layout::ByteRange &r) { return offset >= r.first && offset <= r.last; });
}

// Runs of differing bytes among the offsets that pass the filter; a run
// does not cross from one kind of byte into the other.
template<typename Filter>
QList<layout::ByteRange> differingRuns(const DeviceImage &a, const DeviceImage &b, Filter wanted)
{
    QList<layout::ByteRange> runs;
    bool open = false;
    for (std::size_t i = 0; i < DeviceImage::size(); ++i) {
        const bool differs = wanted(i) && a.at(i) != b.at(i);
        // open is true only after at least one byte has been seen, so i - 1 is only computed for i
        // >= 1.
        const bool boundary = open && neverWritten(i) != neverWritten(i - 1);
        // For example, if bytes 3 to 5 differ and 4 is the last never-written one, this gives the
        // runs {3, 4} and {5, 5}.
        if (differs && open && !boundary) {
            runs.last().last = i;
        } else if (differs) {
            runs.append({i, i});
            open = true;
        } else {
            // Any equal or filtered-out byte closes the open run.
            open = false;
        }
    }
    return runs;
}

QString rangeText(const layout::ByteRange &r)
{
    // The count includes both ends: {7, 7} gives "7 (1 byte)" and {7, 9} gives "7..9 (3 bytes)".
    const std::size_t count = r.last - r.first + 1;
    return r.first == r.last ? QStringLiteral("%1 (1 byte)").arg(r.first)
                             : QStringLiteral("%1..%2 (%3 bytes)").arg(r.first).arg(r.last).arg(count);
}

QString hexBytes(const DeviceImage &image, const layout::ByteRange &r)
{
    QStringList bytes;
    for (std::size_t i = r.first; i <= r.last; ++i)
        bytes.append(QStringLiteral("%1").arg(image.at(i), 2, 16, QLatin1Char('0')).toUpper());
    return bytes.join(QLatin1Char(' '));
}

QString shown(const SettingsReport::Row &row)
{
    return row.valid ? row.text : row.text + FallBack;
}

QJsonArray bytesJson(const DeviceImage &image, const layout::ByteRange &r)
{
    QJsonArray bytes;
    for (std::size_t i = r.first; i <= r.last; ++i)
        bytes.append(int(image.at(i)));
    return bytes;
}

// Every byte's value on both sides, however long the run: the text leaves
// long runs out for the reader's sake, a script wants them all.
QJsonArray rangesJson(const QList<layout::ByteRange> &ranges, const DeviceImage &a, const DeviceImage &b)
{
    QJsonArray out;
    for (const layout::ByteRange &r : ranges)
        out.append(QJsonObject{{QStringLiteral("first"), qint64(r.first)},
                               {QStringLiteral("last"), qint64(r.last)},
                               {QStringLiteral("a"), bytesJson(a, r)},
                               {QStringLiteral("b"), bytesJson(b, r)}});
    return out;
}

} // namespace

TemplateDiff::TemplateDiff(const DeviceImage &a, const DeviceImage &b) : m_a(a), m_b(b)
{
    // For equal images the settings and both range lists stay empty.
    m_equal = a == b;
    if (m_equal)
        return;

    const SettingsReport reportA = reportOf(a);
    const SettingsReport reportB = reportOf(b);
    const QList<SettingsReport::Row> &rowsA = reportA.rows();
    const QList<SettingsReport::Row> &rowsB = reportB.rows();
    // Rows are paired by index, and rows past the end of the shorter list are ignored; rows other
    // than fields are skipped.
    for (qsizetype i = 0; i < rowsA.size() && i < rowsB.size(); ++i) {
        const SettingsReport::Row &ra = rowsA.at(i);
        const SettingsReport::Row &rb = rowsB.at(i);
        if (ra.kind != SettingsReport::Row::Field)
            continue;
        // A difference in any one of text, JSON value or validity is enough to list the field.
        if (ra.text != rb.text || ra.json != rb.json || ra.valid != rb.valid)
            m_settings.append({ra, rb});
    }

    // The never-written ranges are always collected, whether or not settings differ.
    m_neverWritten = differingRuns(a, b, neverWritten);
    // Other bytes are searched only when no setting differs, so they are changes that moved no
    // setting, as their section title says.
    if (m_settings.isEmpty())
        m_other = differingRuns(a, b, [](std::size_t i) { return !neverWritten(i); });
}

QString TemplateDiff::text(const QString &nameA, const QString &nameB) const
{
    QString out;
    if (!m_settings.isEmpty()) {
        // Each column is as wide as its heading or its widest entry; the last column is not
        // padded.
        int pathWidth = int(QStringLiteral("Settings that differ").size());
        int aWidth = int(nameA.size());
        for (const Setting &s : m_settings) {
            pathWidth = std::max<int>(pathWidth, int(s.a.path.size()));
            aWidth = std::max<int>(aWidth, int(shown(s.a).size()));
        }
        const auto line = [&](const QString &path, const QString &a, const QString &b) {
            // trimmed() drops the trailing padding left when the last value is empty.
            return (path.leftJustified(pathWidth) + QStringLiteral("  ") + a.leftJustified(aWidth)
                    + QStringLiteral("  ") + b)
                       .trimmed()
                   + QLatin1Char('\n');
        };
        out += line(QStringLiteral("Settings that differ"), nameA, nameB);
        for (const Setting &s : m_settings)
            out += line(s.a.path, shown(s.a), shown(s.b));
    }
    const auto ranges = [&](const QString &title, const QList<layout::ByteRange> &list) {
        if (list.isEmpty())
            return;
        // A blank line separates a section only from text already written.
        if (!out.isEmpty())
            out += QLatin1Char('\n');
        out += title + QLatin1Char('\n');
        for (const layout::ByteRange &r : list) {
            QString entry = QStringLiteral("  ") + rangeText(r);
            // The byte values are shown only for runs of at most HexShownUpTo bytes; a 9-byte run
            // shows only its extent.
            if (r.last - r.first + 1 <= HexShownUpTo)
                entry += QStringLiteral(": %1 | %2").arg(hexBytes(m_a, r), hexBytes(m_b, r));
            out += entry + QLatin1Char('\n');
        }
    };
    ranges(QStringLiteral("Bytes the tool never writes that differ (%1 | %2)").arg(nameA, nameB),
           m_neverWritten);
    ranges(QStringLiteral("Other bytes that differ, no setting changed with them (%1 | %2)").arg(nameA, nameB),
           m_other);
    return out;
}

QJsonObject TemplateDiff::json() const
{
    QJsonArray settings;
    QSet<QString> seen;
    // The JSON keeps one entry per field name, the first one met; later rows with the same name
    // are dropped, although the text lists them all.
    for (const Setting &s : m_settings) {
        const QString field = SettingsReport::fieldName(s.a);
        if (seen.contains(field))
            continue;
        seen.insert(field);
        settings.append(QJsonObject{
            {QStringLiteral("field"), field},
            {QStringLiteral("caption"), s.a.path},
            {QStringLiteral("a"), SettingsReport::jsonField(s.a)},
            {QStringLiteral("b"), SettingsReport::jsonField(s.b)},
        });
    }
    // For equal images "equal" is true and all three arrays are empty.
    return QJsonObject{
        {QStringLiteral("equal"), m_equal},
        {QStringLiteral("settings"), settings},
        {QStringLiteral("neverWrittenBytes"), rangesJson(m_neverWritten, m_a, m_b)},
        {QStringLiteral("otherBytes"), rangesJson(m_other, m_a, m_b)},
    };
}
