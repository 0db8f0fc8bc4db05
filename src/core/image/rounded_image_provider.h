#pragma once
// Pictures with rounded corners, cropped to cover their box, rounded once
// when they are decoded. Drawing such a picture is then one plain texture:
// no offscreen layer and no mask shader per picture, which a software
// OpenGL (llvmpipe) pays for on every frame of a scrolling grid.
//
// QML asks `RoundedImages.source(url, radius, width)` for an address and
// gives its Image a `sourceSize` of the box; the first call on an engine
// installs the "rounded" image provider there.
#include <QImage>
#include <QObject>
#include <QQuickAsyncImageProvider>
#include <QSize>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace rounded_image {

inline constexpr char kProviderId[] = "rounded";

// The request an image address stands for.
struct Request {
    QUrl url;
    qreal radius = 0; // in the box's own (logical) pixels
    qreal boxWidth = 0; // the box's logical width: scales the radius to the request
    bool isValid() const { return url.isValid() && !url.isEmpty(); }
};

// "image://rounded/<radius>/<box width>/<percent-encoded url>" and back.
QString buildId(const QUrl &url, qreal radius, qreal boxWidth);
Request parseId(const QString &id);

// `source` scaled and centre-cropped to fill `size` (cover), then its
// corners cut to `radius` pixels with a smooth edge. A size with one side
// missing keeps the picture's aspect ratio.
QImage coverRounded(const QImage &source, QSize size, qreal radius);

// Decodes `data` straight to a size just covering `size` (cheap for JPEG),
// then as coverRounded. A null image when `data` is no picture.
QImage decodeCoverRounded(const QByteArray &data, QSize size, qreal radius);

// Decoded network pictures are kept in memory up to this many bytes, the
// most recently used first: about 90 home posters at a usual window size.
inline constexpr qsizetype kDecodedBudgetBytes = qsizetype { 64 } * 1024 * 1024;
// The memory cache's key of a picture decoded at `size` with `radius`.
QString decodedKey(const QUrl &url, QSize size, qreal radius);
// Forgets every decoded picture (tests start from nothing).
void clearDecodedPictures();
// Picture responses and downloads under way; a view torn down waits for 0
// before its engine goes, or they are cut off mid-way.
int workInProgress();

} // namespace rounded_image

class RoundedImageProvider : public QQuickAsyncImageProvider {
public:
    // `engine`: whose network access manager factory (the image disk cache)
    // fetches remote pictures. The provider is owned by that engine.
    explicit RoundedImageProvider(QQmlEngine *engine);
    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

private:
    QQmlEngine *m_engine;
};

// The QML face: builds addresses for the "rounded" provider.
class RoundedImages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static RoundedImages *create(QQmlEngine *engine, QJSEngine *);

    // The address of `url` rounded to `radius` in a box `boxWidth` wide;
    // empty when there is nothing to show (empty url or an empty box).
    Q_INVOKABLE QString source(const QString &url, qreal radius, qreal boxWidth) const;

private:
    explicit RoundedImages(QQmlEngine *engine)
        : m_engine(engine)
    {
    }
    QQmlEngine *m_engine;
};
