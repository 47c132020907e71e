#pragma once

#include "sim_options.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The faults asked for on the command line: which answer is lost, damaged,
// late or torn in two, whether frames are taken while answers wait, and when
// the device stops talking or goes away.
class FaultPlan
{
public:
    explicit FaultPlan(const SimOptions &options);

    // What goes on the line for one answer, and when (ms from now).
    struct Piece
    {
        int delayMs = 0;
        QByteArray bytes;
    };
    // Shapes the next answer; note says what was done to it, if anything.
    std::vector<Piece> shape(const QByteArray &answer, QString &note);

    // Counts one frame from the tool that the device acted on.
    void countFrame() { ++m_frames; }
    bool silent() const { return m_silentAfter > 0 && m_frames >= m_silentAfter; }
    bool vanishing() const { return m_vanishAfter > 0 && m_frames >= m_vanishAfter; }
    // Whether the device takes frames while its earlier answers still wait
    // to go out (--late-all), as a device that queues its answers does.
    bool answersWhileBusy() const { return m_answersWhileBusy; }

    // What the device sends where its hello goes: the hello, or with
    // --noise or --bad-check what a wrong device or a damaged line shows.
    QByteArray greeting(const QByteArray &hello) const;
    bool startsOff() const { return m_off; }

    static constexpr int SplitGapMs = 1500;

private:
    // Whether the k-th answer is one a fault counted from `first` hits.
    bool hits(int k, int first) const;

    int m_drop, m_corrupt, m_split, m_lateMs;
    bool m_answersWhileBusy;
    int m_silentAfter, m_vanishAfter, m_every;
    bool m_off, m_noise, m_badCheck;
    int m_answers = 0;
    int m_frames = 0;
};
