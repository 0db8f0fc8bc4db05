// Every picture and font the program names must ship, be readable, and (for
// icons) be one colour so that views can tint it.
#include "config/app_styles.h"
#include "test_paths.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

namespace {
QString assetsRoot()
{
    return QDir::cleanPath(QString::fromUtf8(kTestDataDir) + QStringLiteral("/../.."));
}

const QStringList kPictures = {
    QStringLiteral("assets/image/png/action.png"),
    QStringLiteral("assets/image/png/comedy.png"),
    QStringLiteral("assets/image/png/desktop-login-bg.png"),
    QStringLiteral("assets/image/png/drama.png"),
    QStringLiteral("assets/image/png/imaginary.png"),
    QStringLiteral("assets/image/png/logo-text-white.png"),
    QStringLiteral("assets/image/png/logo-text.png"),
    QStringLiteral("assets/image/png/meta.png"),
    QStringLiteral("assets/image/png/metacritic.png"),
    QStringLiteral("assets/image/png/place.jpg"),
    QStringLiteral("assets/image/png/romantic.png"),
    QStringLiteral("assets/image/png/scary.png"),
};

// Drawn in their own colours, never tinted.
const QStringList kColouredSvgs = {
    QStringLiteral("assets/image/svg/imdb.svg"),
    QStringLiteral("assets/image/svg/logo.svg"),
};

const QStringList kIcons = {
    QStringLiteral("assets/image/svg/arrow-left.svg"),
    QStringLiteral("assets/image/svg/back.svg"),
    QStringLiteral("assets/image/svg/bottom-nav-downloads.svg"),
    QStringLiteral("assets/image/svg/bottom-nav-exit.svg"),
    QStringLiteral("assets/image/svg/bottom-nav-home.svg"),
    QStringLiteral("assets/image/svg/bottom-nav-profile.svg"),
    QStringLiteral("assets/image/svg/bottom-nav-search.svg"),
    QStringLiteral("assets/image/svg/bottom-nav-watching.svg"),
    QStringLiteral("assets/image/svg/clock.svg"),
    QStringLiteral("assets/image/svg/close-circle.svg"),
    QStringLiteral("assets/image/svg/country.svg"),
    QStringLiteral("assets/image/svg/downloads.svg"),
    QStringLiteral("assets/image/svg/favorite.svg"),
    QStringLiteral("assets/image/svg/film.svg"),
    QStringLiteral("assets/image/svg/filter.svg"),
    QStringLiteral("assets/image/svg/heart.svg"),
    QStringLiteral("assets/image/svg/logout.svg"),
    QStringLiteral("assets/image/svg/message-text.svg"),
    QStringLiteral("assets/image/svg/messages-2.svg"),
    QStringLiteral("assets/image/svg/music-note.svg"),
    QStringLiteral("assets/image/svg/notice.svg"),
    QStringLiteral("assets/image/svg/oscar.svg"),
    QStringLiteral("assets/image/svg/play.svg"),
    QStringLiteral("assets/image/svg/rate-empty.svg"),
    QStringLiteral("assets/image/svg/rate-yellow.svg"),
    QStringLiteral("assets/image/svg/search.svg"),
    QStringLiteral("assets/image/svg/settings.svg"),
    QStringLiteral("assets/image/svg/star.svg"),
    QStringLiteral("assets/image/svg/trash.svg"),
    QStringLiteral("assets/image/svg/tv.svg"),
    QStringLiteral("assets/image/svg/watchlist-line.svg"),
    QStringLiteral("assets/image/svg/watchlist.svg"),
};

QString full(const QString &relative)
{
    return assetsRoot() + QLatin1Char('/') + relative;
}

// Colours painted by an SVG: fill and stroke values other than none.
QSet<QString> paintedColours(const QString &file, QString *error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open");
        return {};
    }
    QXmlStreamReader xml(&f);
    QSet<QString> colours;
    bool sawRoot = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (!sawRoot) {
            sawRoot = true;
            if (xml.name() != QLatin1String("svg")
                || !xml.attributes().hasAttribute(QLatin1String("viewBox"))) {
                *error = QStringLiteral("root is not an <svg> with a viewBox");
                return {};
            }
        }
        for (const char *key : { "fill", "stroke", "stop-color" }) {
            const QString v = xml.attributes().value(QLatin1String(key)).toString().toUpper();
            if (!v.isEmpty() && v != QLatin1String("NONE"))
                colours.insert(v);
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    else if (!sawRoot)
        *error = QStringLiteral("empty document");
    return colours;
}
} // namespace

class TestKitAssets : public QObject {
    Q_OBJECT
private slots:
    void picturesDecode_data()
    {
        QTest::addColumn<QString>("path");
        for (const QString &p : kPictures)
            QTest::newRow(qPrintable(p)) << p;
    }
    void picturesDecode()
    {
        QFETCH(QString, path);
        QImageReader reader(full(path));
        // The extension is what views ask for; the content must match it.
        QCOMPARE(
            reader.format(), path.endsWith(QLatin1String(".jpg")) ? QByteArray("jpeg") : QByteArray("png"));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QVERIFY(image.width() >= 32 && image.height() >= 32);
    }

    void vectorsParse_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("tintable");
        for (const QString &p : kIcons)
            QTest::newRow(qPrintable(p)) << p << true;
        for (const QString &p : kColouredSvgs)
            QTest::newRow(qPrintable(p)) << p << false;
    }
    void vectorsParse()
    {
        QFETCH(QString, path);
        QFETCH(bool, tintable);
        QString error;
        const QSet<QString> colours = paintedColours(full(path), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!colours.isEmpty());
        if (tintable)
            QVERIFY2(colours.size() == 1, qPrintable(QStringList(colours.values()).join(QLatin1Char(' '))));
    }

    void fontFacesShip()
    {
        for (FontFace face : { FontFace::Regular, FontFace::Medium, FontFace::Bold }) {
            const QFileInfo info(full(QStringLiteral("assets/fonts/") + AppStyles::fontFileName(face)));
            QVERIFY2(info.isFile() && info.size() > 10000, qPrintable(info.filePath()));
        }
        QVERIFY(QFileInfo(full(QStringLiteral("assets/fonts/OFL.txt"))).isFile());
        QVERIFY(QFileInfo(full(QStringLiteral("assets/LICENSES.md"))).isFile());
    }
};

QTEST_GUILESS_MAIN(TestKitAssets)
#include "test_kit_assets.moc"
