/*
 * Checks the two notations the parameters window accepts in its number fields. isNumber looks for
 * a floating-point form and trims spaces and tabs from both ends first. wholeNumber parses a
 * signed integer with no blanks at all, saturating instead of failing on size. Both accept only
 * ASCII digits.
 */
#include "settings/number_text.h"

#include <limits>

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isSign(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-');
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

bool isNumber(const QString &text)
{
    qsizetype i = 0;
    qsizetype end = text.size();
    while (i < end && isBlank(text.at(i)))
        ++i;
    while (end > i && isBlank(text.at(end - 1)))
        --end;

    if (i < end && isSign(text.at(i)))
        ++i;
    int digits = 0;
    bool separator = false;
    // A single separator may sit anywhere among the digits, so "5." and ",5" pass, while "1.2.3"
    // stops at the second separator and fails.
    for (; i < end; ++i) {
        const QChar c = text.at(i);
        if (isDigit(c)) {
            ++digits;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !separator) {
            separator = true;
        } else {
            break;
        }
    }
    // A sign or separator with no digit, such as "+" or ".", is not a number.
    if (digits == 0)
        return false;

    // An exponent needs at least one digit: "1e" fails, while "1e-3" passes.
    if (i < end && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < end && isSign(text.at(i)))
            ++i;
        int exponentDigits = 0;
        while (i < end && isDigit(text.at(i))) {
            ++exponentDigits;
            ++i;
        }
        if (exponentDigits == 0)
            return false;
    }
    return i == end;
}

std::optional<qint64> wholeNumber(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && isSign(text.at(i))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return std::nullopt;

    constexpr qint64 Max = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isDigit(c))
            return std::nullopt;
        const int digit = c.unicode() - '0';
        // Once the value would pass the qint64 maximum it is held there, so
        // "-99999999999999999999" gives -9223372036854775807.
        value = value > (Max - digit) / 10 ? Max : value * 10 + digit;
    }
    return negative ? -value : value;
}
