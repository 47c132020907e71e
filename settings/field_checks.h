#pragma once

#include "settings/device_image.h"
#include "settings/image_layout.h"

#include <QStringList>

#include <array>

// Whether each field of the settings record was taken from the image (true)
// or is its decoder's fall-back value (false). A field stored empty the way
// the build stores it (an unused telephone number, an interval whose option
// is off, no test signal, no balance check code) counts as taken. Fields
// without a check of their own (the three balance switches) always hold.
// Arrays indexed by user or message number keep element 0 unused, like
// DeviceSettings.
struct FieldChecks
{
    bool smsCentreNumber = false;
    std::array<bool, 5> userNumbers{};          // [1..4]
    bool output1Permanent = false;
    bool output2Permanent = false;
    bool output1Drive = false;                  // output1Auto and output1Seconds
    bool output2Drive = false;                  // output2Auto and output2Seconds
    bool dailySmsLimit = false;
    bool echoOn = false;
    bool inputMask = false;
    bool balanceCheckCode = false;
    bool balanceSmsInterval = false;
    bool balanceDayInterval = false;
    bool testSignal = false;                    // testMode and testUserIndex
    std::array<bool, layout::SlotCount> texts{};  // header, alarm messages 1..13, test message
    std::array<bool, 5> smsMasks{};             // [1..4]
    std::array<bool, 5> ringMasks{};            // [1..4]

    // The fields that failed, by their names in the settings record, in
    // record order. An element of a list is counted from 0, as in
    // telmira-cli's JSON, not by the record's user or message number:
    // "userNumbers[0]" is user 1, "alarmMessages[4]" the fifth message.
    QStringList failed() const;
};

// The same tests the decoders make (settings/decoding.h), field by field.
FieldChecks checkFields(const DeviceImage &image);
