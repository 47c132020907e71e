#include "fault_plan.h"

FaultPlan::FaultPlan(const SimOptions &o)
    : m_drop(o.dropAnswer), m_corrupt(o.corruptAnswer), m_split(o.splitAnswer),
      m_lateMs(o.lateAllMs > 0 ? o.lateAllMs : o.lateMs), m_answersWhileBusy(o.lateAllMs > 0),
      m_silentAfter(o.silentAfter), m_vanishAfter(o.vanishAfter), m_every(o.every), m_off(o.off),
      m_noise(o.noise), m_badCheck(o.badCheck)
{
}

QByteArray FaultPlan::greeting(const QByteArray &hello) const
{
    if (m_noise)
        // No start byte anywhere: a modem's answer, a terminal's echo.
        return QByteArray("\x55\x13\x00\x7f" "AT\r\n", 8);
    if (m_badCheck)
        // An acknowledgement of block 1 whose check should be 0x03.
        return QByteArray("\xAA\x02\x01\x00", 4);
    return hello;
}

bool FaultPlan::hits(int k, int first) const
{
    if (first <= 0 || k < first)
        return false;
    return k == first || (m_every > 0 && (k - first) % m_every == 0);
}

std::vector<FaultPlan::Piece> FaultPlan::shape(const QByteArray &answer, QString &note)
{
    const int k = ++m_answers;
    note.clear();
    if (m_lateMs > 0)
        note = QStringLiteral(" (%1 ms late)").arg(m_lateMs);
    if (hits(k, m_drop)) {
        note = QStringLiteral(" (dropped)");
        return {};
    }
    QByteArray bytes = answer;
    if (hits(k, m_corrupt)) {
        // One bit in the middle: inside the data of a read reply, the block
        // number of an acknowledgement. Either way the checksum catches it.
        bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x01);
        note += QStringLiteral(" (one bit flipped)");
    }
    if (hits(k, m_split)) {
        const int half = int(bytes.size()) / 2;
        note += QStringLiteral(" (split in two, %1 ms apart)").arg(SplitGapMs);
        return {{m_lateMs, bytes.left(half)}, {m_lateMs + SplitGapMs, bytes.mid(half)}};
    }
    return {{m_lateMs, bytes}};
}
