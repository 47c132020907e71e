#pragma once

#include <QIconEngine>
#include <QList>
#include <QSize>

// An icon drawn at fixed sizes, one PNG a size, decoded on demand: a plain
// QIcon would decode every file as soon as it is added, at start-up, for
// sizes that may never be shown.
class AppIconEngine : public QIconEngine
{
public:
    AppIconEngine() = default;

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;

    static const QList<int> &sizes();
    static QString fileFor(int size);
};
