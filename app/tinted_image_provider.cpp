#include "tinted_image_provider.h"

#include <QColor>
#include <QFile>
#include <QImageReader>
#include <QPainter>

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

    // SVG through the image plugin, drawn at the asked size: the program
    // then needs no SVG library of its own before a tinted picture is asked.
    QImageReader reader(file);
    if (requestedSize.isValid() && reader.size().isValid())
        reader.setScaledSize(
            reader.size().scaled(requestedSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), color);
    p.end();
    if (size)
        *size = image.size();
    return image;
}
