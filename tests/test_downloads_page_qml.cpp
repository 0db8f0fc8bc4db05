// The desktop downloads page itself (DesktopDownloadsPage.qml) over a list
// with a damaged record: the notice is drawn once in the run, a tap closes
// it, and the page loads without a QML warning.
#include "config/app_styles.h"
#include "config/di.h"
#include "core/local_storage/app_data.h"
#include "core/local_storage/record_box.h"
#include "features/main/data/data_source/local/downloads_box_adapter.h"
#include "features/main/data/data_source/local/video_storage.h"
#include "qml_probe.h"
#include "qt_quick_leak_suppressions.h"
#include "test_paths.h"
#include "ui_qml_loader.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

using qmlprobe::byName;

// How many pixels inside `item` are near white (the notice's text colour).
int lightPixelsIn(QQuickWindow *window, QQuickItem *item)
{
    // Reads the rendered picture and not item properties, so text that is hidden, covered or
    // transparent doesn't count.
    const QImage shot = window->grabWindow();
    // The item's rectangle is moved to scene coordinates and clipped to the picture, which keeps
    // pixelColor within its bounds.
    const QRect area
        = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect() & shot.rect();
    int light = 0;
    // QRect's bottom and right are inclusive, hence "<=". An empty area runs no pass and gives 0.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
                ++light;
        }
    }
    return light;
}
} // namespace

class TestDownloadsPageQml : public QObject {
    Q_OBJECT
    qmlprobe::QmlWarnings m_warnings;
    // The text the page must show, worked out in initTestCase from the file's own numbers before
    // the damage is done.
    QString m_notice;
private Q_SLOTS:
    void initTestCase()
    {
        AppStyles::loadFontFaces(QStringLiteral(":/assets/fonts"));
        // Keeps the test's stored data in a temporary directory, away from the user's.
        AppData::useFileStoreIn(m_tokens.path());
        {
            // The inner scope ends the box and the store before the file is changed by hand below.
            RecordBoxStore store(m_home.path());
            store.registerAdapter<DownloadsModel>(std::make_shared<DownloadsModelAdapter>());
            auto box = store.openBox<DownloadsModel>(QString::fromLatin1(VideoStorage::kBoxName));
            for (const char *id : { "1", "2", "3" }) {
                DownloadsModel r;
                r.id = QString::fromLatin1(id);
                r.title = QStringLiteral("فیلم %1").arg(QLatin1String(id));
                r.fileSize = QStringLiteral("1.2 GB");
                box->put(r.id, r);
            }
        }
        // Four bytes of the second record flipped.
        QFile file(m_home.filePath(QStringLiteral("video-storage.box")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // The first record starts at offset 0 with a little-endian number that leads to the second
        // record, so the file is walked without fixed offsets.
        const qsizetype second = qFromLittleEndian<quint32>(bytes.constData());
        m_notice = VideoStorage::damageNoticeText(2, qFromLittleEndian<quint32>(bytes.constData() + second));
        // Inverting all bits is certain to change each byte. Bytes 12 to 15 lie beyond the number
        // at the record's start, so that stays readable.
        for (int i = 12; i < 16; ++i)
            bytes[second + i] = char(~bytes[second + i]);
        // readAll left the position at the end; without the seek the write would append a second
        // copy.
        QVERIFY(file.seek(0));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();

        locator().clear();
        auto storage = std::make_shared<VideoStorage>(m_home.path());
        // The spy is attached before the event loop runs again, so the signal that the wait below
        // needs isn't missed.
        QSignalSpy opened(storage.get(), &VideoStorage::opened);
        locator().registerSingleton<VideoStorage>(storage);
        QVERIFY(opened.wait(5000));
    }

    void noticeIsDrawnOnceAndClosesOnTap()
    {
        {
            // The scope destroys the first page and its window before the page is opened again.
            UiQmlLoader loader;
            QQuickItem *page = loader.load(QStringLiteral("DesktopDownloadsPage.qml"), {}, QSize(900, 600));
            QVERIFY2(page, qPrintable(loader.errorString()));
            QVERIFY(QTest::qWaitForWindowExposed(loader.window()));
            QQuickItem *notice = byName(page, QStringLiteral("downloadsDamageNotice"));
            QVERIFY(notice);
            QTRY_VERIFY(notice->isVisible());
            QCOMPARE(notice->property("visible").toBool(), true);
            // Items without a "text" property yield an empty string, so any kind of child can be
            // asked.
            bool textFound = false;
            for (QQuickItem *child : notice->childItems())
                textFound = textFound || child->property("text").toString() == m_notice;
            QVERIFY(textFound);
            QVERIFY(notice->height() > 0);
            QVERIFY(notice->mapRectToScene(QRectF(0, 0, notice->width(), notice->height()))
                        .intersects(QRectF(QPointF(0, 0), loader.window()->size())));
            // Being visible doesn't prove that anything was painted, so near-white pixels are
            // counted, with retries until a frame shows them.
            QTRY_VERIFY2(lightPixelsIn(loader.window(), notice) > 50, "the notice's text is on screen");

            const QPointF centre = notice->mapToScene(QPointF(notice->width() / 2, notice->height() / 2));
            QTest::mouseClick(loader.window(), Qt::LeftButton, {}, centre.toPoint());
            QTRY_VERIFY(!notice->isVisible());
        }
        // The page opened again in the same run: the list, and no notice.
        UiQmlLoader loader;
        QQuickItem *page = loader.load(QStringLiteral("DesktopDownloadsPage.qml"), {}, QSize(900, 600));
        QVERIFY2(page, qPrintable(loader.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(loader.window()));
        QQuickItem *notice = byName(page, QStringLiteral("downloadsDamageNotice"));
        QVERIFY(notice);
        // Gives a notice that comes late time to appear; an immediate check could pass too early.
        QTest::qWait(200);
        QVERIFY(!notice->isVisible());
        // Comes last so that warnings from both page loads are covered.
        QVERIFY2(qmlprobe::QmlWarnings::isEmpty(), qPrintable(qmlprobe::QmlWarnings::text()));
    }

    void cleanupTestCase()
    {
        // Lets queued events run while the storage is still registered.
        QTest::qWait(50);
        // Releases the locator's hold on the storage before the temporary directories are removed
        // along with this object.
        locator().clear();
    }

private:
    QTemporaryDir m_home;
    QTemporaryDir m_tokens;
};

// The page needs a real window, so this test runs with a GUI application.
QTEST_MAIN(TestDownloadsPageQml)
#include "test_downloads_page_qml.moc"
