#pragma once

#include <QString>

#include <optional>

// The two notations the parameters window accepts in its number fields.

// A decimal floating-point number: optional sign, digits with at most one
// decimal separator ("." or ","), an optional exponent, blanks around it
// tolerated. A telephone number written "+48..." passes; "12a" does not.
bool isNumber(const QString &text);

// An optional sign followed by decimal digits, nothing else. Values too large
// for 64 bits saturate, so an endless row of digits still counts as a whole
// number that exceeds every bound rather than as malformed text.
std::optional<qint64> wholeNumber(const QString &text);
