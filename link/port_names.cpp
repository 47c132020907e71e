#include "link/port_names.h"

#include "platform/serial_ports.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

QString portLinkFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is invalid for this variable and is ignored.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/telmira/ports");
}

namespace {

constexpr int BoxPorts = 16;

// The number of a COM name in any case, leading zeros allowed; 0 for any
// other name.
int comNumber(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^COM([0-9]{1,6})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

#ifndef Q_OS_WIN
// A name that is a file name of its own, not a path: one that may be a link
// in the ports folder.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".")
           && name != QLatin1String("..");
}

// "/dev/ttyACM2" before "/dev/ttyACM10": by the text before the number at the
// end, then by that number.
bool numberedBefore(const QString &a, const QString &b)
{
    static const QRegularExpression trailing(QStringLiteral("^(.*?)([0-9]*)$"));
    const QRegularExpressionMatch ma = trailing.match(a);
    const QRegularExpressionMatch mb = trailing.match(b);
    const int stems = QString::compare(ma.captured(1), mb.captured(1));
    if (stems != 0)
        return stems < 0;
    const QString na = ma.captured(2);
    const QString nb = mb.captured(2);
    if (na.size() != nb.size())
        return na.size() < nb.size();
    return na < nb;
}
#endif

} // namespace

QString canonicalComName(const QString &name)
{
    const int number = comNumber(name);
    return number > 0 ? QStringLiteral("COM%1").arg(number) : QString();
}

bool isMistypedComName(const QString &name)
{
    if (!name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) || !canonicalComName(name).isEmpty())
        return false;
    // A path is a device's, whatever it is called.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    // So is the user's own link of that name.
    return !QFileInfo(portLinkFolder() + QLatin1Char('/') + name).isSymLink();
}

QStringList portCandidates(const QString &comName)
{
#ifdef Q_OS_WIN
    // The adapter adds the \\.\ prefix, which COM10 and above need.
    return {comName};
#else
    static const QRegularExpression comPattern(QStringLiteral("^COM([1-9][0-9]{0,5})$"));
    const QRegularExpressionMatch match = comPattern.match(comName);
    if (!match.hasMatch()) {
        if (isPlainName(comName))
            return {portLinkFolder() + QLatin1Char('/') + comName, comName};
        return {comName};
    }

    const QString link = portLinkFolder() + QLatin1Char('/') + comName;
    const int index = match.captured(1).toInt() - 1;
    // Above the sixteen a port has a name only by a link: the devices past
    // them are offered by their paths.
    if (index >= BoxPorts)
        return {link};
    return {
        link,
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
    // A plain name with no link of that name is opened as it is (Qt looks
    // for it in /dev); a link whose device is gone is named, so that the
    // failed open can say where it points.
    if (candidates.size() == 2 && candidates.last() == comName
        && !QFileInfo(candidates.first()).isSymLink())
        return comName;
    return candidates.first();
}

QStringList extraPortNamesAmong(const QStringList &systemPorts)
{
#ifdef Q_OS_WIN
    QMap<int, QString> byNumber;
    for (const QString &port : systemPorts) {
        const int number = comNumber(port);
        if (number > BoxPorts)
            byNumber.insert(number, QStringLiteral("COM%1").arg(number));
    }
    return byNumber.values();
#else
    // Devices are told apart by where their links lead: /dev/serial/by-id/...
    // and /dev/ttyACM0 are one port.
    QSet<QString> reached;
    for (int n = 1; n <= BoxPorts; ++n) {
        const QString device = QFileInfo(systemPortName(QStringLiteral("COM%1").arg(n))).canonicalFilePath();
        if (!device.isEmpty())
            reached.insert(device);
    }

    QStringList comLinks;
    QStringList otherLinks;
    const QDir folder(portLinkFolder());
    // Hidden names are the simulator's claims, not ports.
    const QFileInfoList entries = folder.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        const int number = comNumber(name);
        if (!entry.isSymLink() || (number >= 1 && number <= BoxPorts && name == canonicalComName(name)))
            continue;
        const QString device = entry.canonicalFilePath();
        // A link whose device is gone stands for no port present.
        if (device.isEmpty())
            continue;
        reached.insert(device);
        (number > 0 && name == canonicalComName(name) ? comLinks : otherLinks).append(name);
    }
    std::sort(comLinks.begin(), comLinks.end(),
              [](const QString &a, const QString &b) { return comNumber(a) < comNumber(b); });
    std::sort(otherLinks.begin(), otherLinks.end(), numberedBefore);

    QStringList devices;
    for (const QString &port : systemPorts) {
        const QString device = QFileInfo(port).canonicalFilePath();
        if (device.isEmpty() || reached.contains(device))
            continue;
        reached.insert(device);
        devices.append(port);
    }
    std::sort(devices.begin(), devices.end(), numberedBefore);
    return comLinks + otherLinks + devices;
#endif
}

QStringList extraPortNames()
{
    QStringList locations;
    const QList<platform::SerialPortEntry> ports = platform::listSerialPorts();
    for (const platform::SerialPortEntry &port : ports)
        locations.append(port.location);
    return extraPortNamesAmong(locations);
}

QString presentPortName(const QString &typed)
{
    const QString trimmed = typed.trimmed();
    const QString com = canonicalComName(trimmed);
    const QString name = com.isEmpty() ? trimmed : com;
    if (name.isEmpty() || isMistypedComName(name))
        return {};
    return platform::serialPortPresent(systemPortName(name)) ? name : QString();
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
            // A name the system has though it lists no port of that name.
            texts << (platform::serialPortPresent(comName) ? comName
                                                          : QStringLiteral("Brak urządzenia %1").arg(comName));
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
