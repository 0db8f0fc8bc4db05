// The seasons section and the movie file sheet, loaded from the app's own QML
// files and tapped like a viewer would. With ORLAVO_SHOTS_DIR set, pictures
// of both are saved there.
#include "config/app_colors.h"
#include "config/app_styles.h"
#include "qt_quick_leak_suppressions.h"
#include "seasons_fakes.h"

#include <QDir>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextLayout>
#include <QtTest>

extern void qml_register_types_Orlavo_Core();
extern void qml_register_types_Orlavo();

using seasonsfakes::fixture;
using seasonsfakes::Harness;

namespace {
const QString kSourceRoot = QString::fromUtf8(kTestDataDir) + QStringLiteral("/../..");

void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
{
    if (!item)
        return;
    if (item->objectName() == name)
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, name, out);
}

// Visible items of that name, in the order they stand on screen (top to bottom, right to left).
QList<QQuickItem *> items(QQuickWindow *window, const QString &name)
{
    QList<QQuickItem *> found;
    collect(window->contentItem(), name, found);
    found.removeIf([](QQuickItem *item) { return !item->isVisible(); });
    std::stable_sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
        const QPointF pa = a->mapToScene({}), pb = b->mapToScene({});
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() > pb.x();
    });
    return found;
}

void tap(QQuickWindow *window, QQuickItem *item)
{
    QVERIFY(item);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseMove(window, centre.toPoint());
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

void shoot(QQuickWindow *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("ORLAVO_SHOTS_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QVERIFY(window->grabWindow().save(dir + QLatin1Char('/') + name));
}
} // namespace

class TestSeasonsViews : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qml_register_types_Orlavo_Core();
        qml_register_types_Orlavo();
        AppStyles::loadFontFaces(kSourceRoot + QStringLiteral("/assets/fonts"));
        // The harness stands beside the app's views in their module, so that
        // it sees them as types.
        QFile harness(QString::fromUtf8(kTestDataDir) + QStringLiteral("/seasons/SeasonsHarness.qml"));
        QVERIFY(harness.open(QIODevice::ReadOnly));
        m_harnessQml = harness.readAll();
    }

    void init()
    {
        uifakes::clearSnackBars();
        m_harness = std::make_unique<Harness>();
        m_harness->picker->setAccessToken(QStringLiteral("token"));
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->setInitialProperties(
            { { QStringLiteral("picker"), QVariant::fromValue(m_harness->picker.get()) } });
        m_engine->loadData(m_harnessQml, QUrl(QStringLiteral("qrc:/qt/qml/Orlavo/SeasonsHarness.qml")));
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanup()
    {
        QTest::qWait(100); // the player stand-in closes: nothing is left waiting
        m_engine.reset();
        m_harness.reset();
    }

    void chipsEpisodesAndFilesAnswerTaps()
    {
        m_harness->picker->setContent(fixture(QStringLiteral("series.json")));
        QTRY_COMPARE(items(m_window, QStringLiteral("seasonChip")).size(), 4);
        QList<QQuickItem *> chips(4);
        for (QQuickItem *chip : items(m_window, QStringLiteral("seasonChip")))
            chips[chip->property("index").toInt()] = chip;
        // In reading order, once laid out: the first season stands at the right.
        QTRY_VERIFY(chips.at(0)->mapToScene({}).x() > chips.at(1)->mapToScene({}).x());
        QCOMPARE(chips.at(0)->property("color").value<QColor>(), AppColors::color(AppColors::white));

        tap(m_window, chips.at(1));
        QCOMPARE(m_harness->picker->selectedSeason(), 2);
        // The chips change colour over 200 ms.
        QTRY_COMPARE(chips.at(1)->property("color").value<QColor>(), AppColors::color(AppColors::white));
        QTRY_COMPARE(chips.at(0)->property("color").value<QColor>(), AppColors::color(AppColors::greyCard28));
        QTRY_COMPARE(items(m_window, QStringLiteral("episodeCard")).size(), 3);
        QVERIFY(items(m_window, QStringLiteral("playFile")).isEmpty());

        tap(m_window, items(m_window, QStringLiteral("episodeHeader")).at(2));
        QVERIFY(m_harness->picker->episodes()->rows().at(2).isExpanded);
        QTRY_COMPARE(items(m_window, QStringLiteral("playFile")).size(), 2);
        QQuickItem *files = items(m_window, QStringLiteral("episodeFiles")).at(0);
        QTRY_COMPARE(files->opacity(), 1.0);
        QTest::qWait(400); // let the height settle before the picture
        shoot(m_window, QStringLiteral("seasons-section.png"));

        tap(m_window, items(m_window, QStringLiteral("playFile")).at(1));
        QTRY_COMPARE(m_harness->opened.size(), 1);
        QCOMPARE(m_harness->opened.at(0).arguments.toList().at(1).value<DownloadList>().downloadUrl,
            std::optional<QString>("http://127.0.0.1:9/s2e3-720.mkv"));

        tap(m_window, items(m_window, QStringLiteral("downloadFile")).at(0));
        QTRY_COMPARE(m_harness->storage->box()->keys(), QStringList({ "2301" }));
        QCOMPARE(SnackBarQueue::instance().text(), QStringLiteral("به لیست دانلود ها اضافه شد."));

        // Closing it again fades the rows out.
        tap(m_window, items(m_window, QStringLiteral("episodeHeader")).at(2));
        QTRY_VERIFY(items(m_window, QStringLiteral("playFile")).isEmpty());
    }

    void sheetPlaysAddsAndCloses()
    {
        m_harness->picker->setContent(fixture(QStringLiteral("movie.json")));
        QObject *sheet = m_window->property("sheet").value<QObject *>();
        QVERIFY(sheet);
        QMetaObject::invokeMethod(sheet, "open");
        QTRY_COMPARE(items(m_window, QStringLiteral("addMovie")).size(), 4);
        QTRY_VERIFY(sheet->property("opened").toBool()); // the panel has slid up

        tap(m_window, items(m_window, QStringLiteral("addMovie")).at(1));
        QTRY_VERIFY(items(m_window, QStringLiteral("sheetMessageBar")).size() == 1);
        QQuickItem *bar = items(m_window, QStringLiteral("sheetMessageBar")).at(0);
        QCOMPARE(bar->property("color").value<QColor>(), AppColors::color(AppColors::blueC8));
        QCOMPARE(m_harness->storage->box()->keys(), QStringList({ "813" }));
        QTest::qWait(250);
        shoot(m_window, QStringLiteral("movie-file-sheet.png"));

        // A tap on the bar does nothing; a second add says it is listed.
        tap(m_window, bar);
        QVERIFY(sheet->property("opened").toBool());
        tap(m_window, items(m_window, QStringLiteral("addMovie")).at(1));
        QTRY_COMPARE(bar->property("color").value<QColor>(), AppColors::color(AppColors::orange1C));
        QCOMPARE(m_harness->storage->box()->size(), 1);
        // The bar goes after its three seconds; the sheet stays.
        QTest::qWait(2500);
        QVERIFY(bar->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 1500);
        QVERIFY(sheet->property("opened").toBool());

        // A tap above the panel closes the sheet.
        QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(m_window->width() / 2, 20));
        QTRY_VERIFY(!sheet->property("visible").toBool());

        // So does Escape.
        QMetaObject::invokeMethod(sheet, "open");
        QTRY_VERIFY(sheet->property("opened").toBool());
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!sheet->property("visible").toBool());

        // Playing closes it and opens the entry.
        QMetaObject::invokeMethod(sheet, "open");
        QTRY_VERIFY(sheet->property("opened").toBool());
        tap(m_window, items(m_window, QStringLiteral("playMovie")).at(2));
        QTRY_VERIFY(!sheet->property("visible").toBool());
        QTRY_COMPARE(m_harness->opened.size(), 1);
        QCOMPARE(m_harness->opened.at(0).arguments.toList().at(1).value<DownloadList>().id,
            std::optional<QString>("814"));
    }

    // A row that starts with a Latin title still reads right to left, each
    // value whole; the message bar sits below the rows, covers none and moves
    // none, so a quick second tap lands on the same button.
    void sheetRowsReadRightToLeftAndTheBarCoversNoControl()
    {
        m_harness->picker->setContent(fixture(QStringLiteral("movie.json")));
        QObject *sheet = m_window->property("sheet").value<QObject *>();
        QMetaObject::invokeMethod(sheet, "open");
        QTRY_COMPARE(items(m_window, QStringLiteral("movieFileLabel")).size(), 4);
        QTRY_VERIFY(sheet->property("opened").toBool()); // the panel has slid up

        // "1080p - PSA - 2.1 GB - دوبله شده", laid out as the label lays it out.
        QQuickItem *label = items(m_window, QStringLiteral("movieFileLabel")).at(0);
        const QString text = label->property("text").toString();
        QTextLayout layout(text, label->property("font").value<QFont>());
        layout.beginLayout();
        layout.createLine().setLineWidth(100000);
        layout.endLayout();
        const auto span = [&](const QString &piece) {
            const qsizetype at = text.indexOf(piece);
            QRectF box;
            for (const QGlyphRun &run : layout.glyphRuns(int(at), int(piece.size())))
                box |= run.boundingRect();
            return box;
        };
        const QRectF title = span(QStringLiteral("1080p")), encoder = span(QStringLiteral("PSA")),
                     size = span(QStringLiteral("2.1 GB")), dubbed = span(QStringLiteral("دوبله شده"));
        for (const QRectF &box : { title, encoder, size, dubbed })
            QVERIFY(box.isValid());
        // From the right: title, encoder, size, then the Persian mark.
        QVERIFY2(title.left() > encoder.right(), "the title is not the first piece from the right");
        QVERIFY(encoder.left() > size.right());
        QVERIFY(size.left() > dubbed.right());
        // The Latin title itself stays left to right: "1" before "p".
        QVERIFY(span(QStringLiteral("1")).left() < span(QStringLiteral("p")).left());

        const auto sceneRect = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        QList<QRectF> placesBefore;
        for (QQuickItem *item : items(m_window, QStringLiteral("addMovie")))
            placesBefore << sceneRect(item);

        // A message: the bar stands in the room below the rows; nothing moves.
        QQuickItem *add = items(m_window, QStringLiteral("addMovie")).at(2); // the lowest file with an id
        const QPoint onAdd = sceneRect(add).center().toPoint();
        QTest::mouseClick(m_window, Qt::LeftButton, {}, onAdd);
        QTRY_COMPARE(items(m_window, QStringLiteral("sheetMessageBar")).size(), 1);
        QQuickItem *bar = items(m_window, QStringLiteral("sheetMessageBar")).at(0);
        QTRY_COMPARE(sceneRect(bar).bottom(), qreal(m_window->height())); // the bar has slid in
        // A second tap at the same place is on the same button.
        QTest::mouseClick(m_window, Qt::LeftButton, {}, onAdd);
        QTRY_COMPARE(bar->property("color").value<QColor>(), AppColors::color(AppColors::orange1C));
        QVERIFY(sheet->property("opened").toBool());
        QCOMPARE(m_harness->storage->box()->size(), 1);
        QList<QRectF> placesAfter;
        for (QQuickItem *item : items(m_window, QStringLiteral("addMovie")))
            placesAfter << sceneRect(item);
        QCOMPARE(placesAfter, placesBefore);
        const QRectF barRect = sceneRect(bar);
        QCOMPARE(barRect.bottom(), qreal(m_window->height()));
        for (const char *name : { "playMovie", "addMovie", "movieFileLabel" }) {
            const QList<QQuickItem *> found = items(m_window, QString::fromLatin1(name));
            QCOMPARE(found.size(), 4);
            for (QQuickItem *item : found)
                QVERIFY2(!sceneRect(item).intersects(barRect), name);
        }
        shoot(m_window, QStringLiteral("movie-file-sheet-message.png"));
    }

private:
    QByteArray m_harnessQml;
    std::unique_ptr<Harness> m_harness;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};

QTEST_MAIN(TestSeasonsViews)
#include "test_seasons_views.moc"
