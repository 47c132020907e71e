/*
 * Lays a decoded settings record out as rows, in the editor windows' order: headings, captioned
 * fields, grid headers and mask grids. Those rows are then rendered either as an aligned text
 * listing or as a JSON object. The constructor builds all the rows, while enter keeps a stack of
 * captions per level that becomes each field's path. Each field row carries its display text, its
 * JSON value and whether its check passed. text() marks the failed fields, and json() keys the
 * fields by name, grouping indexed ones into arrays. A gridHeader row must come before the rows
 * that use its column widths.
 */
#include "settings/settings_report.h"

#include "settings/cp1250.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace {

// The marks are three characters wide, which is why MarkWidth is 3, the narrowest a grid column
// can be.
const QString On = QStringLiteral("[x]");
const QString Off = QStringLiteral("[ ]");
const QString FallBackMark = QStringLiteral("  <- check failed: fall-back value");
// Each level indents the caption by two spaces.
constexpr int IndentStep = 2;
constexpr int MarkWidth = 3;

// Column labels of the input mask group and of the two mask grids.
const QStringList InputLabels = {
    QStringLiteral(" wej1"), QStringLiteral("wej2"), QStringLiteral("wej3"), QStringLiteral("wej4"),
    QStringLiteral("wej5"), QStringLiteral("wej6"), QStringLiteral("wej7"), QStringLiteral("wej8"),
};
// Ten labels, one for each of the MaskEntries bytes in a mask row.
const QStringList MaskLabels = {
    QStringLiteral("wej1"), QStringLiteral("wej2"), QStringLiteral("wej3"), QStringLiteral("wej4"),
    QStringLiteral("wej5"), QStringLiteral("wej6"), QStringLiteral("wej7"), QStringLiteral("wej8"),
    QStringLiteral("zas"),  QStringLiteral("limit SMS"),
};
// The tags of the thirteen alarm messages, in slot order.
const QStringList AlarmTags = {
    QStringLiteral("0+"), QStringLiteral("0-"), QStringLiteral("1+"), QStringLiteral("1-"),
    QStringLiteral("2+"), QStringLiteral("2-"), QStringLiteral("3+"), QStringLiteral("3-"),
    QStringLiteral("4+"), QStringLiteral("5+"), QStringLiteral("6+"), QStringLiteral("7+"),
    QStringLiteral("8+"),
};

QString mark(bool on) { return on ? On : Off; }

// Grid cells line up from the left edge, so only trailing blanks go.
QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// Each cell is padded to its column's width from gridHeader; a column past the known widths uses
// MarkWidth. Under "limit SMS" a mark is padded to nine characters.
QString marks(const QList<bool> &entries, const QList<int> &widths)
{
    QStringList cells;
    for (qsizetype i = 0; i < entries.size(); ++i)
        cells.append(mark(entries.at(i)).leftJustified(widths.value(i, MarkWidth)));
    return withoutTrailingBlanks(cells.join(QLatin1Char(' ')));
}

} // namespace

SettingsReport::SettingsReport(const DeviceSettings &s, const FieldChecks &c)
{
    heading(0, QStringLiteral("DOMOWY TELMIRA - PARAMETRY USTAWIEŃ"));
    heading(1, QStringLiteral("Definiowanie Centrum SMS"));
    textField(2, QStringLiteral("Centrum SMS"), QStringLiteral("smsCentreNumber"), 0, s.smsCentreNumber,
              c.smsCentreNumber);
    heading(1, QStringLiteral("Definiowanie numerów użytkowników"));
    // Passing u as the index makes the JSON hold userNumbers as an array of four, with user 1 at
    // position 0.
    for (int u = 1; u <= 4; ++u)
        textField(2, QStringLiteral("Numer użytkownika %1").arg(u), QStringLiteral("userNumbers"), u,
                  s.userNumbers[u], c.userNumbers[u]);

    heading(1, QStringLiteral("Definiowanie masek"));
    heading(2, QStringLiteral("Maska wejść"));
    gridHeader(3, InputLabels);
    QList<bool> inputs;
    // Walking from bit 7 down to bit 0 puts wej1 in the first column, matching the order in which
    // the build packs the mask.
    for (int bit = 7; bit >= 0; --bit)
        inputs.append((s.inputMask >> bit) & 1);
    // An empty caption puts the row directly under the grid header and pushes no caption onto the
    // heading stack. The JSON value is the whole mask as a number.
    field(3, QString(), QStringLiteral("inputMask"), 0, marks(inputs, m_columnWidths), int(s.inputMask),
          c.inputMask);

    heading(1, QStringLiteral("Definiowanie sterowanie wyjść"));
    heading(2, QStringLiteral("Wysterowanie wyjścia na stałe"));
    const auto permanent = [](bool on) {
        return on ? QStringLiteral("AKTYWNE") : QStringLiteral("NIEAKTYWNE");
    };
    field(3, QStringLiteral("wyjście nr 1"), QStringLiteral("output1Permanent"), 0,
          permanent(s.output1Permanent), s.output1Permanent, c.output1Permanent);
    field(3, QStringLiteral("wyjście nr 2"), QStringLiteral("output2Permanent"), 0,
          permanent(s.output2Permanent), s.output2Permanent, c.output2Permanent);
    heading(2, QStringLiteral("Automatyczne wysterowanie wyjścia"));
    const auto automatic = [](bool on) { return on ? QStringLiteral("TAK") : QStringLiteral("NIE"); };
    // The flag and its seconds share one validity, since the check covers both together.
    field(3, QStringLiteral("wyjście nr 1"), QStringLiteral("output1Auto"), 0, automatic(s.output1Auto),
          s.output1Auto, c.output1Drive);
    // Level 4 lies under the "wyjście nr 1" field, whose caption field() pushed, so this row's
    // path ends with it.
    textField(4, QStringLiteral("sekund"), QStringLiteral("output1Seconds"), 0, s.output1Seconds,
              c.output1Drive);
    field(3, QStringLiteral("wyjście nr 2"), QStringLiteral("output2Auto"), 0, automatic(s.output2Auto),
          s.output2Auto, c.output2Drive);
    textField(4, QStringLiteral("sekund"), QStringLiteral("output2Seconds"), 0, s.output2Seconds,
              c.output2Drive);

    heading(1, QStringLiteral("Informowanie o stanie konta.   Definioanie  parametrów"));
    // Passed as valid, since the switch bytes are never checked.
    checkBox(2, QStringLiteral("Informacja ilościowa:"), QStringLiteral("balanceBySmsOn"),
             s.balanceBySmsOn, true);
    textField(3, QStringLiteral("SMS"), QStringLiteral("balanceSmsInterval"), 0, s.balanceSmsInterval,
              c.balanceSmsInterval);
    checkBox(2, QStringLiteral("Informacja czasowa"), QStringLiteral("balanceByDaysOn"),
             s.balanceByDaysOn, true);
    textField(3, QStringLiteral("dni"), QStringLiteral("balanceDayInterval"), 0, s.balanceDayInterval,
              c.balanceDayInterval);
    checkBox(2, QStringLiteral("Informuj o stanie konta"), QStringLiteral("balanceReportOn"),
             s.balanceReportOn, true);
    textField(2, QStringLiteral("Numer badania stanu konta"), QStringLiteral("balanceCheckCode"), 0,
              s.balanceCheckCode, c.balanceCheckCode);

    heading(1, QStringLiteral("Definiowanie pozostałych parametrów"));
    checkBox(2, QStringLiteral("ECHO"), QStringLiteral("echoOn"), s.echoOn, c.echoOn);
    textField(2, QStringLiteral("Definicja dobowego limitu SMS"), QStringLiteral("dailySmsLimit"), 0,
              s.dailySmsLimit, c.dailySmsLimit);

    heading(0, QStringLiteral("DEFINIOWANIE MASEK WEJ ŚĆ DO WYSY ŁANIA SMS I RING"));
    heading(1, QStringLiteral("MASKA WEJŚĆ SMS"));
    maskRows(2, QStringLiteral("smsMasks"), s.smsMasks, c.smsMasks);
    heading(1, QStringLiteral("MASKA WEJŚĆ RING"));
    maskRows(2, QStringLiteral("ringMasks"), s.ringMasks, c.ringMasks);

    heading(0, QStringLiteral("TELMIRA DEFINIOWANIE PATRAMETRÓW I PROGRAMOWANIE"));
    heading(1, QStringLiteral("Definiowanie komunikatów alarmowych"));
    textField(2, QStringLiteral("Nagłówek komunikatu"), QStringLiteral("messageHeader"), 0,
              s.messageHeader, c.texts[layout::HeaderSlot]);
    heading(1, QStringLiteral("Definicje wejść"));
    // Message m uses tag m - 1 and check slot m, so slots 1..13 line up with alarm messages 1..13.
    for (int m = 1; m <= 13; ++m)
        textField(2, AlarmTags.at(m - 1), QStringLiteral("alarmMessages"), m, s.alarmMessages[m],
                  c.texts[std::size_t(m)]);
    heading(1, QStringLiteral("Definicja wiadomości testowej"));
    textField(2, QString(), QStringLiteral("testMessage"), 0, s.testMessage,
              c.texts[layout::TestMessageSlot]);
    // Both test rows share the name testMode. The text listing shows two marks, while json() keeps
    // only the first row, holding the mode as a number.
    field(2, QStringLiteral("Wysyłanie wiadomości testowej "), QStringLiteral("testMode"), 0,
          mark(s.testMode == 1), int(s.testMode), c.testSignal);
    field(2, QStringLiteral("Wysyłanie sygnału CLIP"), QStringLiteral("testMode"), 0, mark(s.testMode == 2),
          int(s.testMode), c.testSignal);
    textField(2, QStringLiteral("Index użytkownika  (1...4)"), QStringLiteral("testUserIndex"), 0,
              s.testUserIndex, c.testSignal);
}

// Truncates the stack to level entries, pads any gap with empty captions, then puts caption at
// position level. With [A, B, C], enter(1, X) gives [A, X]. enter(3, Y) on [A, X] gives [A, X, "",
// Y].
void SettingsReport::enter(int level, const QString &caption)
{
    while (m_headings.size() > level)
        m_headings.removeLast();
    while (m_headings.size() < level)
        m_headings.append(QString());
    m_headings.append(caption);
}

void SettingsReport::heading(int level, const QString &caption)
{
    enter(level, caption);
    Row row;
    row.kind = Row::Heading;
    row.level = level;
    row.caption = caption;
    m_rows.append(row);
}

void SettingsReport::field(int level, const QString &caption, const QString &name, int index,
                           const QString &text, const QJsonValue &json, bool valid)
{
    Row row;
    row.level = level;
    row.caption = caption;
    // Takes the captions from levels 1 to level - 1, leaving out the level-0 title and any empty
    // padding. The row's own caption then ends the path.
    QStringList path = m_headings.mid(1, level - 1);
    path.removeAll(QString());
    if (!caption.isEmpty())
        path.append(caption);
    row.path = path.join(QStringLiteral(" / "));
    row.name = name;
    row.index = index;
    row.text = text;
    row.json = json;
    row.valid = valid;
    m_rows.append(row);
    // A field's caption also names the rows under it ("sekund" under
    // "wyjście nr 1").
    if (!caption.isEmpty())
        enter(level, caption);
}

void SettingsReport::textField(int level, const QString &caption, const QString &name, int index,
                               const Text &value, bool valid)
{
    // The listing shows the text quoted with escapes, while the JSON gets the plain Unicode text.
    field(level, caption, name, index, quoted(value), jsonText(value), valid);
}

void SettingsReport::checkBox(int level, const QString &caption, const QString &name, bool on, bool valid)
{
    field(level, caption, name, 0, mark(on), on, valid);
}

void SettingsReport::gridHeader(int level, const QStringList &labels)
{
    // The widths are reset for each grid. A column is as wide as its label but at least MarkWidth:
    // "wej1" gives 4, "zas" 3 and "limit SMS" 9.
    m_columnWidths.clear();
    QStringList cells;
    for (const QString &label : labels) {
        m_columnWidths.append(std::max<int>(int(label.size()), MarkWidth));
        cells.append(label.leftJustified(m_columnWidths.constLast()));
    }
    Row row;
    row.kind = Row::GridHeader;
    row.level = level;
    row.text = withoutTrailingBlanks(cells.join(QLatin1Char(' ')));
    row.labels = labels;
    m_rows.append(row);
}

void SettingsReport::maskRows(int level, const QString &name,
                              const std::array<DeviceSettings::MaskRow, 5> &rows,
                              const std::array<bool, 5> &valid)
{
    // Each grid begins with its own header, so the widths that marks() uses match MaskLabels.
    gridHeader(level, MaskLabels);
    for (int u = 1; u <= 4; ++u) {
        QList<bool> entries;
        QJsonArray json;
        for (std::size_t k = 0; k < layout::MaskEntries; ++k) {
            // Only an entry of exactly 1 shows as ticked.
            entries.append(rows[u][k] == 1);
            // The JSON keeps the raw byte, so an entry of 2 shows unticked in the listing but
            // keeps its value in the JSON.
            json.append(int(rows[u][k]));
        }
        // Using u as the index places users 1..4 at positions 0..3 of the JSON array.
        field(level, QStringLiteral("U%1").arg(u), name, u, marks(entries, m_columnWidths), json,
              valid[u]);
    }
}

const QString &SettingsReport::fallBackMark()
{
    return FallBackMark;
}

// An index of 0 marks a field that is not part of a list.
QString SettingsReport::fieldName(const Row &row)
{
    // Counted from 0, as the JSON arrays are.
    return row.index > 0 ? QStringLiteral("%1[%2]").arg(row.name).arg(row.index - 1) : row.name;
}

// Control characters, DEL and the 0x80..0x9F range appear as \x with two lowercase hex digits, so
// a tab shows as \x09. A quote or backslash gets a backslash in front.
QString SettingsReport::quoted(const Text &cp1250Text)
{
    QString out = QStringLiteral("\"");
    for (const QChar ch : cp1250::toUnicode(cp1250Text)) {
        const char16_t u = ch.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else if (ch == QLatin1Char('"') || ch == QLatin1Char('\\'))
            out += QLatin1Char('\\') + ch;
        else
            out += ch;
    }
    return out + QLatin1Char('"');
}

QJsonValue SettingsReport::jsonText(const Text &cp1250Text)
{
    return cp1250::toUnicode(cp1250Text);
}

QJsonObject SettingsReport::jsonField(const Row &row)
{
    // Each JSON field is an object that pairs its value with whether its check passed.
    return QJsonObject{{QStringLiteral("value"), row.json}, {QStringLiteral("valid"), row.valid}};
}

QString SettingsReport::text() const
{
    // The caption column is as wide as the longest indent plus caption among non-heading rows. A
    // caption of 10 characters at level 2 needs 14.
    int width = 0;
    for (const Row &row : m_rows)
        if (row.kind != Row::Heading)
            width = std::max<int>(width, row.level * IndentStep + int(row.caption.size()));

    QString out;
    for (const Row &row : m_rows) {
        const QString indent(row.level * IndentStep, QLatin1Char(' '));
        if (row.kind == Row::Heading) {
            out += indent + row.caption + QLatin1Char('\n');
            continue;
        }
        // Two spaces after the padded caption column line up every value, whatever the caption's
        // length.
        QString line = (indent + row.caption).leftJustified(width) + QStringLiteral("  ") + row.text;
        if (!row.valid)
            line += FallBackMark;
        out += line + QLatin1Char('\n');
    }
    return out;
}

QJsonObject SettingsReport::json() const
{
    QJsonObject out;
    QSet<QString> seen;
    for (const Row &row : m_rows) {
        // Headings, grid headers and rows without a name contribute nothing to the JSON.
        if (row.kind != Row::Field || row.name.isEmpty())
            continue;
        const QString key = fieldName(row);
        // A repeated key keeps its first row only; the second testMode row is skipped this way.
        if (seen.contains(key))
            continue;
        seen.insert(key);
        if (row.index > 0) {
            // The array is read out, extended and stored back under the name. Its order follows
            // the row order, which the constructor builds with indexes ascending.
            QJsonArray list = out.value(row.name).toArray();
            list.append(jsonField(row));
            out.insert(row.name, list);
        } else {
            out.insert(row.name, jsonField(row));
        }
    }
    return out;
}
