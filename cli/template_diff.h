#pragma once

#include "settings/settings_report.h"
#include "settings/image_layout.h"

#include <QJsonObject>
#include <QList>
#include <QString>

class DeviceImage;

// What differs between two templates: the settings, as the windows show
// them, then the bytes the tool never writes, which belong to the device.
// Two templates are equal only when every byte is.
class TemplateDiff
{
public:
    TemplateDiff(const DeviceImage &a, const DeviceImage &b);

    struct Setting
    {
        SettingsReport::Row a;
        SettingsReport::Row b;
    };

    bool equal() const { return m_equal; }
    const QList<Setting> &settings() const { return m_settings; }
    // Runs of differing bytes inside the ranges the tool never writes.
    const QList<layout::ByteRange> &neverWrittenBytes() const { return m_neverWritten; }
    // Differing bytes elsewhere, listed only when no setting differs: they
    // tell why two files that show the same settings are not the same.
    const QList<layout::ByteRange> &otherBytes() const { return m_other; }

    QString text(const QString &nameA, const QString &nameB) const;
    QJsonObject json() const;

private:
    const DeviceImage &m_a;
    const DeviceImage &m_b;
    bool m_equal = true;
    QList<Setting> m_settings;
    QList<layout::ByteRange> m_neverWritten;
    QList<layout::ByteRange> m_other;
};
