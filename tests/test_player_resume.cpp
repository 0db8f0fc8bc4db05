// The player's memory file: where a file starts again, what is kept when the
// memory is full, and that a write survives a fresh read.
#include "core/player/resume_store.h"
#include "features/main/presentation/video_player/video_player_state.h"

#include <QTemporaryDir>
#include <QtTest>

class TestPlayerResume : public QObject {
    Q_OBJECT

private slots:
    void startAt_data()
    {
        QTest::addColumn<double>("saved");
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("expected");
        QTest::newRow("nothing worth resuming") << 30.0 << 600.0 << 0.0;
        QTest::newRow("just past 30 s") << 31.0 << 600.0 << 31.0;
        QTest::newRow("half-way") << 300.0 << 600.0 << 300.0;
        QTest::newRow("just under 95 %") << 569.0 << 600.0 << 569.0;
        QTest::newRow("past 95 %: watched") << 571.0 << 600.0 << 0.0;
        QTest::newRow("the end") << 600.0 << 600.0 << 0.0;
        QTest::newRow("a stream of unknown length") << 300.0 << 0.0 << 300.0;
    }
    void startAt()
    {
        QFETCH(double, saved);
        QFETCH(double, duration);
        QFETCH(double, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("memory.json"));
        ResumeStore(path).savePosition(QStringLiteral("k"), saved, duration);
        // Read back from the file, not from the writer's copy.
        QCOMPARE(ResumeStore::startAt(ResumeStore(path).position(QStringLiteral("k"))), expected);
    }

    // The oldest entries go first; one played again counts as new.
    void keepsTheLastThousand()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("memory.json"));
        {
            ResumeStore store(path);
            for (int i = 0; i < ResumeStore::kMaxEntries; ++i)
                store.savePosition(QStringLiteral("f%1").arg(i), 100, 600);
            store.savePosition(QStringLiteral("f0"), 120, 600);
            store.savePosition(QStringLiteral("new"), 90, 600);
            store.saveSubtitleChoice(QStringLiteral("title:t"), false);
        }
        ResumeStore store(path);
        QVERIFY(store.position(QStringLiteral("f0")));
        QVERIFY(store.position(QStringLiteral("f0")));
        QCOMPARE(store.position(QStringLiteral("f0"))->seconds, 120.0);
        QVERIFY(!store.position(QStringLiteral("f1")));
        QVERIFY(store.position(QStringLiteral("f2")));
        QVERIFY(store.position(QStringLiteral("new")));
        QCOMPARE(store.subtitleChoice(QStringLiteral("title:t")), std::optional<bool>(false));
        QVERIFY(!store.subtitleChoice(QStringLiteral("title:u")));
    }

    // What keys a place: the entry's id, the download record's id, else the
    // address without its query (signed links change it).
    void resumeKeys_data()
    {
        QTest::addColumn<QVariant>("arguments");
        QTest::addColumn<QString>("key");
        const QVariantMap record { { QStringLiteral("id"), QStringLiteral("42") } };
        QTest::newRow("listed file") << QVariant(QVariantList { false,
            QVariantMap { { QStringLiteral("id"), QStringLiteral("m9") },
                { QStringLiteral("downloadUrl"), QStringLiteral("http://h/a.mp4?sig=1") } } })
                                     << QStringLiteral("file:m9");
        QTest::newRow("local file of a record")
            << QVariant(QVariantList { true, QStringLiteral("/d/a.mp4"), record })
            << QStringLiteral("file:42");
        QTest::newRow("local file alone") << QVariant(QVariantList { true, QStringLiteral("/d/a.mp4") })
                                          << QStringLiteral("address:/d/a.mp4");
        QTest::newRow("episode address") << QVariant(QVariantList { false,
            QVariantMap {
                { QStringLiteral("downloadUrl"), QStringLiteral("http://h/e1.mkv?token=x&t=2") } } })
                                         << QStringLiteral("address:http://h/e1.mkv");
        QTest::newRow("nothing to play") << QVariant(QVariantList { false, QVariant() }) << QString();
    }
    void resumeKeys()
    {
        QFETCH(QVariant, arguments);
        QFETCH(QString, key);
        QCOMPARE(VideoPlayerState::resumeKeyFor(PlayerRoute::parse(arguments)), key);
    }
};

QTEST_MAIN(TestPlayerResume)
#include "test_player_resume.moc"
