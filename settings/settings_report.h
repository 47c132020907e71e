#pragma once

#include "settings/device_settings.h"
#include "settings/field_checks.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

// Every setting of a template as the three editor windows show it: their
// captions, in their order, texts in Unicode. show prints it, diff compares
// two of them row by row.
class SettingsReport
{
public:
    struct Row
    {
        enum Kind { Heading, Field, GridHeader };
        Kind kind = Field;
        int level = 0;          // indentation: 0 is a window's title
        QString caption;
        QString path;           // the headings above and the caption, for diff
        QString name;           // the settings record's field ("userNumbers")
        int index = 0;          // user or message number; 0 for a field of its own
        QString text;           // the value as printed
        QJsonValue json;        // the value in --json
        bool valid = true;      // false: the check failed, the value is the fall-back
        QStringList labels;     // a grid header's column labels
    };

    // What a field whose check failed carries after its value.
    static const QString &fallBackMark();

    SettingsReport(const DeviceSettings &settings, const FieldChecks &checks);

    const QList<Row> &rows() const { return m_rows; }

    // The record field with its place in the JSON array, counted from 0:
    // "userNumbers[2]" for user 3.
    static QString fieldName(const Row &row);

    QString text() const;
    // One object keyed by the record's field names; each field an object
    // {"value": ..., "valid": ...}, fields with an index an array of them.
    QJsonObject json() const;

    // A text between double quotes, every control character and the quote
    // and backslash escaped, so that a file's bytes cannot drive the terminal.
    static QString quoted(const Text &cp1250Text);
    static QJsonValue jsonText(const Text &cp1250Text);

    static QJsonObject jsonField(const Row &row);

private:
    void enter(int level, const QString &caption);
    void heading(int level, const QString &caption);
    void field(int level, const QString &caption, const QString &name, int index,
               const QString &text, const QJsonValue &json, bool valid);
    void textField(int level, const QString &caption, const QString &name, int index,
                   const Text &value, bool valid);
    void checkBox(int level, const QString &caption, const QString &name, bool on, bool valid);
    void gridHeader(int level, const QStringList &labels);
    void maskRows(int level, const QString &name, const std::array<DeviceSettings::MaskRow, 5> &rows,
                  const std::array<bool, 5> &valid);

    QList<Row> m_rows;
    QStringList m_headings;   // per level, for the rows' paths
    QList<int> m_columnWidths;   // of the grid being laid out
};
