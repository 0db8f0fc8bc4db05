#include "config/settings.h"
#include "features/main/presentation/home/home_feed_model.h"
#include "features/main/presentation/home/home_page_state.h"
#include "test_paths.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {
QList<MovieContent> fixtureFeed()
{
    QFile file(QString::fromUtf8(kTestDataDir) + QStringLiteral("/ui/feed_page.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture");
    QList<MovieContent> titles;
    for (const Json &item : Json::parse(file.readAll().toStdString()))
        titles << MovieContent::fromJson(item);
    return titles;
}

// Stands in for the shared catalogue state.
class FakeMain : public QObject {
    Q_OBJECT
public:
    bool loading = false;
    bool failed = false;
    qint64 nowMs = 0;
    int pagesAsked = 0;
    int reloads = 0;
    QList<MovieContent> feed;
    QList<SlideshowModel> slides;
    QStringList opened;
    QVariantList openedArguments;

    HomePageState::Backend backend()
    {
        HomePageState::Backend b;
        b.notifier = this;
        b.isLoading = [this] { return loading; };
        b.failed = [this] { return failed; };
        b.clock = [this] { return nowMs; };
        b.feed = [this] { return feed; };
        b.slides = [this] { return slides; };
        b.callAllApi = [this] {
            ++reloads;
            feed.clear();
            loading = true; // the first page is on its way
            failed = false;
            emit changed();
        };
        b.getHomeData = [this] {
            ++pagesAsked;
            loading = true; // as the real state does when a page request starts
            failed = false;
            emit changed();
        };
        b.push = [this](const QString &path, const QVariant &arguments) {
            opened << path;
            openedArguments << arguments;
        };
        return b;
    }

    // The page in flight ends with `titles` more, or fails.
    void answer(int titles, bool fails = false)
    {
        const QList<MovieContent> all = fixtureFeed();
        for (int i = 0; i < titles; ++i)
            feed << all.at(i % all.size());
        loading = false;
        failed = fails;
        emit changed();
    }

signals:
    void changed();
};

// The page's scroll view: a 1000 px content in a 600 px view.
constexpr double kView = 600;
constexpr double kContent = 1000;
} // namespace

class TestUiHome : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        AppSettings settings;
        settings.mediaUrl = QStringLiteral("http://media.test/");
        AppSettings::setCurrent(settings);
    }

    void feedGrowsByTheNewTitlesOnly()
    {
        const QList<MovieContent> all = fixtureFeed();
        HomeFeedModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        model.setFeed(all.mid(0, 2));
        model.setFeed(all.mid(0, 2)); // an empty page: no insertion at all
        model.setFeed(all);
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(inserted.at(1).at(1).toInt(), 2);
        QCOMPARE(inserted.at(1).at(2).toInt(), 3);
        QCOMPARE(reset.size(), 0);

        // A new start (the feed was cleared and reloaded) replaces everything.
        model.setFeed(all.mid(2));
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model.rowCount(), 2);
        model.setFeed({});
        QCOMPARE(model.rowCount(), 0);
    }

    void cardsShowWhatTheTitleHas_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("poster");
        QTest::addColumn<QVariant>("orlavoRate");
        QTest::addColumn<QVariant>("metaScore");
        QTest::addColumn<QVariant>("imdbRate");
        QTest::newRow("all ratings") << 0 << "نخست"
                                     << "http://media.test/upload/p/1.jpg" << QVariant("8.5")
                                     << QVariant("71") << QVariant("7.9");
        QTest::newRow("no service rating")
            << 1 << "دوم"
            << "http://media.test/upload/p/2.jpg" << QVariant() << QVariant("N/A") << QVariant("6.0");
        QTest::newRow("nothing but an id") << 2 << ""
                                           << "" << QVariant() << QVariant() << QVariant();
        QTest::newRow("zero score reads N/A") << 3 << "چهارم"
                                              << "" << QVariant() << QVariant("N/A") << QVariant();
    }
    void cardsShowWhatTheTitleHas()
    {
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(QString, poster);
        QFETCH(QVariant, orlavoRate);
        QFETCH(QVariant, metaScore);
        QFETCH(QVariant, imdbRate);
        HomeFeedModel model;
        model.setFeed(fixtureFeed());
        const QModelIndex index = model.index(row);
        QCOMPARE(index.data(HomeFeedModel::NameRole).toString(), name);
        QCOMPARE(index.data(HomeFeedModel::PosterRole).toString(), poster);
        QCOMPARE(index.data(HomeFeedModel::OrlavoRateRole), orlavoRate);
        QCOMPARE(index.data(HomeFeedModel::MetaScoreRole), metaScore);
        QCOMPARE(index.data(HomeFeedModel::ImdbRateRole), imdbRate);
    }

    void pagingAsksOnceWithin300PixelsAndNeverWhileLoading_data()
    {
        QTest::addColumn<double>("remaining");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<int>("asked");
        QTest::newRow("299 left") << 299.0 << false << 1;
        QTest::newRow("300 left") << 300.0 << false << 0;
        QTest::newRow("at the very end") << 0.0 << false << 1;
        QTest::newRow("overscrolled") << -20.0 << false << 1;
        QTest::newRow("299 left while loading") << 299.0 << true << 0;
        QTest::newRow("far away") << 2000.0 << false << 0;
    }
    void pagingAsksOnceWithin300PixelsAndNeverWhileLoading()
    {
        QFETCH(double, remaining);
        QFETCH(bool, loading);
        QFETCH(int, asked);
        FakeMain main;
        main.loading = loading;
        HomePageState state(main.backend());
        const double contentY = kContent - kView - remaining;
        QVERIFY(!state.onScrolled(contentY + 5, kContent, kView)); // the first layout
        QCOMPARE(state.onScrolled(contentY, kContent, kView), asked == 1);
        // Further scroll events during that request start nothing.
        state.onScrolled(contentY - 1, kContent, kView);
        state.onScrolled(contentY, kContent, kView);
        QCOMPARE(main.pagesAsked, asked);
    }

    // Only the viewer's scrolling asks: the content or the view changing
    // size moves the end (a spinner, the slides, a reply landing) but is no
    // scroll, whatever the loading flag says.
    void layoutChangesNeverAsk()
    {
        FakeMain main;
        HomePageState state(main.backend());
        state.start();
        main.answer(0, true); // the first page failed: nothing on show
        for (double height : { 200.0, 260.0, 200.0, 120.0, 600.0 })
            QVERIFY(!state.onScrolled(0, height, kView));
        QVERIFY(!state.onScrolled(0, 600, 500)); // the window resized
        QCOMPARE(main.pagesAsked, 0);
    }

    // A page that lands while the view is still being laid out (a content
    // that is still short, a window that settles its size) asks nothing,
    // whatever the page brought: only the viewer's movement asks.
    void layoutAfterAPageAsksNothing_data()
    {
        QTest::addColumn<int>("titles");
        QTest::addColumn<bool>("fails");
        QTest::newRow("titles came") << 3 << false;
        QTest::newRow("empty page") << 0 << false;
        QTest::newRow("failed page") << 0 << true;
    }
    void layoutAfterAPageAsksNothing()
    {
        QFETCH(int, titles);
        QFETCH(bool, fails);
        FakeMain main;
        HomePageState state(main.backend());
        state.onScrolled(0, 32, 0);
        state.start();
        main.answer(titles, fails);
        QCOMPARE(state.failed(), fails);
        state.onScrolled(0, 72, 620);
        state.onScrolled(0, 72, 571);
        state.onScrolled(0, 400, 571);
        state.onScrolled(0, 1752, 571);
        QCOMPARE(main.pagesAsked, 0);
        // The viewer moving near the end asks (after a failed page's pause),
        // unless the feed has ended.
        main.nowMs += 1000;
        state.onScrolled(1100, 1752, 571);
        QCOMPARE(main.pagesAsked, titles > 0 || fails ? 1 : 0);
    }

    // Failed pages in a row: scrolling asks again only after 1 s, 2 s, 4 s …
    // at most 30 s; the retry control asks at once.
    void missesBackOff()
    {
        FakeMain main;
        HomePageState state(main.backend());
        state.onScrolled(0, kContent, kView);
        double y = 0;
        const auto scrollToEnd = [&] {
            y = y == 400 ? 399 : 400; // a movement at the end, either way
            return state.onScrolled(y, kContent, kView);
        };
        QVERIFY(scrollToEnd());
        const qint64 waits[] = { 1000, 2000, 4000, 8000, 16000, 30000, 30000 };
        for (qint64 wait : waits) {
            main.answer(0, true);
            QVERIFY(state.failed());
            main.nowMs += wait - 1;
            QVERIFY(!scrollToEnd());
            main.nowMs += 1;
            QVERIFY(scrollToEnd());
        }
        QCOMPARE(main.pagesAsked, 8);

        // An empty page ends the feed however long the viewer scrolls; the
        // retry starts over, and a page with titles ends the back-off.
        main.answer(0);
        QVERIFY(!state.failed());
        QVERIFY(!scrollToEnd());
        main.nowMs += 60000;
        QVERIFY(!scrollToEnd());
        QVERIFY(state.retry());
        QVERIFY(!state.retry()); // one at a time
        main.answer(2);
        QVERIFY(scrollToEnd());
        QCOMPARE(main.pagesAsked, 9);
        QCOMPARE(main.reloads, 1); // nothing was shown: the retry started over
    }

    // The retry control asks for what is missing: everything the page opens
    // with (slides included) while no title is shown, else the failed page.
    void retryAsksForWhatIsMissing()
    {
        FakeMain main;
        HomePageState state(main.backend());
        state.start();
        main.answer(0, true); // no connection at start: no title, no slide
        QVERIFY(state.retry());
        QCOMPARE(main.reloads, 2);
        QCOMPARE(main.pagesAsked, 0);

        main.slides = { SlideshowModel {} };
        main.answer(3);
        QCOMPARE(state.slides().size(), 1);
        state.onScrolled(0, kContent, kView);
        state.onScrolled(400, kContent, kView);
        QCOMPARE(main.pagesAsked, 1);
        main.answer(0, true); // a later page fails: the titles stay
        QVERIFY(state.retry());
        QCOMPARE(main.reloads, 2);
        QCOMPARE(main.pagesAsked, 2);
        QCOMPARE(state.feed()->count(), 3);
    }

    void stateFollowsTheSharedFeed()
    {
        FakeMain main;
        HomePageState state(main.backend());
        QAbstractItemModelTester tester(state.feed(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy slides(&state, &HomePageState::slidesChanged);
        state.start();
        QCOMPARE(main.reloads, 1);

        main.feed = fixtureFeed().mid(0, 3);
        SlideshowModel slide
            = SlideshowModel::fromJson(Json { { "imdbId", "tt9" }, { "backdrop", "b/9.jpg" } });
        main.slides = { slide };
        main.loading = true;
        emit main.changed();
        QCOMPARE(state.feed()->count(), 3);
        QVERIFY(state.isLoading());
        QCOMPARE(slides.size(), 1);
        QCOMPARE(state.slides().first().toMap().value(QStringLiteral("backdrop")).toString(),
            QStringLiteral("http://media.test/upload/b/9.jpg"));

        main.loading = false;
        emit main.changed();
        QVERIFY(!state.isLoading());
        QCOMPARE(slides.size(), 1); // same slides: no change
    }

    void tapsOpenTheDetailsOfTypeAndId_data()
    {
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<QVariant>("type");
        QTest::addColumn<QString>("path");
        QTest::newRow("desktop") << false << QVariant("movie") << "/desktop-movie-details";
        QTest::newRow("type missing") << false << QVariant() << "/desktop-movie-details";
        QTest::newRow("mobile") << true << QVariant("series") << "/mobile-movie-details";
    }
    void tapsOpenTheDetailsOfTypeAndId()
    {
        QFETCH(bool, mobile);
        QFETCH(QVariant, type);
        QFETCH(QString, path);
        FakeMain main;
        HomePageState state(main.backend());
        state.setMobile(mobile);
        state.openTitle(type, QStringLiteral("tt1"));
        QCOMPARE(main.opened, QStringList { path });
        const QVariantList args = main.openedArguments.first().toList();
        QCOMPARE(args.size(), 2);
        QCOMPARE(args.at(0).isNull(), type.isNull());
        if (!type.isNull())
            QCOMPARE(args.at(0).toString(), type.toString());
        QCOMPARE(args.at(1).toString(), QStringLiteral("tt1"));
    }
};

QTEST_GUILESS_MAIN(TestUiHome)
#include "test_ui_home.moc"
