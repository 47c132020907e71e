#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

// A look at a serial device just before the tool opens it: whether another
// program has it open for its exclusive use. On Linux that is the
// terminal's exclusive flag, which the port library sets after its own open
// and clears at its close, whoever set it, and which does not stop root from
// opening the device: a port held that way has to be refused before the
// library touches it. The look keeps the device open while it lasts, so
// that the tool's open that follows is still the first one, and the line
// sees one open and one close, as without the look. On Windows the
// system's own open is exclusive, and there is nothing to look at.
class SerialHoldCheck
{
public:
    explicit SerialHoldCheck(const QString &devicePath);
    ~SerialHoldCheck();
    SerialHoldCheck(const SerialHoldCheck &) = delete;
    SerialHoldCheck &operator=(const SerialHoldCheck &) = delete;

    bool heldByAnother() const { return m_held; }
    // The system's words for it, in English.
    QString detail() const;

private:
    qintptr m_handle = -1;
    bool m_held = false;
};

} // namespace platform
