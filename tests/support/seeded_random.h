#pragma once

#include <QByteArray>
#include <QRandomGenerator>

// The generator of the property tests. Its seed comes from TELMIRA_SEED
// when that is set, and is drawn afresh otherwise; either way the test log
// names it, so that a failing run can be replayed with the same cases.
class SeededRandom
{
public:
    SeededRandom();

    quint32 seed() const { return m_seed; }

    int between(int low, int high);              // low..high inclusive
    bool percent(int chance);                    // true in chance cases out of 100
    std::uint8_t byte() { return std::uint8_t(between(0, 255)); }
    QByteArray bytes(int count, int low = 0, int high = 255);
    QByteArray digits(int count);

private:
    quint32 m_seed;
    QRandomGenerator m_generator;
};
