// The desktop downloads page drawing what the queue is doing: a running row
// with its rate and time left, a row waiting for the allowed hours, one
// waiting for its next attempt after a cut, and the disk-space notice (where
// a tmpfs can be mounted). The queue saved by a "last run" starts by itself
// when the page opens. With ORLAVO_SHOT_DIR set, each state is saved as PNG.
#include "config/app_providers.h"
#include "config/app_styles.h"
#include "config/di.h"
#include "config/settings.h"
#include "core/local_storage/app_data.h"
#include "downloads_test_server.h"
#include "features/main/data/data_source/local/video_storage.h"
#include "qml_probe.h"
#include "qt_quick_leak_suppressions.h"
#include "ui_qml_loader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

namespace {
void collect(QQuickItem *root, const QString &name, QList<QQuickItem *> &out)
{
    if (!root)
        return;
    if (root->objectName() == name)
        out << root;
    for (QQuickItem *child : root->childItems())
        collect(child, name, out);
}

// The note drawn whose text starts with `start`, visible and inside the window.
QQuickItem *drawnNote(QQuickWindow *window, QQuickItem *page, const QString &start)
{
    QList<QQuickItem *> notes;
    collect(page, QStringLiteral("downloadNote"), notes);
    for (QQuickItem *note : notes) {
        if (!note->isVisible() || !note->property("text").toString().startsWith(start))
            continue;
        const QRectF area = note->mapRectToScene(QRectF(0, 0, note->width(), note->height()));
        if (note->width() > 0 && QRectF(QPointF(0, 0), window->size()).contains(area))
            return note;
    }
    return nullptr;
}

void shoot(QQuickWindow *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("ORLAVO_SHOT_DIR");
    if (!dir.isEmpty())
        window->grabWindow().save(QDir(dir).filePath(name));
}
} // namespace

class TestDownloadsRowsQml : public QObject {
    Q_OBJECT
    qmlprobe::QmlWarnings m_warnings;
    QTemporaryDir m_home, m_tokens, m_downloads;
    DownloadsTestServer m_server;

private Q_SLOTS:
    void initTestCase()
    {
        AppStyles::loadFontFaces(QStringLiteral(":/assets/fonts"));
        AppData::useFileStoreIn(m_tokens.path());
        m_server.setChunkSize(qint64(16) * 1024);
        m_server.setChunkDelayMs(40);
        AppSettings settings = AppSettings::current();
        settings.downloadFolder = m_downloads.path();
        AppSettings::setCurrent(settings);

        locator().clear();
        auto storage = std::make_shared<VideoStorage>(m_home.path());
        QSignalSpy opened(storage.get(), &VideoStorage::opened);
        locator().registerSingleton<VideoStorage>(storage);
        QVERIFY(opened.wait(5000));
        const struct {
            const char *id;
            const char *title;
            const char *episode;
            qint64 size;
        } records[]
            = { { "1", "فیلم شب", nullptr, 40'000'000 }, { "2", "سریال بلند", "فصل ۱ - قسمت ۲", 3'000'000 } };
        for (const auto &r : records) {
            DownloadsModel record;
            record.id = QString::fromLatin1(r.id);
            record.title = QString::fromUtf8(r.title);
            if (r.episode)
                record.episodeTitle = QString::fromUtf8(r.episode);
            record.fileSize = QStringLiteral("1.2 GB");
            record.downloadUrl = m_server.fileUrl(QStringLiteral("%1.mp4").arg(QLatin1String(r.id)), r.size);
            storage->box()->put(record.id, record);
        }
        // What the last run left in the queue.
        SavedQueueEntry saved;
        saved.id = QStringLiteral("1");
        saved.downloadUrl = m_server.fileUrl(QStringLiteral("1.mp4"), 40'000'000);
        QVERIFY(DownloadQueueFile::save(DownloadQueueFile::pathIn(m_home.path()), { saved }));
    }

    void rowsSayWhatTheQueueIsDoing()
    {
        UiQmlLoader loader;
        QQuickItem *page = loader.load(QStringLiteral("DesktopDownloadsPage.qml"), {}, QSize(900, 420));
        QVERIFY2(page, qPrintable(loader.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(loader.window()));
        QQuickWindow *window = loader.window();
        DownloadManagerProvider *provider = AppProviders::instance().downloadManagerProvider();

        // Resumed without a tap; the rate and time left appear beside the percentage.
        const auto runningText = [&] {
            QQuickItem *note = drawnNote(window, page, QString());
            return note ? note->property("text").toString() : QString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(runningText().contains(QStringLiteral("مانده")), 15000);
        const QString running = runningText();
        QVERIFY2(running.contains(QStringLiteral("کیلوبایت/ثانیه"))
                || running.contains(QStringLiteral("مگابایت/ثانیه")),
            qPrintable(running));
        QVERIFY2(!running.contains(QRegularExpression(QStringLiteral("[0-9]"))), qPrintable(running));
        shoot(window, QStringLiteral("downloads-running.png"));

        // The allowed hours end: the transfer pauses and the row says why.
        const int hour = QTime::currentTime().hour();
        provider->setDownloadWindow((hour + 1) % 24, (hour + 2) % 24);
        QTRY_VERIFY(drawnNote(window, page, QStringLiteral("در انتظار ساعت مجاز")));
        QTRY_VERIFY(!provider->isTransferring(QStringLiteral("1")));
        shoot(window, QStringLiteral("downloads-window.png"));

        // Back within the hours, the line drops shortly after: a wait for the next attempt.
        const qint64 kept = QFileInfo(m_downloads.filePath(QStringLiteral(".partial/1.mp4"))).size();
        m_server.cutNextBodyAt(kept + qint64(64) * 1024);
        provider->setDownloadWindow(-1, -1);
        QTRY_VERIFY_WITH_TIMEOUT(drawnNote(window, page, QStringLiteral("قطع شد، تلاش دوباره تا ")), 10000);
        shoot(window, QStringLiteral("downloads-retrying.png"));

        // A file larger than the disk: the notice with the sizes, in place of the size line.
        if (::geteuid() == 0) {
            QTemporaryDir small;
            if (QProcess::execute(QStringLiteral("mount"),
                    { QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                        QStringLiteral("size=1m"), QStringLiteral("tmpfs"), small.path() })
                == 0) {
                QVERIFY(provider->cancel(QStringLiteral("1")));
                provider->setDownloadFolder(small.path());
                QVERIFY(provider->enqueue(QStringLiteral("2")));
                QTRY_VERIFY_WITH_TIMEOUT(
                    drawnNote(window, page, QStringLiteral("فضای کافی روی دیسک نیست")), 10000);
                shoot(window, QStringLiteral("downloads-no-space.png"));
                provider->setDownloadFolder(m_downloads.path());
                QProcess::execute(QStringLiteral("umount"), { small.path() });
            }
        }
        QVERIFY2(qmlprobe::QmlWarnings::isEmpty(), qPrintable(qmlprobe::QmlWarnings::text()));
    }

    void cleanupTestCase()
    {
        QTest::qWait(50);
        locator().clear();
    }
};

QTEST_MAIN(TestDownloadsRowsQml)
#include "test_downloads_rows_qml.moc"
