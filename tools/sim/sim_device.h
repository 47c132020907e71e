#pragma once

#include "frame_reader.h"

#include <QByteArray>
#include <QString>

// The device as the tool sees it: 2048 bytes of settings in four blocks, a
// hello until the tool answers it, a reply to every read request and an
// acknowledgement to every block write.
class SimDevice
{
public:
    // settings: the first 2048 bytes are used; missing bytes are blank.
    explicit SimDevice(const QByteArray &settings = {});

    bool helloAnswered() const { return m_helloAnswered; }
    // As when the device is switched off and on: it greets the tool again.
    void powerCycle() { m_helloAnswered = false; }
    // The k-th block write (from 1) is stored with one byte changed and
    // acknowledged all the same, as by a device whose memory is failing.
    void mangleStore(int k) { m_mangleStore = k; }

    struct Outcome
    {
        bool acted = false;   // the frame was for this device
        QByteArray answer;    // empty when the frame needs none
        QString note;         // what happened, for the log
    };
    Outcome handle(const FrameReader::Frame &frame);

    const QByteArray &settings() const { return m_settings; }
    // A template file: the settings, then 2048 bytes never used by a device.
    QByteArray templateBytes() const;

    static QByteArray hello();

private:
    QByteArray m_settings;
    bool m_helloAnswered = false;
    int m_mangleStore = 0;
    int m_stores = 0;
};
