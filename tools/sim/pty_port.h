#pragma once

#include <QByteArray>
#include <QString>

// The device's end of the serial line: the master side of a pseudo-terminal,
// registered under a COM name as a link to the slave side, which is where the
// tool opens it. The slave stays open here too, so that the line keeps its
// raw settings and the master never sees a hang-up while the tool is away.
class PtyPort
{
public:
    PtyPort() = default;
    ~PtyPort();
    PtyPort(const PtyPort &) = delete;
    PtyPort &operator=(const PtyPort &) = delete;

    bool open(QString &error);
    // Creates the link linkPath -> slave path. A link already there is
    // replaced only when a simulator that has ended made it; the user's own
    // link, or a running simulator's, is left alone and the call fails.
    bool registerAs(const QString &linkPath, QString &error);
    // Removes the link this port made, unless someone else has taken the
    // name meanwhile.
    void unregister();
    // Closes both sides: the tool sees its port go away, as when an adapter
    // is pulled out.
    void close();

    int fd() const { return m_master; }
    QString slavePath() const { return m_slavePath; }
    QString linkPath() const { return m_linkPath; }

    // Everything waiting from the tool, without waiting for more.
    QByteArray readAvailable();
    // Writes all bytes unless the tool has stopped taking them; a line that
    // nobody drains loses what does not fit, as a real line would.
    void write(const QByteArray &bytes);

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QString m_linkPath;
};
