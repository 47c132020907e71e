/*
 * Turns a serial port that did not open into one English sentence for standard error: the name
 * given, with the system path beside it when the two differ, then a reason chosen by the kind of
 * failure with what the user can do about it, then the system's own detail when there is any.
 * holderText builds the name of whoever holds a busy port from the name and process id the failure
 * carries.
 */
#include "link/open_failure_text.h"

#include "link/port_names.h"

#include <QFileInfo>

QString SerialPort::OpenFailure::holderText() const
{
    // With no name, only a positive id is named; with neither, the text is empty, and the Busy
    // case below takes that as no holder known.
    if (holderName.isEmpty())
        return holderPid > 0 ? QStringLiteral("process %1").arg(holderPid) : QString();
    return holderPid > 0 ? QStringLiteral("%1 (process %2)").arg(holderName).arg(holderPid) : holderName;
}

QString openFailureText(const QString &portName, const SerialPort::OpenFailure &failure)
{
    using Kind = SerialPort::OpenFailure::Kind;
    const QString systemName = systemPortName(portName);
    // For example "COM1" resolved to "/dev/ttyUSB0" reads "COM1 (/dev/ttyUSB0)"; a name that
    // resolves to itself stands alone.
    const QString port = systemName == portName
                             ? portName
                             : QStringLiteral("%1 (%2)").arg(portName, systemName);
    QString reason;
    switch (failure.kind) {
    case Kind::NotFound: {
        const QFileInfo link(systemName);
        // exists() follows the link, so this holds only for a link whose target is gone, and the
        // text can then name that target.
        if (link.isSymLink() && !link.exists()) {
            // A link to an adapter that has been unplugged, or to the
            // pseudo-terminal of a simulator that has ended.
            reason = QStringLiteral("no such device: the link points to %1, which is not there; "
                                    "plug the adapter in, or point the link at the port")
                         .arg(link.symLinkTarget());
            break;
        }
        reason = QStringLiteral("no such device; check the cable, the adapter and the port name");
        break;
    }
    case Kind::PermissionDenied:
        reason = QStringLiteral("permission denied; join the dialout group "
                                "(sudo usermod -aG dialout $USER) and log in again");
        break;
    case Kind::Busy:
        // A known holder replaces the generic busy text and the hint about fuser below.
        if (!failure.holderText().isEmpty()) {
            reason = QStringLiteral("the port is busy; %1 has it open").arg(failure.holderText());
            break;
        }
        reason = QStringLiteral("the port is busy; another program holds it");
#ifndef Q_OS_WIN
        // A run killed outright cannot clear the port's exclusive flag; the
        // system clears it once the last program that has the port open
        // closes it, and forgets it when the adapter goes.
        reason += QStringLiteral(" (fuser -v %1 names it). If that is no other program but an earlier run "
                                 "that was killed, the port is free again once every program that has it open "
                                 "has closed it, or the adapter has been unplugged and plugged in again")
                      .arg(systemName);
#endif
        break;
    case Kind::LeftClaimed:
        reason = QStringLiteral("the port was left claimed by a program that ended; unplug the adapter "
                                "and plug it in again");
        break;
    // None and Other share the plain reason, since neither says anything more particular.
    case Kind::None:
    case Kind::Other:
        reason = QStringLiteral("the port did not open");
        break;
    }
    QString text = QStringLiteral("Cannot open %1: %2").arg(port, reason);
    // The detail goes in parentheses after the reason, and the sentence always ends with one
    // period.
    if (!failure.detail.isEmpty())
        text += QStringLiteral(" (the system says: %1)").arg(failure.detail);
    return text + QLatin1Char('.');
}
