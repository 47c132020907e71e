#pragma once

#include "link/serial_port.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// A serial port for tests: the test feeds what the device sends and reads
// back every frame the tool wrote.
class FakeSerialPort : public SerialPort
{
public:
    enum class Failure {
        None,
        OpenFails,   // the name is wrong or another program holds the port
    };

    void setFailure(Failure failure) { m_failure = failure; }
    // Why a failing open fails; by default a reason the system did not name.
    void setOpenFailure(OpenFailure::Kind kind, const QString &detail)
    {
        m_reason = {kind, detail};
    }
    // The adapter is unplugged: the port stops being usable and reports
    // itself lost, bytes still queued are lost and nothing goes out any more.
    void vanish();

    // Bytes the device sends; they wait until read() takes them.
    void feed(const QByteArray &bytes) { m_incoming.append(bytes); }
    qsizetype waiting() const { return m_incoming.size(); }

    // Every write made while the port was usable, one entry per frame.
    const QList<QByteArray> &written() const { return m_written; }
    void clearWritten() { m_written.clear(); }
    const QStringList &openedNames() const { return m_openedNames; }

    bool open(const QString &portName) override;
    OpenFailure openFailure() const override { return m_openFailure; }
    void close() override;
    bool isUsable() const override { return m_usable; }
    bool isLost() const override { return m_lost; }
    void write(const QByteArray &bytes) override;
    QByteArray read(int maxCount) override;

private:
    Failure m_failure = Failure::None;
    OpenFailure m_reason{OpenFailure::Kind::Other, QString()};
    OpenFailure m_openFailure;
    bool m_usable = false;
    bool m_lost = false;
    QByteArray m_incoming;
    QList<QByteArray> m_written;
    QStringList m_openedNames;
};
