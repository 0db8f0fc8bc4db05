// "image://tinted/<rrggbb>/<asset>": the app's one-colour pictures. Every
// painted pixel takes the asked colour, the picture the asked size (in its
// own shape), and an id that names nothing of ours (or reaches outside the
// resources) gives an empty picture, not a file.
#include "tinted_image_provider.h"

#include <QGuiApplication>
#include <QImage>
#include <QtTest>

namespace {
struct Painted {
    int pixels = 0; // with any coverage
    int offColour = 0; // whose colour is not the tint
    int solid = 0; // fully covered
};

Painted paintedIn(const QImage &image, QColor tint)
{
    Painted p;
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < premultiplied.height(); ++y)
        for (int x = 0; x < premultiplied.width(); ++x) {
            const QRgb c = premultiplied.pixel(x, y);
            const int a = qAlpha(c);
            if (a == 0)
                continue;
            ++p.pixels;
            p.solid += a == 255;
            // An edge pixel is the tint at that coverage, give or take rounding.
            const auto off = [a](int got, int full) { return qAbs(got - full * a / 255) > 2; };
            if (off(qRed(c), tint.red()) || off(qGreen(c), tint.green()) || off(qBlue(c), tint.blue()))
                ++p.offColour;
        }
    return p;
}
} // namespace

class TestTintedImageProvider : public QObject {
    Q_OBJECT
private slots:
    void drawsAssetsInOneColourAtTheAskedSize_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QSize>("expected");
        // search.svg is 24 x 24, logo-text-white.png is wider than tall.
        QTest::newRow("vector, natural size")
            << "e91e63/assets/image/svg/search.svg" << QSize() << QSize(24, 24);
        QTest::newRow("vector, drawn large")
            << "1f8fff/assets/image/svg/search.svg" << QSize(96, 96) << QSize(96, 96);
        QTest::newRow("vector, kept in shape")
            << "ffffff/assets/image/svg/search.svg" << QSize(64, 32) << QSize(32, 32);
        QTest::newRow("picture, scaled")
            << "20c060/assets/image/png/logo-text-white.png" << QSize(80, 80) << QSize();
    }
    void drawsAssetsInOneColourAtTheAskedSize()
    {
        QFETCH(QString, id);
        QFETCH(QSize, asked);
        QFETCH(QSize, expected);
        TintedImageProvider provider;
        QSize size;
        const QImage image = provider.requestImage(id, &size, asked);
        QVERIFY(!image.isNull());
        QCOMPARE(size, image.size());
        if (expected.isValid())
            QCOMPARE(image.size(), expected);
        else
            QVERIFY(image.width() == asked.width() || image.height() == asked.height());

        const QColor tint(QLatin1Char('#') + id.section(QLatin1Char('/'), 0, 0));
        const Painted painted = paintedIn(image, tint);
        QVERIFY(painted.pixels > image.width() * image.height() / 50);
        QCOMPARE(painted.offColour, 0);
        QVERIFY(painted.solid > 0);
    }

    void idsThatNameNothingOfOursGiveNothing_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("no such asset") << "ffffff/assets/image/svg/none.svg";
        QTest::newRow("up and out") << "ffffff/assets/../../etc/passwd";
        QTest::newRow("absolute") << "ffffff//etc/passwd";
        QTest::newRow("no colour") << "assets/image/svg/search.svg";
        QTest::newRow("not a colour") << "zzzzzz/assets/image/svg/search.svg";
    }
    void idsThatNameNothingOfOursGiveNothing()
    {
        QFETCH(QString, id);
        TintedImageProvider provider;
        QSize size;
        const QImage image = provider.requestImage(id, &size, QSize(16, 16));
        QCOMPARE(paintedIn(image, Qt::white).pixels, 0);
    }
};

QTEST_MAIN(TestTintedImageProvider)
#include "test_tinted_image_provider.moc"
