#pragma once

#include <QByteArray>

// A plausible home installation, as the tool would save it after a read:
// an SMS centre, two users, output 1 pulsing for 30 s, balance reports every
// 7 days, a few messages of the owner's own and masks that are not all on.
// 4096 bytes, every check byte right; bytes the tool never writes are 0xFF.
QByteArray makeSampleTemplate();
