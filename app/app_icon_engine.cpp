/*
 * Serves the application icon from fixed-size resource PNGs. pixmap picks the smallest drawing not
 * smaller than asked, loads it once through the shared pixmap cache keyed by its file path, and
 * scales it to the exact size. paint and availableSizes build on the same static size list.
 */
#include "app/app_icon_engine.h"

#include <QPainter>
#include <QPixmapCache>

const QList<int> &AppIconEngine::sizes()
{
    static const QList<int> all = {16, 22, 24, 32, 48, 64, 128, 256};
    return all;
}

QString AppIconEngine::fileFor(int size)
{
    return QStringLiteral(":/icons/hicolor/%1x%1/telmira.png").arg(size);
}

QPixmap AppIconEngine::pixmap(const QSize &size, QIcon::Mode, QIcon::State)
{
    // The smallest drawing that is not smaller than asked, else the largest.
    const int wanted = qMax(size.width(), size.height());
    // Starting at the largest makes any request above 256 fall back to it; a 40x30 request asks
    // for 40, and the loop stops at 48.
    int chosen = sizes().constLast();
    for (const int drawn : sizes()) {
        if (drawn >= wanted) {
            chosen = drawn;
            break;
        }
    }
    QPixmap drawing;
    const QString file = fileFor(chosen);
    if (!QPixmapCache::find(file, &drawing)) {
        drawing.load(file);
        QPixmapCache::insert(file, drawing);
    }
    // A failed load comes back null and unscaled; scaling keeps the aspect ratio, so a non-square
    // request gets a square picture fitted inside it.
    if (drawing.isNull() || drawing.size() == size)
        return drawing;
    return drawing.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void AppIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    // Asks in device pixels: a 16x16 rect at ratio 2 asks for 32x32, which the ratio set on the
    // result draws back into the 16-unit rect.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    QPixmap drawing = pixmap(rect.size() * ratio, mode, state);
    drawing.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect, drawing);
}

QList<QSize> AppIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    QList<QSize> all;
    for (const int size : sizes())
        all.append(QSize(size, size));
    return all;
}

QIconEngine *AppIconEngine::clone() const
{
    return new AppIconEngine;
}

QString AppIconEngine::key() const
{
    return QStringLiteral("telmira-app-icon");
}
