/*
 * Decodes a base device image into a settings record, lets the caller overwrite its fields one by
 * one and writes an image from the result. Values come in either as a JSON object shaped like show
 * --json (setJson) or as key and value pairs (setArgument); both reach set and setElement, which
 * check each value against its field's kind and record a refusal instead of storing it. A static
 * table maps each setting's name to an accessor into DeviceSettings. build judges the settings by
 * the editor rules, writes them through zapisz_nastawy, stops if any refusal was recorded, and
 * otherwise decodes the written image again to note given values that read back differently.
 * m_given, the keys already set, drives duplicate detection, the read-back notes and
 * baseFallBacks.
 */
#include "settings/template_builder.h"

#include "settings/settings_report.h"
#include "settings/cp1250.h"
#include "settings/decoding.h"
#include "settings/editor_rules.h"
#include "settings/encoding.h"
#include "settings/field_checks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

// One row of the table: a name as in show --json, its kind, and the accessor for that kind, which
// returns a pointer into a DeviceSettings record; in the table each row sets only the accessor its
// kind uses and leaves the others null.
struct TemplateBuilder::Field
{
    enum Kind { TextKind, FlagKind, ByteKind, MaskKind };
    const char *name;
    Kind kind;
    int count;          // 0: one value; otherwise a list of that many
    int maxByte;        // ByteKind: values 0 to maxByte
    // The int is the element counted from 0 as in the JSON; the table's list accessors add 1
    // because the record keeps user n and message n at index n.
    Text *(*text)(DeviceSettings &, int) = nullptr;
    bool *(*flag)(DeviceSettings &) = nullptr;
    std::uint8_t *(*byte)(DeviceSettings &) = nullptr;
    DeviceSettings::MaskRow *(*mask)(DeviceSettings &, int) = nullptr;
};

namespace {

// The record keeps user n and message n at index n; the JSON lists count
// from 0.
constexpr int Users = 4;
constexpr int AlarmMessages = 13;

// Given both for a name the table lacks and for a key that is not of the form name or name[index].
const QString NotGiven = QStringLiteral("no such setting; the settings are named as in telmira-cli show --json");

// Names a JSON value's type for messages; null and an undefined value both come out as "null".
QString kindOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return QStringLiteral("a text");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::Bool:
        return QStringLiteral("true or false");
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    default:
        return QStringLiteral("null");
    }
}

// Takes only a JSON number that is whole and within 0 to max: with max 2, 2.0 gives 2, while 2.5,
// -1, 3 and the text "2" give nothing.
std::optional<int> wholeNumberIn(const QJsonValue &value, int max)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (d != std::floor(d) || d < 0 || d > max)
        return std::nullopt;
    return int(d);
}

QString compact(const QJsonValue &value)
{
    // A text goes through a one-element array so that it is printed quoted and escaped as JSON,
    // and mid and chopped strip the brackets: the text a"b becomes "a\"b".
    if (value.isString())
        return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // QString::number prints six significant digits by default, so 1234567 shows as 1.23457e+06.
    if (value.isDouble())
        return QString::number(value.toDouble());
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    // Objects and null show only their kind.
    return kindOf(value);
}

// "userNumbers[2]" -> "userNumbers", 2
bool splitKey(const QString &key, QString &name, std::optional<int> &index)
{
    // A name of letters and digits, then optionally an index of one to four digits in brackets;
    // "userNumbers[2]" matches, "userNumbers[-1]" and "user numbers" do not, and four digits keep
    // toInt within range.
    static const QRegularExpression pattern(QStringLiteral("^([A-Za-z0-9]+)(?:\\[([0-9]{1,4})\\])?$"));
    const QRegularExpressionMatch match = pattern.match(key);
    if (!match.hasMatch())
        return false;
    name = match.captured(1);
    // Cleared so that an index left from an earlier call does not survive a key without brackets.
    index.reset();
    if (match.hasCaptured(2))
        index = match.captured(2).toInt();
    return true;
}

// The key under which an element is recorded and reported: "alarmMessages[3]" for a list field,
// the bare name otherwise. setArgument passes count 1 only to get "name[0]".
QString keyOf(const char *name, int count, int element)
{
    return count > 0 ? QStringLiteral("%1[%2]").arg(QLatin1String(name)).arg(element) : QLatin1String(name);
}

} // namespace

// Built on the first call and kept; the rows' order is the order in which build's read-back walks
// and reports the fields.
const QList<TemplateBuilder::Field> &TemplateBuilder::fields()
{
    using S = DeviceSettings;
    // Aggregate initialisation is positional (text, flag, byte, mask), so the leading nullptrs
    // skip the accessors a row does not use.
    static const QList<Field> table = {
        {"smsCentreNumber", Field::TextKind, 0, 0, [](S &s, int) { return &s.smsCentreNumber; }},
        {"userNumbers", Field::TextKind, Users, 0, [](S &s, int i) { return &s.userNumbers[std::size_t(i + 1)]; }},
        {"inputMask", Field::ByteKind, 0, 255, nullptr, nullptr, [](S &s) { return &s.inputMask; }},
        {"output1Permanent", Field::FlagKind, 0, 0, nullptr, [](S &s) { return &s.output1Permanent; }},
        {"output2Permanent", Field::FlagKind, 0, 0, nullptr, [](S &s) { return &s.output2Permanent; }},
        {"output1Auto", Field::FlagKind, 0, 0, nullptr, [](S &s) { return &s.output1Auto; }},
        {"output1Seconds", Field::TextKind, 0, 0, [](S &s, int) { return &s.output1Seconds; }},
        {"output2Auto", Field::FlagKind, 0, 0, nullptr, [](S &s) { return &s.output2Auto; }},
        {"output2Seconds", Field::TextKind, 0, 0, [](S &s, int) { return &s.output2Seconds; }},
        {"balanceBySmsOn", Field::FlagKind, 0, 0, nullptr, [](S &s) { return &s.balanceBySmsOn; }},
        {"balanceSmsInterval", Field::TextKind, 0, 0, [](S &s, int) { return &s.balanceSmsInterval; }},
        {"balanceByDaysOn", Field::FlagKind, 0, 0, nullptr, [](S &s) { return &s.balanceByDaysOn; }},
        {"balanceDayInterval", Field::TextKind, 0, 0, [](S &s, int) { return &s.balanceDayInterval; }},
        {"balanceReportOn", Field::FlagKind, 0, 0, nullptr, [](S &s) { return &s.balanceReportOn; }},
        {"balanceCheckCode", Field::TextKind, 0, 0, [](S &s, int) { return &s.balanceCheckCode; }},
        {"echoOn", Field::FlagKind, 0, 0, nullptr, [](S &s) { return &s.echoOn; }},
        {"dailySmsLimit", Field::TextKind, 0, 0, [](S &s, int) { return &s.dailySmsLimit; }},
        {"smsMasks", Field::MaskKind, Users, 0, nullptr, nullptr, nullptr,
         [](S &s, int i) { return &s.smsMasks[std::size_t(i + 1)]; }},
        {"ringMasks", Field::MaskKind, Users, 0, nullptr, nullptr, nullptr,
         [](S &s, int i) { return &s.ringMasks[std::size_t(i + 1)]; }},
        {"messageHeader", Field::TextKind, 0, 0, [](S &s, int) { return &s.messageHeader; }},
        {"alarmMessages", Field::TextKind, AlarmMessages, 0,
         [](S &s, int i) { return &s.alarmMessages[std::size_t(i + 1)]; }},
        {"testMessage", Field::TextKind, 0, 0, [](S &s, int) { return &s.testMessage; }},
        {"testMode", Field::ByteKind, 0, 2, nullptr, nullptr, [](S &s) { return &s.testMode; }},
        {"testUserIndex", Field::TextKind, 0, 0, [](S &s, int) { return &s.testUserIndex; }},
    };
    return table;
}

// Exact, case-sensitive match on the whole name; the pointer is into the static table and stays
// valid.
const TemplateBuilder::Field *TemplateBuilder::find(const QString &name)
{
    for (const Field &field : fields())
        if (name == QLatin1String(field.name))
            return &field;
    return nullptr;
}

namespace {

// A field's value as the JSON of show --json gives it.
QJsonValue valueOf(const TemplateBuilder::Field &field, DeviceSettings &s, int element);

} // namespace

// m_settings starts as a copy of the decoded base, so a field never given keeps the base's value;
// m_baseSettings stays untouched as the reference for changed and for the mask bytes setElement
// keeps.
TemplateBuilder::TemplateBuilder(const DeviceImage &base, bool blank)
    : m_base(base), m_blank(blank)
{
    decodeAll(m_base, m_baseSettings);
    m_settings = m_baseSettings;
}

namespace {

// Reads through the field's accessor: a text converted from code page 1250, a flag as true or
// false, a byte as a number, a mask as a list of its entries. It takes a non-const record only
// because the accessors do.
QJsonValue valueOf(const TemplateBuilder::Field &field, DeviceSettings &s, int element)
{
    switch (field.kind) {
    case TemplateBuilder::Field::TextKind:
        return cp1250::toUnicode(*field.text(s, element));
    case TemplateBuilder::Field::FlagKind:
        return *field.flag(s);
    case TemplateBuilder::Field::ByteKind:
        return int(*field.byte(s));
    case TemplateBuilder::Field::MaskKind: {
        QJsonArray entries;
        const DeviceSettings::MaskRow &row = *field.mask(s, element);
        for (std::size_t k = 0; k < layout::MaskEntries; ++k)
            entries.append(int(row[k]));
        return entries;
    }
    }
    return QJsonValue();
}

} // namespace

// Only the first reason per key is kept, so a value already refused while being set is not refused
// again by checkFields or build. Keys are compared as written: "userNumbers" and "userNumbers[0]"
// are different keys.
void TemplateBuilder::refuse(const QString &key, const QString &reason)
{
    if (m_refused.contains(key))
        return;
    m_refused.insert(key);
    m_problems.append(QStringLiteral("%1: %2").arg(key, reason));
}

// find compares the whole key, so here a key with an index is refused and a list field takes only
// a whole array.
void TemplateBuilder::setJson(const QJsonObject &object)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        const Field *field = find(it.key());
        if (!field) {
            refuse(it.key(), NotGiven);
            continue;
        }
        set(*field, std::nullopt, it.value(), it.key());
    }
}

void TemplateBuilder::setArgument(const QString &key, const QString &value)
{
    QString name;
    std::optional<int> index;
    const Field *field = splitKey(key, name, index) ? find(name) : nullptr;
    if (!field) {
        refuse(key, NotGiven);
        return;
    }
    // Refuses a key given again, and a whole list after its element 0 was set: userNumbers[0]=...
    // followed by userNumbers=[...]. A whole list records each of its elements, so setting an
    // element after it is caught by the first test.
    if (m_given.contains(key) || (!index && field->count > 0 && m_given.contains(keyOf(field->name, 1, 0)))) {
        refuse(key, QStringLiteral("given more than once"));
        return;
    }
    // A text may go without quotes; anything else is read as the JSON
    // writes it.
    const bool wholeList = field->count > 0 && !index;
    // A single text not starting with a quote is taken verbatim, so userNumbers[0]=+48600 and
    // dailySmsLimit=5 both store texts; a leading quote sends it through the JSON reader instead.
    if (field->kind == Field::TextKind && !wholeList && !value.startsWith(QLatin1Char('"'))) {
        set(*field, index, value, key);
        return;
    }
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray("[") + value.toUtf8() + QByteArray("]"), &error);
    // The size check refuses input like 1,2, which parses into two elements.
    if (error.error != QJsonParseError::NoError || document.array().size() != 1) {
        refuse(key, QStringLiteral("%1 is not a value as the JSON writes it (a text in double quotes, a "
                                   "number, true, false or a list in [ ])")
                        .arg(value));
        return;
    }
    set(*field, index, document.array().at(0), key);
}

// A single field takes no index; a list takes an index below its count or a whole array of exactly
// count entries, each set under its own key, so one bad entry refuses only that element while the
// others are still taken. userNumbers=["a","b"] is refused with "a list of 4 is expected, 2
// given".
void TemplateBuilder::set(const Field &field, std::optional<int> index, const QJsonValue &value,
                          const QString &key)
{
    if (field.count == 0) {
        if (index) {
            refuse(key, QStringLiteral("%1 is not a list").arg(QLatin1String(field.name)));
            return;
        }
        setElement(field, 0, value, key);
        return;
    }
    if (index) {
        if (*index >= field.count) {
            refuse(key, QStringLiteral("there is no such element: %1 has %2, counted from 0 to %3")
                            .arg(QLatin1String(field.name))
                            .arg(field.count)
                            .arg(field.count - 1));
            return;
        }
        setElement(field, *index, value, key);
        return;
    }
    if (!value.isArray()) {
        refuse(key, QStringLiteral("a list of %1 is expected, not %2").arg(field.count).arg(kindOf(value)));
        return;
    }
    const QJsonArray list = value.toArray();
    if (list.size() != field.count) {
        refuse(key, QStringLiteral("a list of %1 is expected, %2 given").arg(field.count).arg(list.size()));
        return;
    }
    for (int i = 0; i < field.count; ++i)
        setElement(field, i, list.at(i), keyOf(field.name, field.count, i));
}

// On any refusal m_settings keeps what it held before, the base's value unless something was set
// earlier.
void TemplateBuilder::setElement(const Field &field, int element, const QJsonValue &given, const QString &key)
{
    QJsonValue value = given;
    // show --json's {"value": ..., "valid": ...}; valid says how the value
    // was read and means nothing here.
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.key() != QLatin1String("value") && it.key() != QLatin1String("valid")) {
                refuse(key, QStringLiteral("unknown key \"%1\": a field is {\"value\": ..., \"valid\": ...} or "
                                           "the bare value")
                                .arg(it.key()));
                return;
            }
        }
        if (!object.contains(QLatin1String("value"))) {
            refuse(key, QStringLiteral("\"value\" is missing"));
            return;
        }
        value = object.value(QLatin1String("value"));
    }
    // Recorded before the kind checks, so a value refused below still counts as given for
    // duplicates, the read-back and baseFallBacks.
    m_given.insert(key);

    switch (field.kind) {
    case Field::TextKind: {
        if (!value.isString()) {
            refuse(key, QStringLiteral("a text is expected, not %1").arg(kindOf(value)));
            return;
        }
        const QString text = value.toString();
        // The device's texts end at their first zero byte.
        if (text.contains(QChar(0))) {
            refuse(key, QStringLiteral("%1 holds a zero character, which would end the text there")
                            .arg(compact(value)));
            return;
        }
        const Text bytes = cp1250::fromUnicode(text);
        // A character that does not survive conversion to bytes and back is refused rather than
        // stored altered.
        if (cp1250::toUnicode(bytes) != text) {
            refuse(key, QStringLiteral("%1 holds a character that code page 1250, the device's, does not have")
                            .arg(compact(value)));
            return;
        }
        *field.text(m_settings, element) = bytes;
        return;
    }
    case Field::FlagKind:
        if (!value.isBool()) {
            refuse(key, QStringLiteral("true or false is expected, not %1").arg(compact(value)));
            return;
        }
        *field.flag(m_settings) = value.toBool();
        return;
    case Field::ByteKind: {
        const std::optional<int> number = wholeNumberIn(value, field.maxByte);
        if (!number) {
            refuse(key, QStringLiteral("a whole number from 0 to %1 is expected, not %2")
                            .arg(field.maxByte)
                            .arg(compact(value)));
            return;
        }
        *field.byte(m_settings) = std::uint8_t(*number);
        return;
    }
    case Field::MaskKind: {
        // toArray gives an empty array for anything that is not a list, which fails the size test
        // below.
        const QJsonArray entries = value.toArray();
        const DeviceSettings::MaskRow &base = *field.mask(m_baseSettings, element);
        // Entries are gathered in a copy and stored only when all of them pass, so a refused list
        // leaves the mask as it was.
        DeviceSettings::MaskRow row = *field.mask(m_settings, element);
        bool good = value.isArray() && entries.size() == qsizetype(layout::MaskEntries);
        for (std::size_t k = 0; good && k < layout::MaskEntries; ++k) {
            const std::optional<int> entry = wholeNumberIn(entries.at(qsizetype(k)), 255);
            // 1 is on and 0 off; another byte only as the base holds it, so
            // that a template read from a device keeps it.
            good = entry && (*entry <= 1 || *entry == base[k]);
            if (good)
                row[k] = std::uint8_t(*entry);
        }
        if (!good) {
            refuse(key, QStringLiteral("a list of %1 entries, each 1 (on) or 0 (off), is expected, not %2")
                            .arg(layout::MaskEntries)
                            .arg(compact(value)));
            return;
        }
        *field.mask(m_settings, element) = row;
        return;
    }
    }
}

// Compares the current and base values in their JSON form; an unknown key counts as unchanged, and
// a list key without an index compares element 0.
bool TemplateBuilder::changed(const QString &key) const
{
    QString name;
    std::optional<int> index;
    const Field *field = splitKey(key, name, index) ? find(name) : nullptr;
    if (!field)
        return false;
    // The const_casts only satisfy valueOf's signature; valueOf reads and does not write.
    auto &now = const_cast<DeviceSettings &>(m_settings);
    auto &before = const_cast<DeviceSettings &>(m_baseSettings);
    return valueOf(*field, now, index.value_or(0)) != valueOf(*field, before, index.value_or(0));
}

// The current value as printed in messages; empty for an unknown key.
QString TemplateBuilder::shown(const QString &key) const
{
    QString name;
    std::optional<int> index;
    const Field *field = splitKey(key, name, index) ? find(name) : nullptr;
    if (!field)
        return QString();
    return compact(valueOf(*field, const_cast<DeviceSettings &>(m_settings), index.value_or(0)));
}

// The single-field rules judge every field, given or not; the rules across fields below judge only
// where one of the fields involved changed from the base.
void TemplateBuilder::checkFields()
{
    const DeviceSettings &s = m_settings;
    const auto refused = [this](const QString &key, const QString &message) {
        refuse(key, QStringLiteral("%1 is refused: %2").arg(shown(key), message));
    };
    // An empty refusal means the rule accepts the value.
    const auto rule = [&](const QString &key, const std::optional<editor_rules::Refusal> &refusal) {
        if (refusal)
            refused(key, refusal->message);
    };
    const auto text = [](const Text &t) { return cp1250::toUnicode(t); };

    rule(QStringLiteral("smsCentreNumber"), editor_rules::smsCentre(text(s.smsCentreNumber)));
    for (int u = 1; u <= Users; ++u)
        rule(keyOf("userNumbers", Users, u - 1),
             editor_rules::userNumber(u, text(s.userNumbers[std::size_t(u)])));
    rule(QStringLiteral("output1Seconds"), editor_rules::driveTime(1, text(s.output1Seconds), s.output1Auto));
    rule(QStringLiteral("output2Seconds"), editor_rules::driveTime(2, text(s.output2Seconds), s.output2Auto));
    rule(QStringLiteral("balanceSmsInterval"), editor_rules::smsCount(text(s.balanceSmsInterval)));
    rule(QStringLiteral("balanceDayInterval"), editor_rules::days(text(s.balanceDayInterval)));
    rule(QStringLiteral("balanceCheckCode"), editor_rules::balanceCode(text(s.balanceCheckCode)));
    rule(QStringLiteral("dailySmsLimit"), editor_rules::dailySmsLimit(text(s.dailySmsLimit)));

    // The windows judge a field as it changes: what a template already holds
    // is not judged again against the fields around it, so that a template
    // the windows wrote builds again as it is.
    for (int output = 1; output <= 2; ++output) {
        const bool permanent = output == 1 ? s.output1Permanent : s.output2Permanent;
        const bool automatic = output == 1 ? s.output1Auto : s.output2Auto;
        const QString permanentKey = QStringLiteral("output%1Permanent").arg(output);
        const QString autoKey = QStringLiteral("output%1Auto").arg(output);
        // Judged only when both are on and at least one of the two changed; a base that already
        // holds both on, with neither given, passes.
        if (!permanent || !automatic || (!changed(permanentKey) && !changed(autoKey)))
            continue;
        // The blame goes to the automatic setting if it changed, otherwise to the permanent one.
        refuse(changed(autoKey) ? autoKey : permanentKey,
               QStringLiteral("output %1 cannot be both permanently active (%2) and driven automatically (%3); "
                              "the windows switch the one off when the other is switched on")
                   .arg(output)
                   .arg(permanentKey, autoKey));
    }
    const QString codeKey = QStringLiteral("balanceCheckCode");
    for (const QString &key : {QStringLiteral("balanceBySmsOn"), QStringLiteral("balanceByDaysOn")}) {
        const bool on = key == QLatin1String("balanceBySmsOn") ? s.balanceBySmsOn : s.balanceByDaysOn;
        // With a base that has the report on and an empty code, nothing is refused until the
        // switch or the code is changed.
        if (on && s.balanceCheckCode.isEmpty() && (changed(key) || changed(codeKey)))
            refused(key, editor_rules::reportNeedsCode());
    }
    if (s.testMode != 0) {
        // The range test comes before building the userNumbers key, so an index outside 1 to Users
        // never makes a key.
        const int target = editor_rules::userIndexOf(text(s.testUserIndex));
        const bool judged = changed(QStringLiteral("testMode")) || changed(QStringLiteral("testUserIndex"))
                            || (target >= 1 && target <= Users && changed(keyOf("userNumbers", Users, target - 1)));
        // When nothing involved changed, every user counts as present and only the index's own
        // form is judged.
        const auto refusal = editor_rules::testIndex(text(s.testUserIndex), [&](int user) {
            return !judged || !s.userNumbers[std::size_t(user)].isEmpty();
        });
        if (refusal)
            refused(QStringLiteral("testUserIndex"), *refusal);
    }
}

// Returns false, leaving image as it was, if any refusal exists, those from the earlier set calls
// included.
bool TemplateBuilder::build(DeviceImage &image)
{
    checkFields();

    // What the two windows would show for these settings.
    const DeviceSettings &s = m_settings;
    BuildInput in;
    in.smsCentre = s.smsCentreNumber;
    in.userNumbers = s.userNumbers;
    in.echo = s.echoOn;
    for (std::size_t i = 0; i < in.inputs.size(); ++i)
        in.inputs[i] = (s.inputMask & (0x80 >> i)) != 0;
    // The item index is 0 when the flag is on and 1 when it is off.
    in.output1PermanentItem = s.output1Permanent ? 0 : 1;
    in.output2PermanentItem = s.output2Permanent ? 0 : 1;
    in.output1AutoItem = s.output1Auto ? 0 : 1;
    in.output2AutoItem = s.output2Auto ? 0 : 1;
    in.output1Seconds = s.output1Seconds;
    in.output2Seconds = s.output2Seconds;
    in.dailySmsLimit = s.dailySmsLimit;
    in.smsCountOn = s.balanceBySmsOn;
    in.smsCount = s.balanceSmsInterval;
    in.balanceReportOn = s.balanceReportOn;
    in.daysOn = s.balanceByDaysOn;
    in.days = s.balanceDayInterval;
    in.balanceCode = s.balanceCheckCode;
    // Mode 0 sets neither, 1 the SMS test, 2 the CLIP test; maxByte 2 keeps the mode in that
    // range.
    in.testSms = s.testMode == 1;
    in.testClip = s.testMode == 2;
    in.testIndex = s.testUserIndex;
    for (int slot = 0; slot < layout::SlotCount; ++slot)
        in.slotTexts[std::size_t(slot)] = s.slotText(slot);

    // zapisz_nastawy works on copies, so m_base and m_settings stay unchanged if the build is
    // refused.
    DeviceImage built = m_base;
    DeviceSettings record = m_settings;
    const BuildOutcome outcome = zapisz_nastawy(in, built, record);
    for (qsizetype i = 0; i < outcome.boxes.size(); ++i) {
        // QList::value gives an empty key when boxFields is shorter than boxes.
        const QString key = outcome.boxFields.value(i);
        refuse(key, QStringLiteral("%1 is refused: %2").arg(shown(key), outcome.boxes.at(i)));
    }
    if (outcome.ended())
        refuse(outcome.conversionField,
               QStringLiteral("%1 is refused: %2").arg(shown(outcome.conversionField), outcome.conversionError));
    if (!m_problems.isEmpty())
        return false;

    // The parameters window keeps the code's length beside it whenever it is
    // left, an empty code included; a code taken unchanged from the base
    // keeps the base's bytes.
    if (m_blank || s.balanceCheckCode != m_baseSettings.balanceCheckCode) {
        // The length is capped at 255 to fit a byte and written beside its XOR with ChecksumSeed.
        const auto length = std::uint8_t(qMin<qsizetype>(s.balanceCheckCode.size(), 255));
        built.set(layout::BalanceCodeLength, length);
        built.set(layout::BalanceCodeLengthCheck, length ^ layout::ChecksumSeed);
    }
    // The caller's image is replaced only after every refusal check has passed.
    image = built;

    // Decodes the written image and notes each given key whose value reads back differently; these
    // notes go to m_readBack and do not make build fail.
    DeviceSettings after;
    decodeAll(built, after);
    for (const Field &field : fields()) {
        // max with 1 gives single fields one pass with element 0.
        for (int element = 0; element < std::max(field.count, 1); ++element) {
            const QString key = keyOf(field.name, field.count, element);
            const QJsonValue held = valueOf(field, after, element);
            if (m_given.contains(key) && held != valueOf(field, m_settings, element))
                m_readBack.append(QStringLiteral("%1: %2 is written as the windows write it, but reads back as %3")
                                      .arg(key, shown(key), compact(held)));
        }
    }
    return true;
}

QStringList TemplateBuilder::problems() const
{
    return m_problems;
}

// Empty for a blank base; otherwise the names whose checks failed on the base image, without those
// m_given holds.
QStringList TemplateBuilder::baseFallBacks() const
{
    if (m_blank)
        return {};
    QStringList names;
    // The leading :: calls the free checkFields on the image, not this class's member of that
    // name.
    for (const QString &name : ::checkFields(m_base).failed())
        if (!m_given.contains(name))
            names.append(name);
    return names;
}
