#include "config/app_colors.h"
#include "config/app_styles.h"
#include "test_paths.h"

#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {
QString fontsDir()
{
    return QDir::cleanPath(QString::fromUtf8(kTestDataDir) + QStringLiteral("/../../assets/fonts"));
}
} // namespace

class TestKitTheme : public QObject {
    Q_OBJECT
private slots:
    // Views look colours up by name: a repeated name would hide a colour.
    void paletteNamesAreUniqueAndOpaque()
    {
        QSet<QString> names;
        for (const auto &c : AppColors::all) {
            const QString name = QString::fromUtf8(c.name.data(), qsizetype(c.name.size()));
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
            QCOMPARE(qAlpha(c.value), 255);
        }
        QCOMPARE(AppColors::color(AppColors::greyCard1D), QColor(0x1A, 0x1B, 0x1D));
    }

    // Each style's name says its face and size; only medium60Style is 70.
    void styleNamesMatchFaceAndSize()
    {
        static const QRegularExpression re(QStringLiteral("^(regular|medium|bold)(\\d+)Style$"));
        QSet<QString> names;
        for (const auto &s : AppStyles::all) {
            const QString name = QString::fromUtf8(s.name.data(), qsizetype(s.name.size()));
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
            const QRegularExpressionMatch m = re.match(name);
            QVERIFY2(m.hasMatch(), qPrintable(name));
            QCOMPARE(AppStyles::faceName(s.style.face), m.captured(1));
            const int named = m.captured(2).toInt();
            QCOMPARE(s.style.size, named == 60 ? 70 : named);
            QCOMPARE(s.style.color, AppColors::white);
        }
        QCOMPARE(AppStyles::medium60Style.size, 70);
    }

    void fontsLoadAndCoverPersian()
    {
        QString error;
        QVERIFY2(AppStyles::loadFontFaces(fontsDir(), &error), qPrintable(error));
        QCOMPARE(AppStyles::loadedFamily(), QStringLiteral("Vazirmatn"));
        QVERIFY2(
            AppStyles::loadFontFaces(fontsDir(), &error), qPrintable(error)); // a second load is harmless

        const QFont bold = AppStyles::font(AppStyles::bold14Style);
        QCOMPARE(bold.pixelSize(), 14);
        QCOMPARE(bold.weight(), QFont::Bold);
        QCOMPARE(QFontInfo(bold).family(), QStringLiteral("Vazirmatn"));
        QCOMPARE(QFontInfo(AppStyles::font(AppStyles::medium16Style)).weight(), int(QFont::Medium));

        const QFontMetrics metrics(AppStyles::font(AppStyles::regular16Style));
        for (QChar c : QStringLiteral("۰۹یکپچژگ"))
            QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
    }

    void missingFontsAreReported()
    {
        QString error;
        QVERIFY(!AppStyles::loadFontFaces(QStringLiteral("/nonexistent-fonts"), &error));
        QVERIFY2(error.contains(QStringLiteral("Vazirmatn-Medium.ttf")), qPrintable(error));
        // A failed attempt keeps the faces loaded before it.
        QCOMPARE(AppStyles::loadedFamily(), QStringLiteral("Vazirmatn"));
    }
};

QTEST_MAIN(TestKitTheme)
#include "test_kit_theme.moc"
