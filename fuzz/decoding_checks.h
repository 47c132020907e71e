#pragma once

class DeviceImage;

// Runs the four decoders on the image and aborts unless each one kept to
// its own bytes and every decoded text fits its field. Shared by the targets
// whose input ends up decoded: the image itself and the template file.
void checkDecoding(const DeviceImage &image);
