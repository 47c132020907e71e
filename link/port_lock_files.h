#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The lock files that programs of the UUCP tradition (terminal programs,
// modem and fax tools) leave for a serial port they use: LCK..NAME in a
// lock folder, holding the user's process id as ten right-aligned ASCII
// columns and a newline. QSerialPort keeps its own locks in those folders
// but reads this form as no lock at all, takes it for stale and removes it,
// and the two programs then share the line. So the tool looks first, and
// refuses a port whose lock names a process that still runs; a lock whose
// process has gone is left to QSerialPort to clear, as before.
class PortLockFiles
{
public:
    // The folders default to the ones QSerialPort and those programs use.
    explicit PortLockFiles(QStringList folders = defaultFolders());
    static QStringList defaultFolders();

    struct Holder
    {
        qint64 pid = 0;   // 0: no lock names a running process
        QString file;     // the lock file that names it
        bool found() const { return pid > 0; }
    };
    // The running process that a lock in the classic form names for the
    // device known by any of these paths (the name opened and the device
    // behind its links).
    Holder liveHolder(const QStringList &devicePaths) const;

    // The holder in words, for the user: which process, which file.
    static QString describe(const Holder &holder);

    // The process id in a lock file of the classic form, 0 for any other
    // form (QSerialPort's own has more lines and is its own to judge).
    static qint64 pidOfClassicLock(const QByteArray &bytes);

    // The names a lock of this device may have: LCK.. and the device's file
    // name, or its path below /dev with '/' as '_' as QSerialPort names it.
    static QStringList lockNames(const QString &devicePath);

private:
    QStringList m_folders;
};
