#include "platform/serial_ports.h"

#include <QHash>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they build on.
#include <devguid.h>
#include <setupapi.h>

#include <vector>

namespace platform {

namespace {

QString registryString(HKEY key, const wchar_t *value)
{
    DWORD type = 0;
    DWORD bytes = 0;
    if (RegQueryValueExW(key, value, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS || type != REG_SZ)
        return {};
    std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, value, nullptr, nullptr, reinterpret_cast<BYTE *>(text.data()), &bytes)
        != ERROR_SUCCESS)
        return {};
    return QString::fromWCharArray(text.data());
}

// The ports the serial drivers have registered: HARDWARE\DEVICEMAP\SERIALCOMM
// holds one value per port, its data the port's name ("COM3").
QStringList registeredPorts()
{
    QStringList names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &key)
        != ERROR_SUCCESS)
        return names;
    for (DWORD i = 0;; ++i) {
        wchar_t value[256];
        DWORD valueLength = DWORD(std::size(value));
        wchar_t data[256];
        DWORD dataBytes = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        const LONG result = RegEnumValueW(key, i, value, &valueLength, nullptr, &type,
                                          reinterpret_cast<BYTE *>(data), &dataBytes);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS || type != REG_SZ)
            continue;
        data[dataBytes / sizeof(wchar_t)] = L'\0';
        names.append(QString::fromWCharArray(data));
    }
    RegCloseKey(key);
    return names;
}

// The device manager's friendly names of the ports and modems present,
// such as "USB Serial Port (COM3)", by port name.
QHash<QString, QString> friendlyNames()
{
    QHash<QString, QString> names;
    for (const GUID &deviceClass : {GUID_DEVCLASS_PORTS, GUID_DEVCLASS_MODEM}) {
        HDEVINFO devices = SetupDiGetClassDevsW(&deviceClass, nullptr, nullptr, DIGCF_PRESENT);
        if (devices == INVALID_HANDLE_VALUE)
            continue;
        SP_DEVINFO_DATA device{};
        device.cbSize = sizeof device;
        for (DWORD i = 0; SetupDiEnumDeviceInfo(devices, i, &device); ++i) {
            HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
            if (key == INVALID_HANDLE_VALUE)
                continue;
            const QString port = registryString(key, L"PortName");
            RegCloseKey(key);
            if (port.isEmpty())
                continue;
            wchar_t friendly[512] = {};
            if (SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_FRIENDLYNAME, nullptr,
                                                  reinterpret_cast<BYTE *>(friendly),
                                                  sizeof friendly - sizeof(wchar_t), nullptr))
                names.insert(port, QString::fromWCharArray(friendly));
        }
        SetupDiDestroyDeviceInfoList(devices);
    }
    return names;
}

// What the name stands for in the system's device namespace
// ("\Device\Serial0"); empty when the system has no such name.
QString dosDeviceTarget(const QString &name)
{
    wchar_t target[1024];
    const std::wstring device = name.toStdWString();
    if (QueryDosDeviceW(device.c_str(), target, DWORD(std::size(target))) == 0)
        return {};
    return QString::fromWCharArray(target);
}

} // namespace

QList<SerialPortEntry> listSerialPorts()
{
    const QHash<QString, QString> friendly = friendlyNames();
    QStringList names = registeredPorts();
    // A port the device manager has present that its driver has not (yet)
    // registered.
    for (auto it = friendly.cbegin(); it != friendly.cend(); ++it) {
        if (!names.contains(it.key()))
            names.append(it.key());
    }
    // A port some drivers (and Wine's links to Linux devices) give a COM
    // name without registering it: the sixteen the tool offers are looked
    // up by name as well.
    for (int n = 1; n <= 16; ++n) {
        const QString name = QStringLiteral("COM%1").arg(n);
        if (!names.contains(name) && !dosDeviceTarget(name).isEmpty())
            names.append(name);
    }
    QList<SerialPortEntry> entries;
    for (const QString &name : std::as_const(names)) {
        QString description = friendly.value(name);
        if (description.isEmpty())
            description = dosDeviceTarget(name);
        entries.append({name, name, description});
    }
    return entries;
}

bool serialPortPresent(const QString &name)
{
    QString bare = name;
    if (bare.startsWith(QLatin1String("\\\\.\\")))
        bare = bare.mid(4);
    return !bare.isEmpty() && !dosDeviceTarget(bare).isEmpty();
}

} // namespace platform
