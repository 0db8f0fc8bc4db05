#pragma once
// "image://tinted/<rrggbb>/<asset path>": an SVG or PNG asset drawn in one
// colour. Works on every scene-graph backend, the software one included.
#include <QQuickImageProvider>

class TintedImageProvider : public QQuickImageProvider {
public:
    TintedImageProvider()
        : QQuickImageProvider(QQuickImageProvider::Image)
    {
    }
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
