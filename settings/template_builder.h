#pragma once

#include "settings/device_image.h"
#include "settings/device_settings.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Turns settings given as text (the JSON of show --json, or NAME=VALUE
// pairs) into a template, through the windows' own field checks and their
// image build. Fields not given keep what the base template holds; without
// a base, what a new device holds (the 4096 bytes of 0xFF), so that the
// JSON of a template the windows wrote builds that template again byte for
// byte. Fields are named as show --json names them, a list's elements
// counted from 0: "userNumbers[0]" is user 1.
class TemplateBuilder
{
public:
    // blank: the base is a new device's image, not a template given.
    TemplateBuilder(const DeviceImage &base, bool blank);

    // Every key of a JSON object in show --json's shape. A field may be
    // {"value": ..., "valid": ...} or the bare value; "valid" is ignored.
    void setJson(const QJsonObject &object);
    // One field from the command line: NAME or NAME[i], and its value as
    // the JSON writes it; a text may be given without quotes.
    void setArgument(const QString &name, const QString &value);

    // Checks every field as the windows do and builds the image. False when
    // anything was refused: problems() then says what, one line per field.
    bool build(DeviceImage &image);
    QStringList problems() const;

    // The base's fields that failed their check and were not given: they
    // take their fall-back values, as in the windows.
    QStringList baseFallBacks() const;

    // Given fields that the built template does not hold as given, after
    // a build: what the device's own check reads back instead (a number
    // with a plus sign, an interval whose report is off), one line each.
    QStringList readBack() const { return m_readBack; }

    // How many fields were given.
    int given() const { return int(m_given.size()); }

    // One setting as show --json names it (the table is in the .cpp).
    struct Field;

private:
    static const QList<Field> &fields();
    static const Field *find(const QString &name);

    void set(const Field &field, std::optional<int> index, const QJsonValue &value, const QString &key);
    void setElement(const Field &field, int index, const QJsonValue &value, const QString &key);
    bool changed(const QString &key) const;
    QString shown(const QString &key) const;
    void refuse(const QString &key, const QString &reason);
    void checkFields();

    DeviceImage m_base;
    bool m_blank;
    DeviceSettings m_baseSettings;
    DeviceSettings m_settings;
    QSet<QString> m_given;
    QSet<QString> m_refused;
    QStringList m_problems;
    QStringList m_readBack;
};
