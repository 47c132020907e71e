#pragma once

#include <QIconEngine>
#include <QList>
#include <QSize>
#include <QString>

// A picture drawn at fixed sizes, one PNG a size, decoded on demand: a plain
// QIcon decodes every file as soon as it is added, at start-up, for sizes
// that may never be shown. The button pictures and the application icon
// both come this way.
class DrawnIconEngine : public QIconEngine
{
public:
    // filePattern names the file of each size, "%1" standing for the size
    // in pixels.
    DrawnIconEngine(QList<int> sizes, QString filePattern);

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;

    QString fileFor(int size) const { return m_filePattern.arg(size); }

private:
    QList<int> m_sizes;       // ascending
    QString m_filePattern;
};
