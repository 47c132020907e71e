#include "link/port_names.h"

#include "platform/serial_ports.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

QString portLinkFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is invalid for this variable and is ignored.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/telmira/ports");
}

QStringList portCandidates(const QString &comName)
{
#ifdef Q_OS_WIN
    // The adapter adds the \\.\ prefix, which COM10 and above need.
    return {comName};
#else
    static const QRegularExpression comPattern(QStringLiteral("^COM([1-9][0-9]{0,2})$"));
    const QRegularExpressionMatch match = comPattern.match(comName);
    if (!match.hasMatch())
        return {comName};

    const int index = match.captured(1).toInt() - 1;
    return {
        portLinkFolder() + QLatin1Char('/') + comName,
        QStringLiteral("/dev/ttyUSB%1").arg(index),
        QStringLiteral("/dev/ttyS%1").arg(index),
    };
#endif
}

QString systemPortName(const QString &comName)
{
    const QStringList candidates = portCandidates(comName);
    // exists() follows links, so a link left behind by a program that has
    // ended does not hide a real port of the same number.
    for (const QString &candidate : candidates) {
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return candidates.first();
}

QStringList extraPortNames()
{
    return {};
}

QStringList describePorts(const QStringList &comNames)
{
    QHash<QString, QString> descriptions;
    const QList<platform::SerialPortEntry> ports = platform::listSerialPorts();
    for (const platform::SerialPortEntry &port : ports) {
        descriptions.insert(port.location, port.description);
        descriptions.insert(port.name, port.description);
    }

    QStringList texts;
    for (const QString &comName : comNames) {
#ifdef Q_OS_WIN
        if (!descriptions.contains(comName)) {
            texts << QStringLiteral("Brak urządzenia %1").arg(comName);
            continue;
        }
        const QString description = descriptions.value(comName);
        texts << (description.isEmpty() ? comName : comName + QStringLiteral(" - ") + description);
#else
        const QString opened = systemPortName(comName);
        const QFileInfo info(opened);
        if (!info.exists()) {
            texts << QStringLiteral("Brak urządzenia (nie ma: %1)")
                         .arg(portCandidates(comName).join(QStringLiteral(", ")));
            continue;
        }
        const QString device = info.canonicalFilePath();
        const QString description = descriptions.value(device);
        QString text = description.isEmpty() ? device : device + QStringLiteral(" - ") + description;
        if (opened != device)
            text += QStringLiteral(" (dowiązanie %1)").arg(opened);
        // A device the user may not open, as a serial port is until the
        // user joins its group (dialout on Debian).
        if (!info.isReadable() || !info.isWritable())
            text += QStringLiteral(", brak uprawnień do otwarcia");
        texts << text;
#endif
    }
    return texts;
}
