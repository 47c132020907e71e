/*
 * Wraps one QRandomGenerator seeded once per instance, so every value a property test draws
 * follows from the seed logged at construction.
 */
#include "support/seeded_random.h"

#include <QTest>

namespace {

quint32 chooseSeed()
{
    bool given = false;
    // given is set only when the variable parses as an unsigned number; an unset or malformed
    // TELMIRA_SEED falls back to a seed drawn from the system.
    const quint32 seed = qEnvironmentVariable("TELMIRA_SEED").toUInt(&given);
    return given ? seed : QRandomGenerator::system()->generate();
}

} // namespace

SeededRandom::SeededRandom() : m_seed(chooseSeed()), m_generator(m_seed)
{
    qInfo("%s: seed %u (TELMIRA_SEED=%u replays it)", QTest::currentTestFunction(), m_seed, m_seed);
}

int SeededRandom::between(int low, int high)
{
    // bounded excludes its upper end, hence high + 1; widening to qint64 keeps a high of INT_MAX
    // from overflowing.
    return int(m_generator.bounded(qint64(low), qint64(high) + 1));
}

bool SeededRandom::percent(int chance)
{
    return between(1, 100) <= chance;
}

QByteArray SeededRandom::bytes(int count, int low, int high)
{
    QByteArray out(count, '\0');
    for (char &c : out)
        c = char(between(low, high));
    return out;
}

QByteArray SeededRandom::digits(int count)
{
    return bytes(count, '0', '9');
}
