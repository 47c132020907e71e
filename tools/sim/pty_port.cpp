#include "pty_port.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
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

// Which process made a port link, and to what: kept beside the link as
// .COMn.telmira-sim, so that a link is only ever replaced or removed by the
// program that made it.
struct Claim
{
    int pid = 0;
    QString target;
};

QString claimPath(const QString &linkPath)
{
    const QFileInfo info(linkPath);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".telmira-sim");
}

Claim readClaim(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.size() < 2)
        return {};
    return Claim{lines.at(0).toInt(), QFile::decodeName(lines.at(1))};
}

bool writeClaim(const QString &path, const Claim &claim, QString &error)
{
    QSaveFile file(path);
    const QByteArray text = QByteArray::number(claim.pid) + '\n' + QFile::encodeName(claim.target) + '\n';
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// The link's own text, not where it finally leads.
QString linkTarget(const QString &linkPath)
{
    char target[4096];
    const ssize_t n = ::readlink(QFile::encodeName(linkPath).constData(), target, sizeof target - 1);
    return n > 0 ? QFile::decodeName(QByteArray(target, int(n))) : QString();
}

bool simulatorRunning(int pid)
{
    if (::kill(pid, 0) != 0 && errno != EPERM)
        return false;
    // The number may have gone to another program since; where the system
    // tells, make sure it is a simulator.
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return true;
    return comm.readAll().trimmed() == "telmira-sim";
}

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
    const QString claim = claimPath(linkPath);
    if (info.isSymLink() || info.exists()) {
        if (!info.isSymLink()) {
            error = QStringLiteral("%1 exists and is not a link; not touching it").arg(linkPath);
            return false;
        }
        // The name may be the user's own link to a real adapter: only a link
        // this program made, by a simulator that has ended, is replaced.
        const QString target = linkTarget(linkPath);
        const Claim owner = readClaim(claim);
        if (owner.pid <= 0 || owner.target != target) {
            error = QStringLiteral("%1 is a link to %2 that telmira-sim did not make; not touching "
                                   "it. Choose another --port, or remove the link if it is no "
                                   "longer wanted")
                        .arg(linkPath, target);
            return false;
        }
        if (simulatorRunning(owner.pid)) {
            error = QStringLiteral("%1 belongs to another telmira-sim, still running as process %2; "
                                   "stop it or choose another --port")
                        .arg(linkPath)
                        .arg(owner.pid);
            return false;
        }
        std::fprintf(stderr, "telmira-sim: removing %s, left by a simulator that has ended\n",
                     path.constData());
        ::unlink(path.constData());
    }
    // The claim comes first: a link without one would count as the user's.
    if (!writeClaim(claim, Claim{int(::getpid()), m_slavePath}, error))
        return false;
    if (::symlink(QFile::encodeName(m_slavePath).constData(), path.constData()) != 0) {
        error = systemError("cannot create the port link");
        QFile::remove(claim);
        return false;
    }
    m_linkPath = linkPath;
    return true;
}

void PtyPort::unregister()
{
    if (m_linkPath.isEmpty())
        return;
    const QString claim = claimPath(m_linkPath);
    const Claim owner = readClaim(claim);
    const bool mine = owner.pid == int(::getpid()) && owner.target == m_slavePath;
    if (mine && linkTarget(m_linkPath) == m_slavePath)
        ::unlink(QFile::encodeName(m_linkPath).constData());
    if (mine)
        QFile::remove(claim);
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
