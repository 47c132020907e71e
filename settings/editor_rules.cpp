/*
 * Checks what the user types into the editor's boxes. Each check returns either a Refusal, holding
 * the message to show and a replacement for the box, or nothing when the text is accepted. Length
 * limits are counted in code page 1250 bytes, and numeric values are judged through isNumber and
 * wholeNumber. An empty box passes every rule except the test index.
 */
#include "settings/editor_rules.h"

#include "settings/cp1250.h"
#include "settings/number_text.h"

namespace editor_rules {

namespace {

// Counted after conversion, so a character outside code page 1250 still counts as one byte,
// because it becomes "?".
constexpr int MaxNumberDigits = 17;
constexpr int MaxBalanceCodeChars = 20;

struct UserNumberTexts
{
    QString tooLong;
    QString notNumber;
};

const UserNumberTexts &userNumberTexts(int user)
{
    static const UserNumberTexts texts[4] = {
        {QStringLiteral("Za duża liczba cyfr w definicji numeru użytkownika 1"),
         QStringLiteral("Numer powinien zawierać tylko cyfry")},
        {QStringLiteral("Za duża liczba cyfr w definicja uytkownika 2"),
         QStringLiteral("Numer powinien zawierać tylko cyfry  ")},
        {QStringLiteral("Za duża liczba cyfr w definicji uzytkownika 3"),
         QStringLiteral("Numer powinien zawierać tylko cyfry")},
        {QStringLiteral("Za duża liczba cyfr w definicji użytkownika 4"),
         QStringLiteral("Numer powinien zawierać tylko cyfry")},
    };
    // user must be 1..4; texts[0] belongs to user 1.
    return texts[user - 1];
}

// Too long first, then not a number: either way the box is emptied.
std::optional<Refusal> telephoneNumber(const QString &text, const QString &tooLong, const QString &notNumber)
{
    // Length is checked before the digits, so an over-long text containing letters gets the
    // too-long message.
    if (cp1250::length(text) > MaxNumberDigits)
        return Refusal{tooLong, QString()};
    if (!text.isEmpty() && !isNumber(text))
        return Refusal{notNumber, QString()};
    return std::nullopt;
}

} // namespace

std::optional<Refusal> smsCentre(const QString &text)
{
    return telephoneNumber(text, QStringLiteral("Za duża liczba cyfr w definicji Centrum SMS"),
                           QStringLiteral("Numer powinien zawierać tylko cyfry"));
}

std::optional<Refusal> userNumber(int user, const QString &text)
{
    const UserNumberTexts &texts = userNumberTexts(user);
    return telephoneNumber(text, texts.tooLong, texts.notNumber);
}

std::optional<Refusal> balanceCode(const QString &text)
{
    // Only the length is limited; any characters are accepted.
    if (cp1250::length(text) > MaxBalanceCodeChars)
        return Refusal{QStringLiteral("Za duża liczba znaków w definicji numeru badania stanu konta"), QString(),
                       true};
    return std::nullopt;
}

// An empty box is never an error here: the image build reports what is
// missing.
std::optional<Refusal> smsCount(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // A bare "0" gets its own message and no replacement. A text over 9999 or not a whole number
    // is replaced with "10"; for example, "12345" gives 12345 > 9999.
    if (text == QLatin1String("0"))
        return Refusal{QStringLiteral("Błąd! Ilościowe informowanie o stanie konta ma zawierać się w przedziale od 10 do 9999"),
                       std::nullopt};
    const std::optional<qint64> value = wholeNumber(text);
    if (!value || *value > 9999)
        return Refusal{QStringLiteral("Błąd! Ilościowe informowanie o stanie konta nie może przekraczać 9999 SMS"),
                       QStringLiteral("10")};
    return std::nullopt;
}

std::optional<Refusal> days(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<qint64> value = wholeNumber(text);
    // Both refusals, a value over 999 and a text that is not a whole number, replace the box with
    // "1".
    if (value && *value > 999)
        return Refusal{QStringLiteral("Błąd! Czasowe informowanie o stanie konta musi zawierać sie w przedziale od 1 do 999 dni"),
                       QStringLiteral("1")};
    if (!value)
        return Refusal{QStringLiteral("Błąd! Czasowe informowanie o stanie konta musi zawierać się w przedziale od 1 do 999 dni"),
                       QStringLiteral("1")};
    return std::nullopt;
}

std::optional<Refusal> dailySmsLimit(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QString replacement = QStringLiteral("20");
    // Only a bare "0" gets the zero message. A value above 9999 or a text that is not a whole
    // number also becomes "20".
    if (text == QLatin1String("0"))
        return Refusal{QStringLiteral("Błąd! Dobowy limit SMS nie może zaczynać sie od liczby 0"), replacement};
    const std::optional<qint64> value = wholeNumber(text);
    if (value && *value > 9999)
        return Refusal{QStringLiteral("Błąd! Dobowy limit SMS nie może przekraczać 99999"), replacement};
    if (!value)
        return Refusal{QStringLiteral("Błąd! Dobowy limit SMS nie może przekraczać 99999 "), replacement};
    return std::nullopt;
}

// The range matters only while the output is driven automatically ("TAK");
// malformed text is refused either way.
std::optional<Refusal> driveTime(int output, const QString &text, bool automatic)
{
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<qint64> value = wholeNumber(text);
    // "1500" with automatic set is out of range and refused, while with automatic unset it passes.
    // "abc" is refused either way. Every refusal puts "30" in the box.
    const bool outOfRange = value && (*value < 1 || *value > 999) && automatic;
    if (value && !outOfRange)
        return std::nullopt;
    return Refusal{QStringLiteral("Błąd! Automatyczne wysterowanie wyjscia %1 musi zawierać się w przedziale "
                                  "od 1 do 999 sekund.")
                       .arg(output),
                   QStringLiteral("30")};
}

int userIndexOf(const QString &text)
{
    // A sign, blanks or a letter make no index, so what the settings keep is
    // always a bare number the image build converts the same way.
    if (text.isEmpty())
        return -1;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    bool ok = false;
    const int value = text.toInt(&ok);
    // A digit string too long for an int makes toInt fail and also returns -1.
    return ok ? value : -1;
}

std::optional<QString> testIndex(const QString &text, const std::function<bool(int)> &userHasNumber)
{
    const int user = userIndexOf(text);
    // The -1 from userIndexOf lands here as well, so an empty box is refused.
    if (user < 1 || user > 4)
        return QStringLiteral("Index użytkownika - pozycja na której użytkownik zapisany jest w systemie ma "
                              "zawierać się w przedziałe od 1 do 4 ");
    // The callback is asked only for users 1..4; the caller decides whether that user has a
    // number.
    if (!userHasNumber(user))
        return QStringLiteral("Zdefiniuj najpierw użytkownika numer %1").arg(user);
    return std::nullopt;
}

QString reportNeedsCode()
{
    return QStringLiteral("Zdefiniuj najpierw numer badania stanu konta");
}

QString testTargetLost()
{
    return QStringLiteral("zmień index uzytkownika do którego wysyłany jest SMS testowy");
}

} // namespace editor_rules
