#include "core/image/rounded_image_provider.h"

#include "core/network/web_transfer.h"

#include <QBuffer>
#include <QCache>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QThread>
#include <QtMath>
#include <atomic>
#include <utility>

namespace rounded_image {

QString buildId(const QUrl &url, qreal radius, qreal boxWidth)
{
    return QString::number(radius, 'g', 8) + QLatin1Char('/') + QString::number(boxWidth, 'g', 8)
        + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(url.toString(QUrl::FullyEncoded)));
}

Request parseId(const QString &id)
{
    // The engine may hand the address back partly decoded, but never
    // decodes "%25": one decoding of the rest gives the url either way.
    const qsizetype first = id.indexOf(QLatin1Char('/'));
    const qsizetype second = first < 0 ? -1 : id.indexOf(QLatin1Char('/'), first + 1);
    if (second < 0)
        return {};
    bool radiusOk = false;
    bool widthOk = false;
    Request r;
    r.radius = id.left(first).toDouble(&radiusOk);
    r.boxWidth = id.mid(first + 1, second - first - 1).toDouble(&widthOk);
    if (!radiusOk || !widthOk || r.radius < 0 || r.boxWidth < 0)
        return {};
    r.url = QUrl(QUrl::fromPercentEncoding(id.mid(second + 1).toUtf8()));
    return r;
}

namespace {

    QSize completed(QSize size, QSize picture)
    {
        if (picture.isEmpty())
            return size;
        if (size.width() <= 0 && size.height() <= 0)
            return picture;
        if (size.height() <= 0)
            size.setHeight(qMax(1, qRound(qreal(size.width()) * picture.height() / picture.width())));
        else if (size.width() <= 0)
            size.setWidth(qMax(1, qRound(qreal(size.height()) * picture.width() / picture.height())));
        return size;
    }

} // namespace

QImage coverRounded(const QImage &source, QSize size, qreal radius)
{
    if (source.isNull())
        return {};
    size = completed(size, source.size());
    const QImage scaled = source.size() == size
        ? source
        : source.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect crop((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2, size.width(),
        size.height());
    QImage cropped = scaled.copy(crop).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    radius = qMin(radius, qMin(size.width(), size.height()) / 2.0);
    if (radius <= 0)
        return cropped;

    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(cropped));
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    painter.end();
    return out;
}

QImage decodeCoverRounded(const QByteArray &data, QSize size, qreal radius)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize picture = reader.size();
    // A JPEG scales down cheaply while decoding. Qt's PNG reader scales row by
    // row with a division per byte, slower than decoding the whole picture and
    // scaling it after (a 960x400 slide: 20 ms against 6-9 ms in all): it is
    // asked to only where the whole picture would take a lot of memory.
    constexpr qint64 kWholeDecodeMaxPixels = 4'000'000;
    const bool decodeScaled = reader.format() == "jpeg"
        || qint64(picture.width()) * qint64(picture.height()) > kWholeDecodeMaxPixels;
    if (decodeScaled && picture.isValid() && !picture.isEmpty()
        && reader.transformation() == QImageIOHandler::TransformationNone) {
        const QSize box = completed(size, picture);
        const qreal scale
            = qMax(qreal(box.width()) / picture.width(), qreal(box.height()) / picture.height());
        if (scale < 1)
            reader.setScaledSize(QSize(qMax(box.width(), qCeil(picture.width() * scale)),
                qMax(box.height(), qCeil(picture.height() * scale))));
    }
    return coverRounded(reader.read(), size, radius);
}

} // namespace rounded_image

namespace {

// One manager per loading thread, made by the engine's factory so that the
// pictures share the disk cache of the other network pictures. It goes with
// its thread.
QNetworkAccessManager *managerForThisThread(QQmlEngine *engine)
{
    thread_local QNetworkAccessManager *manager = nullptr;
    if (!manager) {
        QQmlNetworkAccessManagerFactory *factory = engine ? engine->networkAccessManagerFactory() : nullptr;
        manager = factory ? factory->create(nullptr) : new WebTransferManager;
        QThread *thread = QThread::currentThread();
        QObject::connect(
            thread, &QThread::finished, thread,
            [] {
                delete manager;
                manager = nullptr;
            },
            Qt::DirectConnection);
    }
    return manager;
}

// Recently decoded pictures, most recently used kept, within a fixed budget:
// a poster scrolled back into view is drawn again without a request. The
// views' own pixmap cache lets go of a picture as soon as its card goes.
class DecodedPictures {
public:
    static DecodedPictures &instance()
    {
        static DecodedPictures pictures;
        return pictures;
    }

    QImage find(const QString &key)
    {
        const QMutexLocker lock(&m_mutex);
        const QImage *image = m_images.object(key);
        return image ? *image : QImage();
    }

    void insert(const QString &key, const QImage &image)
    {
        const QMutexLocker lock(&m_mutex);
        m_images.insert(key, new QImage(image), costOf(image));
    }

    void clear()
    {
        const QMutexLocker lock(&m_mutex);
        m_images.clear();
    }

private:
    DecodedPictures() { m_images.setMaxCost(int(rounded_image::kDecodedBudgetBytes / 1024)); }
    static int costOf(const QImage &image) { return int(qMax<qsizetype>(1, image.sizeInBytes() / 1024)); }

    QMutex m_mutex;
    QCache<QString, QImage> m_images;
};

class RoundedImageResponse;

// Responses and downloads not yet ended, in whatever thread they run.
std::atomic<int> g_workInProgress { 0 };

// One download per picture, shared by every response that asks for it
// meanwhile, whatever size each decodes it at. A response that is cancelled (its card
// scrolled away) leaves, but the download goes on into the caches: the card
// is likely to come back, and an aborted download would be asked again.
class PictureFetch : public QObject {
public:
    PictureFetch(const QString &key, const rounded_image::Request &request, QSize size, qreal radius,
        QNetworkAccessManager *manager);
    ~PictureFetch() override;

    static PictureFetch *find(const QString &key) { return fetches().value(key); }
    void add(RoundedImageResponse *response);
    void remove(RoundedImageResponse *response);

private:
    static QHash<QString, PictureFetch *> &fetches()
    {
        thread_local QHash<QString, PictureFetch *> table;
        return table;
    }
    void onReply();

    QString m_key;
    QUrl m_url;
    QSize m_size;
    qreal m_radius;
    QNetworkReply *m_reply;
    QList<QPointer<RoundedImageResponse>> m_waiting;
};

class RoundedImageResponse : public QQuickImageResponse {
public:
    RoundedImageResponse(const rounded_image::Request &request, QSize size)
        : m_request(request)
        , m_size(size)
    {
        ++g_workInProgress;
        if (m_request.boxWidth > 0 && m_size.width() > 0)
            m_radius = m_request.radius * m_size.width() / m_request.boxWidth;
        else
            m_radius = m_request.radius;
    }

    ~RoundedImageResponse() override
    {
        --g_workInProgress;
        if (PictureFetch *fetch = m_fetch)
            fetch->remove(this);
    }

    void start(QQmlEngine *engine)
    {
        const QUrl &url = m_request.url;
        const QString scheme = url.scheme().toLower();
        if (!m_request.isValid()) {
            finishLater(QStringLiteral("no picture address"));
        } else if (scheme == QLatin1String("qrc") || scheme == QLatin1String("file")) {
            QFile file(scheme == QLatin1String("qrc") ? QLatin1Char(':') + url.path() : url.toLocalFile());
            if (file.open(QIODevice::ReadOnly))
                decode(file.readAll());
            else
                m_error = QStringLiteral("cannot open %1").arg(url.toDisplayString());
            finishLater(m_error);
        } else if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
            const QString key = rounded_image::decodedKey(url, m_size, m_radius);
            m_image = DecodedPictures::instance().find(key);
            if (!m_image.isNull()) {
                finishLater({});
                return;
            }
            const QString urlKey = url.toString(QUrl::FullyEncoded);
            PictureFetch *fetch = PictureFetch::find(urlKey);
            if (!fetch)
                fetch = new PictureFetch(urlKey, m_request, m_size, m_radius, managerForThisThread(engine));
            fetch->add(this);
            m_fetch = fetch;
        } else {
            finishLater(QStringLiteral("unsupported picture address %1").arg(url.toDisplayString()));
        }
    }

    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }

    void cancel() override
    {
        // The download goes on for the caches; this response ends now.
        if (PictureFetch *fetch = m_fetch) {
            fetch->remove(this);
            m_fetch = nullptr;
            finishLater(QStringLiteral("cancelled"));
        }
    }

    // From the shared download: decoded at this response's own size.
    void deliver(const QByteArray &data, const QString &error)
    {
        m_fetch = nullptr;
        m_error = error;
        if (m_error.isEmpty()) {
            decode(data);
            if (!m_image.isNull())
                DecodedPictures::instance().insert(
                    rounded_image::decodedKey(m_request.url, m_size, m_radius), m_image);
        }
        finish();
    }

private:
    void decode(const QByteArray &data)
    {
        m_image = rounded_image::decodeCoverRounded(data, m_size, m_radius);
        if (m_image.isNull())
            m_error = QStringLiteral("not a picture: %1").arg(m_request.url.toDisplayString());
    }

    // The engine listens only once this object is handed back.
    void finishLater(const QString &error)
    {
        m_error = error;
        QMetaObject::invokeMethod(this, &RoundedImageResponse::finish, Qt::QueuedConnection);
    }

    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        emit finished();
    }

    rounded_image::Request m_request;
    QSize m_size;
    qreal m_radius = 0;
    QImage m_image;
    QString m_error;
    QPointer<PictureFetch> m_fetch;
    bool m_finished = false;
};

void PictureFetch::add(RoundedImageResponse *response)
{
    m_waiting.append(response);
}

void PictureFetch::remove(RoundedImageResponse *response)
{
    m_waiting.removeIf([response](const QPointer<RoundedImageResponse> &p) { return p == response || !p; });
}

PictureFetch::PictureFetch(const QString &key, const rounded_image::Request &request, QSize size,
    qreal radius, QNetworkAccessManager *manager)
    : QObject(manager)
    , m_key(key)
    , m_url(request.url)
    , m_size(size)
    , m_radius(radius)
{
    ++g_workInProgress;
    fetches().insert(m_key, this);
    QNetworkRequest networkRequest(m_url);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    m_reply = manager->get(networkRequest);
    connect(m_reply, &QNetworkReply::finished, this, &PictureFetch::onReply);
}

PictureFetch::~PictureFetch()
{
    --g_workInProgress;
    if (fetches().value(m_key) == this)
        fetches().remove(m_key);
}

void PictureFetch::onReply()
{
    fetches().remove(m_key);
    m_reply->deleteLater();
    QString error;
    QByteArray data;
    if (m_reply->error() != QNetworkReply::NoError) {
        error = m_reply->errorString();
    } else {
        data = m_reply->readAll();
        // Nobody waits any more (the card scrolled away): keep it decoded
        // at the size last asked for, for when it comes back.
        if (m_waiting.isEmpty()) {
            const QImage image = rounded_image::decodeCoverRounded(data, m_size, m_radius);
            if (!image.isNull())
                DecodedPictures::instance().insert(rounded_image::decodedKey(m_url, m_size, m_radius), image);
        }
    }
    const QList<QPointer<RoundedImageResponse>> waiting = std::exchange(m_waiting, {});
    for (const QPointer<RoundedImageResponse> &response : waiting)
        if (response)
            response->deliver(data, error);
    deleteLater();
}

} // namespace

namespace rounded_image {

QString decodedKey(const QUrl &url, QSize size, qreal radius)
{
    return QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height())
        + QLatin1Char('/') + QString::number(radius, 'g', 8) + QLatin1Char('/')
        + url.toString(QUrl::FullyEncoded);
}

void clearDecodedPictures()
{
    DecodedPictures::instance().clear();
}

int workInProgress()
{
    return g_workInProgress;
}

} // namespace rounded_image

RoundedImageProvider::RoundedImageProvider(QQmlEngine *engine)
    : m_engine(engine)
{
}

QQuickImageResponse *RoundedImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    auto *response = new RoundedImageResponse(rounded_image::parseId(id), requestedSize);
    response->start(m_engine);
    return response;
}

RoundedImages *RoundedImages::create(QQmlEngine *engine, QJSEngine *)
{
    if (engine && !engine->imageProvider(QLatin1String(rounded_image::kProviderId)))
        engine->addImageProvider(QLatin1String(rounded_image::kProviderId), new RoundedImageProvider(engine));
    return new RoundedImages(engine);
}

QString RoundedImages::source(const QString &url, qreal radius, qreal boxWidth) const
{
    if (url.isEmpty() || boxWidth <= 0)
        return {};
    QUrl address(url);
    if (m_engine)
        address = m_engine->interceptUrl(address, QQmlAbstractUrlInterceptor::UrlString);
    return QStringLiteral("image://") + QLatin1String(rounded_image::kProviderId) + QLatin1Char('/')
        + rounded_image::buildId(address, radius, boxWidth);
}
