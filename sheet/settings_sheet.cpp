/*
 * Renders a settings report as a paginated A4 PDF, works out which fields the sheet should still
 * show as failed, and writes the PDF to disk. pdf() first measures every report row with the
 * writer's own fonts and turns it into an Item, which is a height plus a closure that draws it.
 * Items are grouped into Blocks, which are group headings with their rows, and the Blocks into one
 * list per window; those lists are laid out on pages, and only then is each page painted with its
 * footer. The caption column is computed per window before any Item is built, and a grid row takes
 * its column width from the last GridHeader row before it. pdf() also sets m_pages, which the
 * footer's "Page x of y" uses.
 */
#include "sheet/settings_sheet.h"

#include "settings/device_settings.h"
#include "settings/field_checks.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Every coordinate below is in device pixels at this resolution; mm() relies on it, and
// writer.setResolution must use the same value.
constexpr int Dpi = 300;
constexpr qreal PageWidthMm = 210.0;
constexpr qreal PageHeightMm = 297.0;
constexpr qreal LeftMm = 20.0;    // room for the bars that mark a failed field
constexpr qreal RightMm = 15.0;
constexpr qreal TopMm = 15.0;
constexpr qreal BottomMm = 20.0;  // the footer stands below this
constexpr qreal IndentMm = 4.0;
constexpr qreal GapMm = 3.0;      // between a caption and its value
constexpr qreal CellMm = 4.2;     // a tick box
constexpr qreal MaxCaptionShare = 0.42;

// For example, mm(25.4) is 300 px and the 20 mm left margin is about 236 px.
qreal mm(qreal millimetres)
{
    return millimetres * Dpi / 25.4;
}

// Families that carry the Polish letters and may be embedded: whichever of
// them the system has. The style hint finds a sans-serif face otherwise.
QFont sheetFont(qreal points, bool bold = false, bool italic = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Tahoma")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    // Without hinting the letters keep their design widths at every
    // resolution, so the measured lines are the printed ones.
    font.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: a "fi" drawn as one glyph comes back as one character
    // when the text is copied or searched.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Lines of text broken at blanks, or anywhere in a word too long for the
// width (a message typed without blanks).
QStringList wrapped(const QString &text, const QFont &font, QPaintDevice *device, qreal width)
{
    // An empty text still yields one empty line, so the row keeps one line of height and
    // lines.constLast() further down always has an element.
    if (text.isEmpty())
        return {QString()};
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Each line's width must be set before its text range is read, because the break position
        // is only known after setLineWidth.
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

// One thing on the sheet: its height, and how it draws itself with its top
// at y.
struct Item
{
    // Paging uses only this height, so it has to cover everything draw paints below y.
    qreal height = 0;
    // Runs only during painting at the end of pdf(), after every Item is built, so it captures
    // what it needs when the Item is made.
    std::function<void(QPainter &, qreal)> draw;
};

// Items that go on one page together: a group of a window with its heading.
using Block = std::vector<Item>;

} // namespace

SettingsSheet::SettingsSheet(const SettingsReport &report, const QStringList &failedFields, Origin origin,
                             Language language, QDateTime printedAt)
    : m_report(report)
    , m_failed(failedFields)
    , m_origin(std::move(origin))
    , m_language(language)
    , m_printedAt(std::move(printedAt))
{
}

// Both arguments are UTF-8 literals; the language chosen at construction picks one of them.
QString SettingsSheet::word(const char *english, const char *polish) const
{
    return QString::fromUtf8(m_language == Language::English ? english : polish);
}

QString SettingsSheet::originText() const
{
    const QString when = m_origin.readAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Origin::None and any kind not handled here fall through to the text for settings entered in
    // the windows.
    switch (m_origin.kind) {
    case Origin::TemplateFile:
        return word("Settings from the template file %1", "Ustawienia z pliku szablonu %1").arg(m_origin.name);
    case Origin::Device:
        return word("Settings read from the device on %1 at %2", "Ustawienia odczytane z urządzenia na porcie %1, %2")
            .arg(m_origin.name, when);
    case Origin::None:
        break;
    }
    return word("Settings entered in the windows", "Ustawienia wprowadzone w oknach programu");
}

QByteArray SettingsSheet::pdf() const
{
    // The PDF is written to memory; an empty array comes back when the painter cannot begin or
    // end.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(Dpi);
    writer.setTitle(word("DOMOWY TELMIRA settings sheet", "DOMOWY TELMIRA karta ustawień"));
    writer.setCreator(QStringLiteral("telmira %1").arg(QStringLiteral(TELMIRA_VERSION)));
    QPaintDevice *device = &writer;

    const QFont titleFont = sheetFont(15, true);
    const QFont windowFont = sheetFont(11.5, true);
    const QFont groupFont = sheetFont(9.5, true);
    const QFont subgroupFont = sheetFont(9, true, true);
    const QFont bodyFont = sheetFont(9);
    const QFont valueFont = sheetFont(9);
    const QFont failedValueFont = sheetFont(9, true);
    const QFont markFont = sheetFont(8, false, true);
    const QFont labelFont = sheetFont(7.5);
    const QFont cellFont = sheetFont(9, true);
    const QFont smallFont = sheetFont(8);
    // Bound to the writer so that measurements are in its 300 dpi pixels, the same units the
    // drawing uses.
    const QFontMetricsF body(bodyFont, device);
    const QFontMetricsF labels(labelFont, device);

    const qreal left = mm(LeftMm);
    const qreal right = mm(PageWidthMm - RightMm);
    const qreal top = mm(TopMm);
    const qreal bottom = mm(PageHeightMm - BottomMm);
    const qreal width = right - left;
    // The unit height of every field row; tick boxes are centred vertically within it.
    const qreal lineHeight = body.lineSpacing() * 1.15;
    // The English mark comes from SettingsReport and is trimmed; the Polish one is fixed here.
    const QString mark = m_language == Language::English
                             ? SettingsReport::fallBackMark().trimmed()
                             : QStringLiteral("<- błędna suma kontrolna: wartość zastępcza");
    const QPen thin(Qt::black, mm(0.2));
    const QPen rule(Qt::black, mm(0.35));

    // y is the top of the text; drawText at a point places the baseline there, so the ascent is
    // added.
    const auto textAt = [](QPainter &p, const QFont &font, qreal x, qreal y, const QString &text) {
        p.setFont(font);
        p.drawText(QPointF(x, y + QFontMetricsF(font, p.device()).ascent()), text);
    };
    // A tick box: X when on, a dot when off, so that a copy or a text
    // extraction tells them apart as well as the eye does.
    const auto cell = [&](QPainter &p, qreal centreX, qreal y, bool on) {
        const qreal side = mm(CellMm);
        // The box is centred in one line height; its side is mm(4.2), about 49.6 px.
        const QRectF box(centreX - side / 2, y + (lineHeight - side) / 2, side, side);
        p.setPen(thin);
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
        p.setFont(cellFont);
        p.drawText(box, Qt::AlignCenter, on ? QStringLiteral("X") : QStringLiteral("·"));
    };
    // A field whose check failed: a black bar in the margin beside it.
    const auto failedBar = [&](QPainter &p, qreal y, qreal height) {
        // The bar sits 6 mm left of the text margin, inside the 20 mm left margin.
        p.fillRect(QRectF(left - mm(6), y, mm(1.6), height), Qt::black);
        textAt(p, groupFont, left - mm(4), y, QStringLiteral("!"));
    };

    // Each window's captions share one column, as wide as its longest
    // caption allows (the messages' tags are short, their texts long).
    const QList<SettingsReport::Row> &rows = m_report.rows();
    // Filled row by row, in order: a vector of zeros first would be a memset
    // of a size the compiler cannot know, which FORTIFY cannot guard.
    std::vector<qreal> valueColumn;
    // One entry is pushed per row, so valueColumn[i] lines up with rows[i].
    valueColumn.reserve(std::size_t(rows.size()));
    {
        qsizetype start = 0;
        // A segment runs from start up to the next level-0 heading, and all its rows share one
        // column; rows before the first heading form a segment of their own.
        while (start < rows.size()) {
            qsizetype end = start + 1;
            while (end < rows.size() && !(rows.at(end).kind == SettingsReport::Row::Heading && rows.at(end).level == 0))
                ++end;
            qreal widest = 0;
            for (qsizetype i = start; i < end; ++i) {
                const SettingsReport::Row &row = rows.at(i);
                if (row.kind == SettingsReport::Row::Field && !row.caption.isEmpty())
                    widest = std::max(widest, row.level * mm(IndentMm) + body.horizontalAdvance(row.caption));
            }
            // Capped at 42% of the text width: with a width of 175 mm the column starts at most
            // about 73.5 mm in, and longer captions wrap.
            const qreal column = left + std::min(widest + mm(GapMm), width * MaxCaptionShare);
            for (qsizetype i = start; i < end; ++i)
                valueColumn.push_back(column);
            start = end;
        }
    }

    // Blocks by window: the sheet's head, then one list for each window.
    std::vector<std::vector<Block>> windows(1);
    Block current;
    // The block goes into the latest window list; clearing after the move leaves current empty for
    // the next block.
    const auto closeBlock = [&] {
        if (!current.empty())
            windows.back().push_back(std::move(current));
        current.clear();
    };

    // The title block of the first page.
    {
        Item title;
        const QString originLine = originText();
        const QString printed =
            word("Printed %1", "Wydrukowano %1").arg(m_printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        const qreal titleHeight = QFontMetricsF(titleFont, device).lineSpacing();
        // One title line and two body lines, plus 4 mm for the rule, which is drawn 1.5 mm below
        // the text.
        title.height = titleHeight + 2 * lineHeight + mm(4);
        title.draw = [=, this](QPainter &p, qreal y) {
            textAt(p, titleFont, left, y, QStringLiteral("DOMOWY TELMIRA"));
            p.setFont(groupFont);
            p.drawText(QRectF(left, y, width, titleHeight), Qt::AlignRight | Qt::AlignVCenter,
                       word("Settings sheet", "Karta ustawień"));
            textAt(p, bodyFont, left, y + titleHeight, originLine);
            textAt(p, bodyFont, left, y + titleHeight + lineHeight, printed);
            p.setPen(rule);
            const qreal ruleY = y + titleHeight + 2 * lineHeight + mm(1.5);
            p.drawLine(QPointF(left, ruleY), QPointF(right, ruleY));
        };
        current.push_back(title);
        // Closed at once so the title forms its own block in windows[0].
        closeBlock();
    }

    // Both values carry over from the last GridHeader row to the grid rows after it; a grid row
    // with no header before it gets a column width of 0.
    QStringList gridLabels;
    qreal gridColumn = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const SettingsReport::Row &row = rows.at(i);
        const qreal indent = left + row.level * mm(IndentMm);
        const qreal valueX = valueColumn[std::size_t(i)];
        Item item;
        switch (row.kind) {
        case SettingsReport::Row::Heading: {
            // A window's title and a group heading start a block; a heading
            // inside a group ("Maska wejść") stays with it.
            if (row.level <= 1 && !(row.level == 1 && !current.empty() && i > 0
                                    && rows.at(i - 1).kind == SettingsReport::Row::Heading
                                    && rows.at(i - 1).level == 0))
                closeBlock();
            // Done after closeBlock, so the finished block goes to the previous window.
            if (row.level == 0)
                windows.emplace_back();
            const QFont font = row.level == 0 ? windowFont : row.level == 1 ? groupFont : subgroupFont;
            const qreal above = row.level == 0 ? mm(5) : row.level == 1 ? mm(2.5) : mm(1);
            const qreal textHeight = QFontMetricsF(font, device).lineSpacing() * 1.1;
            // A window title gets 5 mm above and 1.5 mm below for its rule, a group heading 2.5 mm
            // above, a subheading 1 mm.
            item.height = above + textHeight + (row.level == 0 ? mm(1.5) : 0);
            const QString caption = row.caption;
            const int level = row.level;
            item.draw = [=](QPainter &p, qreal y) {
                textAt(p, font, indent, y + above, caption);
                if (level == 0) {
                    p.setPen(thin);
                    const qreal lineY = y + above + textHeight + mm(0.5);
                    p.drawLine(QPointF(left, lineY), QPointF(right, lineY));
                }
            };
            break;
        }
        case SettingsReport::Row::GridHeader: {
            gridLabels = row.labels;
            qreal widest = mm(CellMm + 3);
            for (const QString &label : gridLabels)
                widest = std::max(widest, labels.horizontalAdvance(label) + mm(2));
            const qreal firstColumn = indent + mm(12);
            // Each column is the widest label plus 2 mm, and never below the cell plus 3 mm, but
            // it shrinks so that every column fits before the right margin; max(1, ...) keeps an
            // empty label list from dividing by zero.
            gridColumn = std::min(widest, (right - firstColumn) / std::max<qsizetype>(1, gridLabels.size()));
            const qreal height = labels.lineSpacing() * 1.3;
            item.height = height;
            const QStringList names = gridLabels;
            const qreal column = gridColumn;
            item.draw = [=](QPainter &p, qreal y) {
                p.setFont(labelFont);
                for (qsizetype c = 0; c < names.size(); ++c)
                    p.drawText(QRectF(firstColumn + c * column, y, column, height), Qt::AlignCenter,
                               names.at(c));
            };
            break;
        }
        case SettingsReport::Row::Field: {
            const bool failed = !row.valid;
            const QString caption = row.caption;
            // A grid row: the input mask's eight inputs, or a user's ten
            // mask entries.
            QList<bool> entries;
            if (row.name == QLatin1String("inputMask")) {
                // Bits run from 7 down to 0, so the leftmost cell is bit 7: a mask of 5 shows five
                // dots, then X, dot, X.
                for (int bit = 7; bit >= 0; --bit)
                    entries.append((row.json.toInt() >> bit) & 1);
            } else if (row.json.isArray()) {
                for (const QJsonValue value : row.json.toArray())
                    entries.append(value.toInt() == 1);
            }
            // Grid rows end here with their own break; every other field continues to the text
            // layout below.
            if (!entries.isEmpty()) {
                const qreal firstColumn = indent + mm(12);
                const qreal column = gridColumn;
                const qreal markX = firstColumn + entries.size() * column + mm(2);
                const bool markFits = markX + QFontMetricsF(markFont, device).horizontalAdvance(mark) <= right;
                // When the mark does not fit to the right of the cells, it takes a second line
                // under them.
                const qreal height = lineHeight * (failed && !markFits ? 2 : 1) + mm(0.6);
                item.height = height;
                item.draw = [=](QPainter &p, qreal y) {
                    textAt(p, failed ? failedValueFont : bodyFont, indent, y, caption);
                    for (qsizetype c = 0; c < entries.size(); ++c)
                        cell(p, firstColumn + c * column + column / 2, y, entries.at(c));
                    if (failed) {
                        failedBar(p, y, height);
                        if (markFits)
                            textAt(p, markFont, markX, y + mm(0.4), mark);
                        else
                            textAt(p, markFont, firstColumn, y + lineHeight, mark);
                    }
                };
                break;
            }
            // A value of "[x]" or "[ ]" is drawn as a tick box instead of text.
            const bool tick = row.text == QLatin1String("[x]") || row.text == QLatin1String("[ ]");
            const QFont font = failed ? failedValueFont : valueFont;
            const qreal valueWidth = right - valueX;
            QStringList lines =
                tick ? QStringList{QString()} : wrapped(row.text, font, device, valueWidth);
            const QFontMetricsF markMetrics(markFont, device);
            const qreal lastWidth = tick ? mm(CellMm) : QFontMetricsF(font, device).horizontalAdvance(lines.constLast());
            const bool markOnLastLine =
                failed && lastWidth + mm(GapMm) + markMetrics.horizontalAdvance(mark) <= valueWidth;
            // Otherwise the mark needs one extra line below the value.
            const qsizetype lineCount = lines.size() + (failed && !markOnLastLine ? 1 : 0);
            // The column was measured for the widest caption; the slack keeps
            // that one from breaking on a rounding.
            const QStringList captionLines =
                wrapped(caption, bodyFont, device, valueX - indent - mm(GapMm) + mm(0.5));
            // Two value lines with a mark that does not fit make 3 lines; with a one-line caption
            // the height is 3 × lineHeight + 0.6 mm.
            const qreal height = lineHeight * qreal(std::max(lineCount, captionLines.size())) + mm(0.6);
            item.height = height;
            const bool on = row.text == QLatin1String("[x]");
            item.draw = [=](QPainter &p, qreal y) {
                for (qsizetype l = 0; l < captionLines.size(); ++l)
                    textAt(p, bodyFont, indent, y + l * lineHeight, captionLines.at(l));
                if (tick) {
                    cell(p, valueX + mm(CellMm) / 2, y, on);
                } else {
                    for (qsizetype l = 0; l < lines.size(); ++l)
                        textAt(p, font, valueX, y + l * lineHeight, lines.at(l));
                }
                if (failed) {
                    failedBar(p, y, height);
                    // Placed on the last value line or on the extra line below it, matching the
                    // lineCount above.
                    const qreal markY = markOnLastLine ? y + (lines.size() - 1) * lineHeight
                                                       : y + lines.size() * lineHeight;
                    const qreal markX = markOnLastLine ? valueX + lastWidth + mm(GapMm) : valueX;
                    textAt(p, markFont, markX, markY + mm(0.3), mark);
                }
            };
            break;
        }
        }
        current.push_back(item);
    }
    closeBlock();

    // The summary gets a window of its own, so it moves whole to a new page when it does not fit
    // on the current one.
    if (!m_failed.isEmpty()) {
        windows.emplace_back();
        const qsizetype n = m_failed.size();
        // For n = 1 this reads "1 field failed its check and shows …"; for n = 3 it reads "3
        // fields failed their check and show …".
        const QString summary =
            m_language == Language::English
                ? QStringLiteral("%1 field%2 failed %3 check and show%4 the fall-back value: %5")
                      .arg(n)
                      .arg(n == 1 ? QString() : QStringLiteral("s"))
                      .arg(n == 1 ? QStringLiteral("its") : QStringLiteral("their"))
                      .arg(n == 1 ? QStringLiteral("s") : QString())
                      .arg(m_failed.join(QStringLiteral(", ")))
                : QStringLiteral("Pola z błędną sumą kontrolną, pokazane z wartością zastępczą (%1): %2")
                      .arg(n)
                      .arg(m_failed.join(QStringLiteral(", ")));
        const QStringList lines = wrapped(summary, groupFont, device, width - mm(4));
        Item item;
        const qreal textHeight = QFontMetricsF(groupFont, device).lineSpacing();
        // The frame starts 3 mm down and its text has a 1 mm inner margin above and below, which
        // leaves 3 mm free below the frame.
        item.height = mm(5) + lines.size() * textHeight + mm(3);
        item.draw = [=](QPainter &p, qreal y) {
            const QRectF frame(left, y + mm(3), width, lines.size() * textHeight + mm(2));
            p.setPen(rule);
            p.setBrush(Qt::NoBrush);
            p.drawRect(frame);
            for (qsizetype l = 0; l < lines.size(); ++l)
                textAt(p, groupFont, left + mm(2), frame.top() + mm(1) + l * textHeight, lines.at(l));
        };
        current.push_back(item);
        closeBlock();
    }

    // Pages: a window that does not fit on what is left of a page starts the
    // next one, as does a group of a window taller than a page; only a group
    // taller than a page is cut, item by item.
    struct Placed
    {
        int page;
        qreal y;
        // Points into the Blocks held by windows, which is not changed after this point, so the
        // pointers stay valid through painting.
        const Item *item;
    };
    std::vector<Placed> placed;
    int page = 0;
    qreal y = top;
    const auto heightOf = [](const Block &block) {
        qreal height = 0;
        for (const Item &item : block)
            height += item.height;
        return height;
    };
    const auto place = [&](const Block &block) {
        // A block that would cross the bottom moves to a new page, unless it already starts at the
        // top; in that case it is cut item by item.
        if (y + heightOf(block) > bottom && y > top) {
            ++page;
            y = top;
        }
        for (const Item &item : block) {
            // An item taller than the page still goes at the top of a fresh page and runs past the
            // bottom.
            if (y + item.height > bottom && y > top) {
                ++page;
                y = top;
            }
            placed.push_back({page, y, &item});
            y += item.height;
        }
    };
    for (const std::vector<Block> &window : windows) {
        qreal windowHeight = 0;
        for (const Block &block : window)
            windowHeight += heightOf(block);
        // A window moves to a new page only if it fits on one page; a taller window starts where
        // it is and breaks between its blocks.
        if (y + windowHeight > bottom && y > top && windowHeight <= bottom - top) {
            ++page;
            y = top;
        }
        for (const Block &block : window)
            place(block);
    }
    m_pages = page + 1;

    QPainter painter;
    // Any failure to begin painting yields an empty array instead of a partial PDF.
    if (!painter.begin(&writer))
        return {};
    const QString footerLeft =
        originText() + QStringLiteral(" · ")
        + word("printed %1", "wydrukowano %1").arg(m_printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    const QFontMetricsF small(smallFont, device);
    for (int p = 0; p < m_pages; ++p) {
        if (p > 0)
            writer.newPage();
        painter.setPen(Qt::black);
        for (const Placed &where : placed)
            if (where.page == p) {
                // Pen and brush are reset for each item, because cells and frames change them.
                painter.setPen(Qt::black);
                painter.setBrush(Qt::NoBrush);
                where.item->draw(painter, where.y);
            }
        // The footer rule sits 6 mm below the content bottom, inside the 20 mm bottom margin.
        const qreal footerY = bottom + mm(6);
        painter.setPen(thin);
        painter.drawLine(QPointF(left, footerY), QPointF(right, footerY));
        painter.setPen(Qt::black);
        const QString pageText = word("Page %1 of %2", "Strona %1 z %2").arg(p + 1).arg(m_pages);
        const qreal pageWidth = small.horizontalAdvance(pageText);
        painter.setFont(smallFont);
        // The origin text is elided in the middle so that it leaves room for the page number plus
        // 5 mm.
        painter.drawText(QPointF(left, footerY + mm(1) + small.ascent()),
                         small.elidedText(footerLeft, Qt::ElideMiddle, width - pageWidth - mm(5)));
        painter.drawText(QPointF(right - pageWidth, footerY + mm(1) + small.ascent()), pageText);
    }
    if (!painter.end())
        return {};
    // Closed only after painter.end(), once the writer has finished the PDF in the buffer.
    buffer.close();
    return bytes;
}

FieldChecks SettingsSheet::checksOfShown(const FieldChecks &imageChecks, const DeviceSettings &decoded,
                                         const DeviceSettings &shown)
{
    // Starts from the image's checks; a flag can only be switched to valid here, never back to
    // failed.
    FieldChecks checks = imageChecks;
    // A changed field holds what the user chose, not the fall-back.
    const auto keep = [](bool &valid, bool changed) {
        if (changed)
            valid = true;
    };
    const DeviceSettings &d = decoded;
    const DeviceSettings &s = shown;
    // A field counts as changed when the shown value differs from the decoded one.
    keep(checks.smsCentreNumber, d.smsCentreNumber != s.smsCentreNumber);
    for (int u = 1; u <= 4; ++u) {
        // Users are indexed 1 to 4; index 0 is left as the image's checks give it.
        keep(checks.userNumbers[u], d.userNumbers[u] != s.userNumbers[u]);
        keep(checks.smsMasks[u], d.smsMasks[u] != s.smsMasks[u]);
        keep(checks.ringMasks[u], d.ringMasks[u] != s.ringMasks[u]);
    }
    keep(checks.output1Permanent, d.output1Permanent != s.output1Permanent);
    keep(checks.output2Permanent, d.output2Permanent != s.output2Permanent);
    // The drive check covers both the auto flag and the seconds, so a change to either clears it.
    keep(checks.output1Drive, d.output1Auto != s.output1Auto || d.output1Seconds != s.output1Seconds);
    keep(checks.output2Drive, d.output2Auto != s.output2Auto || d.output2Seconds != s.output2Seconds);
    keep(checks.dailySmsLimit, d.dailySmsLimit != s.dailySmsLimit);
    keep(checks.echoOn, d.echoOn != s.echoOn);
    keep(checks.inputMask, d.inputMask != s.inputMask);
    keep(checks.balanceCheckCode, d.balanceCheckCode != s.balanceCheckCode);
    keep(checks.balanceSmsInterval, d.balanceSmsInterval != s.balanceSmsInterval);
    keep(checks.balanceDayInterval, d.balanceDayInterval != s.balanceDayInterval);
    keep(checks.testSignal, d.testMode != s.testMode || d.testUserIndex != s.testUserIndex);
    // Each text slot is compared through slotText, one flag per slot.
    for (int slot = 0; slot < layout::SlotCount; ++slot)
        keep(checks.texts[std::size_t(slot)], d.slotText(slot) != s.slotText(slot));
    return checks;
}

bool saveSheet(const QString &path, const QByteArray &pdf, QString *reason)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile()) {
        if (reason)
            *reason = QStringLiteral("it is not a regular file");
        return false;
    }
    // Unbuffered, so that a write the disk cuts short shows in what write()
    // returns rather than as a truncated file put in place by the commit.
    // No writing in place: a sheet is either whole under its name or not
    // there at all.
    QSaveFile file(path);
    // When the folder takes no new files, the save fails instead of writing over the existing file
    // in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    if (file.write(pdf) != pdf.size()) {
        // The reason is taken before cancelWriting, which would replace the error string.
        if (reason)
            *reason = file.errorString();
        file.cancelWriting();
        return false;
    }
    // The commit puts the finished temporary file under the name; if it fails, a file already
    // there is left as it was.
    if (!file.commit()) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    return true;
}
