#pragma once

#include "settings/device_image.h"
#include "settings/device_settings.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// Everything the image build reads from the two editor windows, taken at the
// moment the build starts. Texts are code page 1250 bytes, as they go into
// the image; a length is a number of bytes.
struct BuildInput
{
    // parameters window
    Text smsCentre;                          // Edit7
    std::array<Text, 5> userNumbers;         // [1..4]: Edit8..Edit11
    bool echo = false;                       // CheckBox17
    std::array<bool, 8> inputs{};            // CheckBox21..CheckBox28 (wej1..wej8)
    // Selected item of each output radio group; 0 is "AKTYWNE" / "TAK",
    // anything else (including none selected) counts as not the first item.
    int output1PermanentItem = 1;            // RadioGroup2
    int output2PermanentItem = 1;            // RadioGroup3
    int output1AutoItem = 1;                 // RadioGroup4
    int output2AutoItem = 1;                 // RadioGroup5
    Text output1Seconds;                     // Edit5
    Text output2Seconds;                     // Edit12
    Text dailySmsLimit;                      // Edit1
    bool smsCountOn = false;                 // CheckBox20
    Text smsCount;                           // Edit4
    bool balanceReportOn = false;            // CheckBox9
    bool daysOn = false;                     // CheckBox10
    Text days;                               // Edit3
    Text balanceCode;                        // Edit2

    // messages window
    bool testSms = false;                    // CheckBox1
    bool testClip = false;                   // CheckBox2
    Text testIndex;                          // Edit11
    // Slot 0 header, 1..13 alarm messages, 14 test message.
    std::array<Text, layout::SlotCount> slotTexts;
};

// What a build leaves for its caller to show and act on.
struct BuildOutcome
{
    bool failed = false;
    // One error box per failed check, in step order.
    QStringList boxes;
    // The field each box is about, by its name in the settings record with
    // a list's element counted from 0, as telmira-cli names fields
    // ("userNumbers[0]" for user 1).
    QStringList boxFields;
    // A failed check in the parameters window's fields that sends the user
    // back there: the messages window closes once the action has finished.
    bool closesWindow = false;
    // Set when a drive time did not convert: the whole action ends with this
    // error box, and the steps after the drive times did not run.
    QString conversionError;
    QString conversionField;   // "output1Seconds" or "output2Seconds"

    bool ended() const { return !conversionError.isEmpty(); }
};

// The toolkit-style integer conversion the build uses: an optional sign and
// one or more decimal digits, nothing else (no blanks, no hexadecimal), within
// the range of a 32-bit int.
std::optional<int> toInteger(const Text &text);

// Builds the settings image from the windows' values, checking each entry on
// the way. Writes only the bytes the layout gives the tool, plus
// settings.inputMask; reads the SMS and RING mask rows from settings.
BuildOutcome zapisz_nastawy(const BuildInput &input, DeviceImage &image, DeviceSettings &settings);

// The message step alone: the fifteen texts into their slots. Adds its boxes
// to the outcome and only ever sets failed, never clears it.
void zapisz_komunikaty(const std::array<Text, layout::SlotCount> &texts, DeviceImage &image,
                       BuildOutcome &outcome);
