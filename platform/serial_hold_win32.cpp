#include "platform/serial_hold.h"

namespace platform {

// The tool opens a COM port without sharing: Windows itself refuses it while
// another program has it open, and refuses that program while the tool has
// it. Nothing to look at beforehand.
SerialHoldCheck::SerialHoldCheck(const QString &devicePath)
{
    Q_UNUSED(devicePath);
}

SerialHoldCheck::~SerialHoldCheck() = default;

QString SerialHoldCheck::detail() const
{
    return QString();
}

} // namespace platform
