#include "link/port_names.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

QString portLinkFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is invalid for this variable and is ignored.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/telmira/ports");
}

QString systemPortName(const QString &comName)
{
#ifdef Q_OS_WIN
    // QSerialPort adds the \\.\ prefix itself, which COM10 and above need.
    return comName;
#else
    static const QRegularExpression comPattern(QStringLiteral("^COM([1-9][0-9]{0,2})$"));
    const QRegularExpressionMatch match = comPattern.match(comName);
    if (!match.hasMatch())
        return comName;

    const int index = match.captured(1).toInt() - 1;
    const QStringList candidates = {
        portLinkFolder() + QLatin1Char('/') + comName,
        QStringLiteral("/dev/ttyUSB%1").arg(index),
        QStringLiteral("/dev/ttyS%1").arg(index),
    };
    // exists() follows links, so a link left behind by a program that has
    // ended does not hide a real port of the same number.
    for (const QString &candidate : candidates) {
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return candidates.first();
#endif
}
