/*
 * Generic on-demand icon engine over a size list and a file pattern. pixmap picks the smallest
 * drawing at least as large as asked, loads it once through QPixmapCache under its file path, and
 * scales it to the exact size. clone copies the sizes and the pattern, so copies of the icon draw
 * alike.
 */
#include "app/drawn_icon_engine.h"

#include <QPainter>
#include <QPixmapCache>

#include <algorithm>

DrawnIconEngine::DrawnIconEngine(QList<int> sizes, QString filePattern)
    : m_sizes(std::move(sizes))
    , m_filePattern(std::move(filePattern))
{
    // Sorted so pixmap's first match is the smallest that fits; {48, 16} becomes {16, 48}.
    std::sort(m_sizes.begin(), m_sizes.end());
}

QPixmap DrawnIconEngine::pixmap(const QSize &size, QIcon::Mode, QIcon::State)
{
    // With no sizes there is nothing to choose, and constLast would have no element.
    if (m_sizes.isEmpty())
        return {};
    // The smallest drawing that is not smaller than asked, else the largest.
    const int wanted = qMax(size.width(), size.height());
    const auto fit = std::find_if(m_sizes.cbegin(), m_sizes.cend(),
                                  [wanted](int drawn) { return drawn >= wanted; });
    const int chosen = fit != m_sizes.cend() ? *fit : m_sizes.constLast();
    QPixmap drawing;
    const QString file = fileFor(chosen);
    // The cache key is the file path, so engines with the same pattern share one decoded drawing
    // per size.
    if (!QPixmapCache::find(file, &drawing)) {
        drawing.load(file);
        QPixmapCache::insert(file, drawing);
    }
    if (drawing.isNull() || drawing.size() == size)
        return drawing;
    return drawing.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void DrawnIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    QPixmap drawing = pixmap(rect.size() * ratio, mode, state);
    drawing.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect, drawing);
}

QList<QSize> DrawnIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    QList<QSize> all;
    for (const int size : m_sizes)
        all.append(QSize(size, size));
    return all;
}

QIconEngine *DrawnIconEngine::clone() const
{
    return new DrawnIconEngine(m_sizes, m_filePattern);
}

QString DrawnIconEngine::key() const
{
    return QStringLiteral("telmira-drawn-icon");
}
