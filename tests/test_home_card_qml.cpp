// A home card as the grid draws it (right to left), at the widths a small
// window gives it: the ratings stay inside the card, in the order of the
// row, and a value too long for the card is cut.
#include "config/app_styles.h"
#include "qml_probe.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QtTest>
#include <memory>

void qml_register_types_Orlavo_Core();
void qml_register_types_Orlavo();

namespace {

// The card inside a mirrored parent, as on the home page.
const QByteArray kHarness = R"(
import QtQuick
Item {
    id: host
    property real cardWidth
    property var orlavoRate
    property var metaScore
    property var imdbRate
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    DesktopMovieCard {
        objectName: "card"
        width: host.cardWidth
        height: host.cardWidth / 0.75
        name: "شهر زیبا"
        year: "1402"
        storyline: "داستان"
        poster: ""
        orlavoRate: host.orlavoRate
        metaScore: host.metaScore
        imdbRate: host.imdbRate
    }
}
)";

void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
{
    if (item->objectName() == name && item->isVisible())
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, name, out);
}
} // namespace

class TestHomeCardQml : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qml_register_types_Orlavo_Core();
        qml_register_types_Orlavo();
        QVERIFY(AppStyles::loadFontFaces(QStringLiteral(":/assets/fonts")));
    }

    void ratingsStayInsideTheCard_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<QVariant>("orlavoRate");
        QTest::addColumn<QVariant>("metaScore");
        QTest::addColumn<QVariant>("imdbRate");
        QTest::addColumn<int>("groups");
        const QVariant none;
        // 148: a card of the default offscreen window, which is also its
        // smallest; 120: narrower still.
        QTest::newRow("three groups, narrow card")
            << 120.0 << QVariant(8.4) << QVariant("N/A") << QVariant("7.9") << 3;
        QTest::newRow("three groups, default card")
            << 148.0 << QVariant(8.4) << QVariant("N/A") << QVariant("7.9") << 3;
        QTest::newRow("three groups, wide card")
            << 420.0 << QVariant(8.4) << QVariant("71") << QVariant("7.9") << 3;
        QTest::newRow("two groups") << 140.0 << none << QVariant("N/A") << QVariant("7.9") << 2;
        QTest::newRow("a value longer than the card")
            << 140.0 << QVariant("12345678901234567890123") << none << none << 1;
    }
    void ratingsStayInsideTheCard()
    {
        QFETCH(qreal, width);
        QFETCH(QVariant, orlavoRate);
        QFETCH(QVariant, metaScore);
        QFETCH(QVariant, imdbRate);
        QFETCH(int, groups);

        QQmlEngine engine;
        QQuickWindow window;
        QQmlComponent component(&engine);
        component.setData(kHarness, QUrl(QStringLiteral("qrc:/qt/qml/Orlavo/CardHarness.qml")));
        std::unique_ptr<QObject> object(component.createWithInitialProperties({
            { QStringLiteral("cardWidth"), width },
            { QStringLiteral("orlavoRate"), orlavoRate },
            { QStringLiteral("metaScore"), metaScore },
            { QStringLiteral("imdbRate"), imdbRate },
        }));
        auto *host = qobject_cast<QQuickItem *>(object.get());
        QVERIFY2(host, qPrintable(component.errorString()));
        // The card goes before the window, which draws once more without it.
        const auto retire = qScopeGuard([&] {
            object.reset();
            qmlprobe::renderOnceMore(&window);
        });
        window.resize(int(width) + 40, int(width / 0.75) + 40);
        host->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QQuickItem *card = host->findChild<QQuickItem *>(QStringLiteral("card"));
        QVERIFY(card);
        QList<QQuickItem *> icons;
        QList<QQuickItem *> values;
        collect(card, QStringLiteral("ratingIcon"), icons);
        collect(card, QStringLiteral("ratingValue"), values);
        QCOMPARE(icons.size(), groups);
        QCOMPARE(values.size(), groups);
        const QRectF inside(0, 0, card->width(), card->height());
        for (QQuickItem *item : icons + values) {
            const QRectF box = item->mapRectToItem(card, QRectF(0, 0, item->width(), item->height()));
            QVERIFY2(box.width() > 0, qPrintable(item->property("text").toString()));
            QVERIFY2(inside.contains(box),
                qPrintable(QStringLiteral("%1 at %2..%3 of a %4 card")
                               .arg(item->property("text").toString())
                               .arg(box.left())
                               .arg(box.right())
                               .arg(card->width())));
        }
        // A value that cannot fit is cut, not drawn past the edge.
        if (groups == 1)
            QVERIFY(values.first()->property("truncated").toBool());
        // The row reads from the right: each group starts left of the one
        // before it on its line, or on a lower line.
        for (qsizetype i = 1; i < icons.size(); ++i) {
            const QPointF before = icons.at(i - 1)->mapToItem(card, QPointF(0, 0));
            const QPointF after = icons.at(i)->mapToItem(card, QPointF(0, 0));
            QVERIFY(after.y() > before.y() || (after.y() == before.y() && after.x() < before.x()));
        }
    }
};

QTEST_MAIN(TestHomeCardQml)
#include "test_home_card_qml.moc"
