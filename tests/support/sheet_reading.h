#pragma once

// Reading a settings sheet back: its text, pages and fonts through poppler's
// pdftotext, pdfinfo and pdffonts, and what show's rows put on it.

#include "settings/settings_report.h"
#include "settings/cp1250.h"
#include "settings/decoding.h"
#include "settings/device_image.h"
#include "settings/encoding.h"
#include "settings/field_checks.h"
#include "settings/image_layout.h"
#include "settings/template_file.h"

#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace sheet_reading {

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

inline Run runProgram(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    Run run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

inline QString poppler(const QString &tool)
{
    return QStandardPaths::findExecutable(tool);
}

inline QString withoutBlanks(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s+")));
    return text;
}

inline QString pdfText(const QString &pdf)
{
    return runProgram(poppler(QStringLiteral("pdftotext")), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
        .out;
}

inline int pdfPages(const QString &pdf)
{
    const Run info = runProgram(poppler(QStringLiteral("pdfinfo")), {pdf});
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("(?m)^Pages:\\s+(\\d+)")).match(info.out);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The pages of a PDF counted from its objects, where poppler is not at hand.
inline int pageObjects(const QByteArray &pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
    int pages = 0;
    for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next())
        ++pages;
    return pages;
}

// The "emb" column of every font pdffonts lists.
inline QList<bool> fontsEmbedded(const QString &pdf)
{
    const Run fonts = runProgram(poppler(QStringLiteral("pdffonts")), {pdf});
    QList<bool> embedded;
    static const QRegularExpression row(QStringLiteral("(?m)\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"));
    for (auto it = row.globalMatch(fonts.out); it.hasNext();)
        embedded.append(it.next().captured(1) == QLatin1String("yes"));
    return embedded;
}

// What each row of show puts on the sheet, blanks aside: its caption, its
// value (a tick box X or a dot), the mark of a failed check.
inline QStringList expectedRows(const DeviceImage &image, const QString &mark)
{
    DeviceSettings settings;
    decodeAll(image, settings);
    const SettingsReport report(settings, checkFields(image));
    QStringList expected;
    for (const SettingsReport::Row &row : report.rows()) {
        if (row.kind == SettingsReport::Row::GridHeader) {
            expected.append(withoutBlanks(row.labels.join(QString())));
            continue;
        }
        QString text = row.caption;
        if (row.kind == SettingsReport::Row::Field) {
            const auto tick = [](bool on) { return on ? QStringLiteral("X") : QStringLiteral("·"); };
            if (row.name == QLatin1String("inputMask")) {
                for (int bit = 7; bit >= 0; --bit)
                    text += tick((row.json.toInt() >> bit) & 1);
            } else if (row.json.isArray()) {
                for (const QJsonValue entry : row.json.toArray())
                    text += tick(entry.toInt() == 1);
            } else if (row.text == QLatin1String("[x]") || row.text == QLatin1String("[ ]")) {
                text += tick(row.text == QLatin1String("[x]"));
            } else {
                text += row.text;
            }
            if (!row.valid)
                text += mark;
        }
        expected.append(withoutBlanks(text));
    }
    return expected;
}

// Every expected row, in order; the first one missing, or empty.
inline QString firstMissing(const QString &sheetText, const QStringList &expected)
{
    const QString text = withoutBlanks(sheetText);
    qsizetype from = 0;
    for (const QString &row : expected) {
        const qsizetype at = text.indexOf(row, from);
        if (at < 0)
            return row;
        from = at + row.size();
    }
    return QString();
}

inline QByteArray bytesOf(const DeviceImage &image)
{
    return QByteArray(reinterpret_cast<const char *>(image.data()), qsizetype(DeviceImage::size()));
}

inline DeviceImage imageOf(const QByteArray &bytes)
{
    DeviceImage image;
    for (std::size_t i = 0; i < DeviceImage::size(); ++i)
        image.set(i, std::uint8_t(bytes.at(qsizetype(i))));
    return image;
}

inline DeviceImage sampleImage()
{
    DeviceImage image;
    loadTemplate(qEnvironmentVariable("TELMIRA_SAMPLE"), image);
    return image;
}

// The sample with Polish letters in its header and one message, as the
// messages window stores them once the field was emptied first.
inline DeviceImage polishImage()
{
    DeviceImage image = sampleImage();
    DeviceSettings settings;
    decodeAll(image, settings);
    std::array<Text, layout::SlotCount> texts;
    for (int slot = 0; slot < layout::SlotCount; ++slot)
        texts[std::size_t(slot)] = settings.slotText(slot);
    texts[0] = cp1250::fromUnicode(QStringLiteral("Dom Żółkiewskich: "));
    texts[5] = cp1250::fromUnicode(QStringLiteral("Zażółć gęślą jaźń – brama wjazdowa"));
    BuildOutcome outcome;
    zapisz_komunikaty(texts, image, outcome);
    return image;
}

// A message of 100 characters without a blank, which the sheet must break
// inside the word.
inline DeviceImage longWordImage()
{
    DeviceImage image = sampleImage();
    DeviceSettings settings;
    decodeAll(image, settings);
    std::array<Text, layout::SlotCount> texts;
    for (int slot = 0; slot < layout::SlotCount; ++slot)
        texts[std::size_t(slot)] = settings.slotText(slot);
    for (int slot = 1; slot < layout::SlotCount; ++slot)
        texts[std::size_t(slot)] = Text(100, char('A' + slot));
    BuildOutcome outcome;
    zapisz_komunikaty(texts, image, outcome);
    return image;
}

// One user number and one SMS mask row fail their checks.
inline DeviceImage failingImage()
{
    QByteArray bytes = bytesOf(sampleImage());
    bytes[qsizetype(layout::UserNumber[2] + 1)] = char(bytes.at(qsizetype(layout::UserNumber[2] + 1)) ^ 0x01);
    bytes[qsizetype(layout::smsMaskRow(3))] = char(bytes.at(qsizetype(layout::smsMaskRow(3))) ^ 0x01);
    return imageOf(bytes);
}



} // namespace sheet_reading
