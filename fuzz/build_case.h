#pragma once

#include "settings/device_settings.h"
#include "settings/encoding.h"

#include <QByteArray>

#include <array>

class ByteReader;

// One run of the image build: what the two windows show, the mask rows the
// input mask window keeps in the settings, and the image as it stood before.
struct BuildCase
{
    BuildInput input;
    std::array<DeviceSettings::MaskRow, 5> smsMasks{};    // [1..4]
    std::array<DeviceSettings::MaskRow, 5> ringMasks{};   // [1..4]
    QByteArray priorImage;                                // up to 4096 bytes, the rest 0xFF
};

// The build target's input format: two bytes of check boxes (bit by bit:
// ECHO, SMS count, balance report, days, test SMS, test CLIP; then wej1 to
// wej8), four radio items (byte % 4 - 1, so none selected is among them),
// the texts, each as ByteReader::text (SMS centre, users 1 to 4, the two
// drive times, daily limit, SMS count, days, balance code, test index, the
// fifteen slot texts), 88 mask bytes (SMS rows of users 1 to 4, then RING),
// and the rest as the image before the build.
BuildCase readBuildCase(ByteReader &in);
QByteArray writeBuildCase(const BuildCase &buildCase);
