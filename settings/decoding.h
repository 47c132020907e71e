#pragma once

#include "settings/device_image.h"
#include "settings/device_settings.h"

// The four decoders. Each reads only its own bytes of the image and writes
// only its own fields; a field whose check fails takes its fall-back value.
// Decoding never fails and never reads outside the image.

// smsCentreNumber and userNumbers, bytes 0..99
void odczytaj_uzytkownikow(const DeviceImage &image, DeviceSettings &settings);
// outputs, daily limit, ECHO, input mask, balance fields, test mode, bytes 100..315
void odczytaj_parametry(const DeviceImage &image, DeviceSettings &settings);
// header, alarm messages, test message, bytes 512..2045
void odczytaj_komunikaty(const DeviceImage &image, DeviceSettings &settings);
// SMS and RING masks, bytes 330..443
void odczytaj_maski(const DeviceImage &image, DeviceSettings &settings);

// After a read from the device and after a template load.
void decodeAll(const DeviceImage &image, DeviceSettings &settings);
