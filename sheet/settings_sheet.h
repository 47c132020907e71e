#pragma once

#include "settings/settings_report.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

struct DeviceSettings;
struct FieldChecks;

// Every setting on A4 paper, to leave with the customer and check against
// later: the rows of show (SettingsReport, the windows' captions and order),
// the two masks as grids, each field whose check failed marked, where the
// settings came from, the date printed and page numbers. Black on white
// only, so that it copies and faxes; one window's group never split over
// two pages. Qt Gui's PDF writer, no widgets: telmira-cli and the windows
// print the same sheet.
class SettingsSheet
{
public:
    // The sheet's own words: telmira-cli's English or the windows' Polish.
    // The settings' captions are the windows' in both.
    enum class Language { English, Polish };

    struct Origin
    {
        enum Kind { None, TemplateFile, Device };
        Kind kind = None;
        QString name;       // the template's file name, or the port read from
        QDateTime readAt;   // Device: when the read ended
    };

    SettingsSheet(const SettingsReport &report, const QStringList &failedFields, Origin origin,
                  Language language, QDateTime printedAt = QDateTime::currentDateTime());

    // The PDF's bytes; empty when Qt could not make it.
    QByteArray pdf() const;
    // Pages of the last pdf().
    int pageCount() const { return m_pages; }

    // The line that says where the settings came from.
    QString originText() const;

    // Fields whose check failed, for the windows: a fall-back value the user
    // has since changed is no longer one. decoded is what the image decodes
    // to, shown what the windows hold now.
    static FieldChecks checksOfShown(const FieldChecks &imageChecks, const DeviceSettings &decoded,
                                     const DeviceSettings &shown);

private:
    QString word(const char *english, const char *polish) const;

    const SettingsReport &m_report;
    QStringList m_failed;
    Origin m_origin;
    Language m_language;
    QDateTime m_printedAt;
    mutable int m_pages = 0;
};

// Writes the sheet under a temporary name beside path and renames it when
// whole, so that nothing half-written ever stands under the name and a
// sheet already there stays as it was when the write fails. Anything but a
// regular file of that name (a folder, a device) is refused and left alone.
// reason gets the system's word for a failure.
bool saveSheet(const QString &path, const QByteArray &pdf, QString *reason = nullptr);
