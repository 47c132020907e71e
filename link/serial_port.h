#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <utility>

// The tool's one serial port, as the link controller sees it. On Linux the Qt
// adapter (link/qt_serial_port.h) talks to the real port, on Windows the
// Win32 one (link/serial_port_win32.h); tests use a fake.
class SerialPort
{
public:
    // Why the last open() failed, as far as the system says.
    struct OpenFailure
    {
        enum class Kind {
            None,               // the last open succeeded, or none was tried
            NotFound,           // no such device
            PermissionDenied,   // the user may not open it (on Linux: not in dialout)
            Busy,               // another program holds it
            // Held for exclusive use though no program has it open any more:
            // a program that held it ended without letting it go.
            LeftClaimed,
            Other,
        };
        OpenFailure() = default;
        OpenFailure(Kind kind, QString detail = {}, QString holderName = {}, qint64 holderPid = 0)
            : kind(kind), detail(std::move(detail)), holderName(std::move(holderName)), holderPid(holderPid)
        {
        }

        Kind kind = Kind::None;
        // The system's own short sentence, in English; empty after a
        // successful open.
        QString detail;
        // Busy: the program that has the port open ("minicom") and its
        // process number, where the system tells them; empty and 0 otherwise.
        QString holderName;
        qint64 holderPid = 0;

        // "minicom (process 1234)", or empty when the holder is not known.
        QString holderText() const;
    };

    virtual ~SerialPort() = default;

    // Closes whatever was open, then opens portName ("COM1".."COM16") for
    // exclusive use at 19200 8N1, no flow control, RTS on, DTR off.
    virtual bool open(const QString &portName) = 0;
    virtual OpenFailure openFailure() const = 0;
    virtual void close() = 0;
    // False before the first open, after a failed open and after the port
    // has gone away (an unplugged adapter).
    virtual bool isUsable() const = 0;
    // True once the open port has failed under the tool: the system refused
    // a read or a write on it or reported a hang-up, as when its adapter is
    // pulled out. Unlike a port never opened or closed by the tool, nothing
    // more will pass until it is opened again. The next open() or close()
    // clears it. Pure, so that no port, and no port wrapping another, can
    // leave a pulled adapter to look like a silent device.
    virtual bool isLost() const = 0;
    // Returns only when the last byte has left the port; sends nothing
    // without a usable port.
    virtual void write(const QByteArray &bytes) = 0;
    // Never waits: takes at most maxCount of the bytes already waiting and
    // leaves the rest for the next call. Empty when nothing was waiting.
    virtual QByteArray read(int maxCount) = 0;
};

// The real port's adapter for the system the program was built for.
std::unique_ptr<SerialPort> makeSystemSerialPort();
