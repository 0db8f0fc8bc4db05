#include "tinted_image_provider.h"

#include <QColor>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

QImage TintedImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    const QColor color(QLatin1Char('#') + (slash > 0 ? id.left(slash) : QString()));
    const QString asset = id.mid(slash + 1);
    // Only our own embedded assets: the id never reaches outside the resources.
    const QString file = QStringLiteral(":/") + asset;
    if (!color.isValid() || asset.contains(QLatin1String("..")) || !QFile::exists(file)) {
        // A missing picture shows nothing, quietly.
        QImage empty(
            requestedSize.isValid() ? requestedSize : QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        if (size)
            *size = empty.size();
        return empty;
    }

    QImage image;
    if (asset.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer svg(file);
        if (!svg.isValid())
            return {};
        QSize target = svg.defaultSize();
        if (requestedSize.isValid())
            target = target.scaled(requestedSize, Qt::KeepAspectRatio);
        image = QImage(target.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        svg.render(&p);
    } else {
        image = QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return {};
        if (requestedSize.isValid())
            image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), color);
    p.end();
    if (size)
        *size = image.size();
    return image;
}
