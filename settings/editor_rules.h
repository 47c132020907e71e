#pragma once

#include <QString>

#include <functional>
#include <optional>

// What the editor windows accept in their fields, without the windows: the
// parameters window's checks as the user types, the messages window's test
// index check and the interlocks between fields. The windows show each
// refusal in a box and put the replacement into the field; telmira-cli's
// build and set refuse the value and name the field.
namespace editor_rules {

struct Refusal
{
    QString message;                       // the box's text, as the windows show it
    std::optional<QString> replacement;    // what the field holds after the box; none: the text stays
    bool plainBox = false;                 // a plain message box, not an error box
};

std::optional<Refusal> smsCentre(const QString &text);
// user 1 to 4
std::optional<Refusal> userNumber(int user, const QString &text);
std::optional<Refusal> balanceCode(const QString &text);
std::optional<Refusal> smsCount(const QString &text);
std::optional<Refusal> days(const QString &text);
std::optional<Refusal> dailySmsLimit(const QString &text);
// output 1 or 2; automatic: its radio group shows "TAK"
std::optional<Refusal> driveTime(int output, const QString &text, bool automatic);

// The messages window's user index, once the user types it: a user 1 to 4
// who has a number. userHasNumber(n) tells whether user n has one.
std::optional<QString> testIndex(const QString &text, const std::function<bool(int)> &userHasNumber);
// The user a test index names, or -1: plain decimal digits only.
int userIndexOf(const QString &text);

// A balance report ticked without a balance check code.
QString reportNeedsCode();
// A test SMS whose user has just lost the number.
QString testTargetLost();

} // namespace editor_rules
