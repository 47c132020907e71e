#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

// One single-byte code page 1250 text, as the device holds it.
using Text = QByteArray;

// The decoded settings. Texts are code page 1250 bytes; the windows convert
// them for display (settings/cp1250.h). Arrays indexed by user number have an
// unused element 0 so that user n is element n.
struct DeviceSettings
{
    using MaskRow = std::array<std::uint8_t, 11>;   // entries 0..9 and the spare 10

    Text smsCentreNumber;
    std::array<Text, 5> userNumbers;                 // [1..4]

    bool output1Permanent = false;
    bool output2Permanent = false;
    bool output1Auto = false;
    bool output2Auto = false;
    Text output1Seconds;
    Text output2Seconds;

    Text dailySmsLimit;
    bool echoOn = false;
    std::uint8_t inputMask = 0;                      // bit 7 = wej1 .. bit 0 = wej8

    Text balanceCheckCode;
    bool balanceReportOn = false;
    bool balanceBySmsOn = false;
    Text balanceSmsInterval;
    bool balanceSmsIntervalValid = false;
    bool balanceByDaysOn = false;
    Text balanceDayInterval;
    bool balanceDayIntervalValid = false;

    std::uint8_t testMode = 0;                       // 0 none, 1 test SMS, 2 CLIP
    Text testUserIndex;                              // "1".."4" or empty

    Text messageHeader;
    std::array<Text, 14> alarmMessages;              // [1..13]
    Text testMessage;

    std::array<MaskRow, 5> smsMasks{};               // [1..4]
    std::array<MaskRow, 5> ringMasks{};              // [1..4]

    // Slot 0 is the header, 1..13 the alarm messages, 14 the test message.
    Text &slotText(int slot);
    const Text &slotText(int slot) const;

    bool operator==(const DeviceSettings &) const = default;
};

// The text a slot's decoding falls back to when its check fails; also the
// messages window's factory texts.
const char *fallbackSlotText(int slot);
