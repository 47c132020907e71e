#include "platform/serial_hold.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

SerialHoldCheck::SerialHoldCheck(const QString &devicePath)
{
    const int fd = ::open(QFile::encodeName(devicePath).constData(),
                          O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // The exclusive flag refuses everyone but root this way. Any other
        // failure is the port library's to find and name.
        m_held = errno == EBUSY;
        return;
    }
    m_handle = fd;
#ifdef TIOCGEXCL
    int exclusive = 0;
    m_held = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
#endif
}

SerialHoldCheck::~SerialHoldCheck()
{
    if (m_handle >= 0)
        ::close(int(m_handle));
}

QString SerialHoldCheck::detail() const
{
    return m_held ? QString::fromLocal8Bit(std::strerror(EBUSY)) : QString();
}

} // namespace platform
