#include "pty_port.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// How long a write may wait for the tool to make room before the rest is
// given up.
constexpr int WriteStallMs = 200;

} // namespace

PtyPort::~PtyPort()
{
    unregister();
    close();
}

bool PtyPort::open(QString &error)
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        error = systemError("cannot create a pseudo-terminal");
        return false;
    }
    const char *name = ptsname(m_master);
    if (!name) {
        error = systemError("cannot name the pseudo-terminal");
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slave < 0) {
        error = systemError("cannot open the pseudo-terminal's slave side");
        return false;
    }
    // Raw: no echo, no line editing, no byte translated, or the
    // device would hear its own frames and 0x0D/0x11/0x13 would be eaten.
    termios tio{};
    if (tcgetattr(m_slave, &tio) == 0) {
        cfmakeraw(&tio);
        cfsetispeed(&tio, B19200);
        cfsetospeed(&tio, B19200);
        tcsetattr(m_slave, TCSANOW, &tio);
    }
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    return true;
}

bool PtyPort::registerAs(const QString &linkPath, QString &error)
{
    const QFileInfo info(linkPath);
    if (!QDir().mkpath(info.absolutePath())) {
        error = QStringLiteral("cannot create the folder %1").arg(info.absolutePath());
        return false;
    }
    const QByteArray path = QFile::encodeName(linkPath);
    if (info.isSymLink() || info.exists()) {
        if (!info.isSymLink()) {
            error = QStringLiteral("%1 exists and is not a link; not touching it").arg(linkPath);
            return false;
        }
        // A link left by a simulator that was killed, or one still running
        // under the same name: the newest simulator takes the name.
        if (QFileInfo::exists(info.symLinkTarget()))
            std::fprintf(stderr, "telmira-sim: %s pointed to %s; taking it over\n", path.constData(),
                         QFile::encodeName(info.symLinkTarget()).constData());
        ::unlink(path.constData());
    }
    if (::symlink(QFile::encodeName(m_slavePath).constData(), path.constData()) != 0) {
        error = systemError("cannot create the port link");
        return false;
    }
    m_linkPath = linkPath;
    return true;
}

void PtyPort::unregister()
{
    if (m_linkPath.isEmpty())
        return;
    const QByteArray path = QFile::encodeName(m_linkPath);
    char target[4096];
    const ssize_t n = ::readlink(path.constData(), target, sizeof target - 1);
    if (n > 0 && QByteArray(target, int(n)) == QFile::encodeName(m_slavePath))
        ::unlink(path.constData());
    m_linkPath.clear();
}

void PtyPort::close()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = m_master = -1;
}

QByteArray PtyPort::readAvailable()
{
    QByteArray all;
    char chunk[1024];
    for (;;) {
        const ssize_t n = ::read(m_master, chunk, sizeof chunk);
        if (n > 0) {
            all.append(chunk, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return all;
    }
}

void PtyPort::write(const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0 && m_master >= 0) {
        const ssize_t n = ::write(m_master, p, std::size_t(left));
        if (n > 0) {
            p += n;
            left -= n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return;
        pollfd pfd{m_master, POLLOUT, 0};
        if (::poll(&pfd, 1, WriteStallMs) <= 0)
            return;
    }
}
