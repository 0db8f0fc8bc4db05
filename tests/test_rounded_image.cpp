// Pictures rounded when decoded: the address survives the engine, the crop
// and the corners are right, and loading through the engine's cache
// finishes once, for a picture, a missing file and a cancelled request.
#include "core/image/rounded_image_provider.h"
#include "core/widgets/photo_widget/image_cache.h"
#include "network_test_server.h"

#include <QBuffer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

extern void qml_register_types_Orlavo_Core();

namespace {

// Three vertical bands, red | green | blue, so a crop shows where it fell.
QImage bands(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int x = 0; x < width; ++x) {
        const QRgb c = x < width / 3 ? qRgb(255, 0, 0)
            : x < 2 * width / 3      ? qRgb(0, 255, 0)
                                     : qRgb(0, 0, 255);
        for (int y = 0; y < height; ++y)
            image.setPixel(x, y, c);
    }
    return image;
}

std::string png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

struct Loaded {
    QImage image;
    QString error;
    int finishedCount = 0;
};

} // namespace

class TestRoundedImage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qml_register_types_Orlavo_Core(); }

    // The engine hands the provider the address after its own URL parsing;
    // what comes back must be the picture's address, byte for byte.
    void addressSurvivesTheEngine_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("plain") << QStringLiteral("http://127.0.0.1:8750/upload/poster/a.jpg");
        QTest::newRow("persian and space") << QStringLiteral("http://h/upload/پوستر فیلم.jpg");
        QTest::newRow("escaped already") << QStringLiteral("http://h/upload/a%20b%2Fc.jpg");
        QTest::newRow("query and fragment") << QStringLiteral("https://h/p.png?w=1&h=2#x");
        QTest::newRow("resource") << QStringLiteral("qrc:/assets/image/png/place.jpg");
    }
    void addressSurvivesTheEngine()
    {
        QFETCH(QString, url);
        const QUrl original(url);
        const QString id = rounded_image::buildId(original, 12, 421.5);
        // As the pixmap reader takes the id out of an image:// url.
        const QUrl address(QStringLiteral("image://rounded/") + id);
        const QString seen = address.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
        const rounded_image::Request request = rounded_image::parseId(seen);
        QCOMPARE(request.url.toString(QUrl::FullyEncoded), original.toString(QUrl::FullyEncoded));
        QCOMPARE(request.radius, 12.0);
        QCOMPARE(request.boxWidth, 421.5);
    }

    void malformedAddressIsNoRequest_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QString();
        QTest::newRow("no width") << QStringLiteral("12/http%3A%2F%2Fh%2Fa.jpg");
        QTest::newRow("words") << QStringLiteral("a/b/http%3A%2F%2Fh%2Fa.jpg");
        QTest::newRow("negative radius") << QStringLiteral("-3/100/http%3A%2F%2Fh%2Fa.jpg");
        QTest::newRow("no url") << QStringLiteral("12/100/");
    }
    void malformedAddressIsNoRequest()
    {
        QFETCH(QString, id);
        QVERIFY(!rounded_image::parseId(id).isValid());
    }

    void coverAndCorners_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<QSize>("expected");
        QTest::addColumn<QRgb>("centre");
        QTest::addColumn<bool>("cornersCut");
        // Wide picture in a square box: only the middle band is left.
        QTest::newRow("wide into square")
            << QSize(300, 100) << QSize(100, 100) << 12.0 << QSize(100, 100) << qRgb(0, 255, 0) << true;
        // Downscaled to cover a portrait box.
        QTest::newRow("downscaled") << QSize(900, 600) << QSize(120, 160) << 12.0 << QSize(120, 160)
                                    << qRgb(0, 255, 0) << true;
        QTest::newRow("square corners")
            << QSize(300, 100) << QSize(100, 100) << 0.0 << QSize(100, 100) << qRgb(0, 255, 0) << false;
        // A radius beyond half the box is a circle, not an error.
        QTest::newRow("huge radius") << QSize(90, 90) << QSize(40, 40) << 500.0 << QSize(40, 40)
                                     << qRgb(0, 255, 0) << true;
        QTest::newRow("height from aspect")
            << QSize(300, 150) << QSize(100, 0) << 8.0 << QSize(100, 50) << qRgb(0, 255, 0) << true;
    }
    void coverAndCorners()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, box);
        QFETCH(qreal, radius);
        QFETCH(QSize, expected);
        QFETCH(QRgb, centre);
        QFETCH(bool, cornersCut);

        const QImage out = rounded_image::decodeCoverRounded(
            QByteArray::fromStdString(png(bands(source.width(), source.height()))), box, radius);
        QCOMPARE(out.size(), expected);
        QCOMPARE(out.pixel(out.width() / 2, out.height() / 2), centre);
        const int w = out.width() - 1;
        const int h = out.height() - 1;
        for (const QPoint corner : { QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h) })
            QCOMPARE(qAlpha(out.pixel(corner)), cornersCut ? 0 : 255);
        // The middle of each edge stays (a circle's only just touches it).
        QVERIFY(qAlpha(out.pixel(out.width() / 2, 0)) > 200);
        QVERIFY(qAlpha(out.pixel(0, out.height() / 2)) > 200);
    }

    void notAPictureIsNull()
    {
        QVERIFY(rounded_image::decodeCoverRounded("<html>404</html>", QSize(10, 10), 2).isNull());
        QVERIFY(rounded_image::decodeCoverRounded({}, QSize(10, 10), 2).isNull());
    }

    // Through the provider and the image cache's network manager: a picture,
    // a missing one and one cancelled while the server is still answering.
    void loadsThroughTheCache()
    {
        NetworkTestServer server;
        server.on("/poster.png", [](const RecordedRequest &) {
            return TestResponse { 200, png(bands(300, 400)), "image/png", 0 };
        });
        server.on("/slow.png", [](const RecordedRequest &) {
            return TestResponse { 200, png(bands(30, 40)), "image/png", 3000 };
        });
        QTemporaryDir cacheDir;
        ImageCacheFactory cache(cacheDir.path());
        QQmlEngine engine;
        engine.setNetworkAccessManagerFactory(&cache);
        RoundedImageProvider provider(&engine);
        const QString base = server.baseUrl();

        const Loaded poster
            = load(provider, rounded_image::buildId(QUrl(base + "poster.png"), 12, 150), { 300, 400 });
        QCOMPARE(poster.finishedCount, 1);
        QCOMPARE(poster.error, QString());
        QCOMPARE(poster.image.size(), QSize(300, 400));
        QCOMPARE(qAlpha(poster.image.pixel(0, 0)), 0);
        QCOMPARE(poster.image.pixel(150, 200), qRgb(0, 255, 0));
        // The radius follows the box: 12 of 150 is 24 of 300, so a pixel
        // 6 in from the corner is still outside the curve.
        QCOMPARE(qAlpha(poster.image.pixel(6, 2)), 0);

        const Loaded missing
            = load(provider, rounded_image::buildId(QUrl(base + "none.png"), 12, 150), { 300, 400 });
        QCOMPARE(missing.finishedCount, 1);
        QVERIFY(!missing.error.isEmpty());
        QVERIFY(missing.image.isNull());

        const Loaded cancelled
            = load(provider, rounded_image::buildId(QUrl(base + "slow.png"), 4, 30), { 30, 40 },
                /*cancelAfterMs=*/100);
        QCOMPARE(cancelled.finishedCount, 1);
        QVERIFY(!cancelled.error.isEmpty());

        const Loaded bad = load(provider, QStringLiteral("12/100/ftp%3A%2F%2Fh%2Fa.png"), { 10, 10 });
        QCOMPARE(bad.finishedCount, 1);
        QVERIFY(!bad.error.isEmpty());
    }

    // The app's way in: an Image given `RoundedImages.source(...)` gets the
    // rounded picture, the provider installed on first use.
    void imageInQmlGetsRoundedPicture()
    {
        NetworkTestServer server;
        server.on("/upload/poster.png", [](const RecordedRequest &) {
            return TestResponse { 200, png(bands(300, 400)), "image/png", 0 };
        });
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(QByteArrayLiteral("import QtQuick\nimport Orlavo.Core\n"
                                            "Image { property string url; width: 150; height: 200;"
                                            " sourceSize: Qt.size(150, 200);"
                                            " source: RoundedImages.source(url, 12, width) }"),
            QUrl());
        std::unique_ptr<QObject> image(component.createWithInitialProperties(
            { { QStringLiteral("url"), server.baseUrl() + QStringLiteral("upload/poster.png") } }));
        QVERIFY2(image, qPrintable(component.errorString()));
        QVERIFY(image->property("source").toUrl().scheme() == QLatin1String("image"));
        QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), int(QQuickImage_Ready), 10000);
        QCOMPARE(image->property("sourceSize").toSize(), QSize(150, 200));

        // Nothing to show: no address, no request.
        image->setProperty("url", QString());
        QCOMPARE(image->property("source").toUrl(), QUrl());
        QCOMPARE(server.count("/upload/poster.png"), 1);
    }

private:
    static constexpr int QQuickImage_Ready = 1;

    static Loaded load(RoundedImageProvider &provider, const QString &id, QSize size, int cancelAfterMs = -1)
    {
        Loaded result;
        std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id, size));
        QObject::connect(response.get(), &QQuickImageResponse::finished, [&] { ++result.finishedCount; });
        if (cancelAfterMs >= 0) {
            QTest::qWait(cancelAfterMs);
            response->cancel();
        }
        // A response that never finishes shows as a count of 0.
        [[maybe_unused]] const bool answered
            = QTest::qWaitFor([&] { return result.finishedCount > 0; }, 10000);
        QTest::qWait(50); // a second finished() would land here
        result.error = response->errorString();
        if (result.error.isEmpty()) {
            std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
            result.image = factory ? factory->image() : QImage();
        }
        return result;
    }
};

QTEST_MAIN(TestRoundedImage)
#include "test_rounded_image.moc"
