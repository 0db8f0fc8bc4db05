// The continue-watching row without pixels: which titles it holds and what
// each card shows (merged from the player's memory and the service's list),
// how the home state pages it sideways and hides a title, what the player's
// memory keeps and reads back from older files, which file "ادامه پخش"
// plays, and the desktop bell's list and count.
#include "core/local_storage/stamped_id_store.h"
#include "core/player/resume_store.h"
#include "core/utils/media_url.h"
#include "features/main/presentation/announcements/announcements_state.h"
#include "features/main/presentation/home/continue_watching_model.h"
#include "features/main/presentation/home/home_page_state.h"
#include "features/main/presentation/video_player/video_player_state.h"
#include "seasons_fakes.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using Hidden = QHash<QString, qint64>;

watching::WatchingList serviceEntry(const Json &json)
{
    return watching::WatchingList::fromJson(json);
}

Json movieJson(const std::string &id, const Json &percentage = nullptr)
{
    return Json { { "type", "movie" }, { "id", id }, { "imdbId", "tt" + id }, { "name", "film " + id },
        { "image", "posters/" + id + ".jpg" }, { "percentageWatch", percentage }, { "detail", "" } };
}

ContinueWatching::LocalTitle local(const QString &id, double seconds, double duration, qint64 at,
    const QString &type = QStringLiteral("movie"))
{
    ContinueWatching::LocalTitle t;
    t.last.titleId = id;
    t.last.key = QStringLiteral("file:f") + id;
    t.last.type = type;
    t.last.imdbId = type.isEmpty() ? QString() : QStringLiteral("tt") + id;
    t.last.name = QStringLiteral("local ") + id;
    t.last.image = QStringLiteral("posters/") + id + QStringLiteral(".jpg");
    t.last.atMs = at;
    ResumeStore::Position p;
    p.seconds = seconds;
    p.duration = duration;
    p.watched = duration > 0 && seconds > ResumeStore::kWatchedShare * duration;
    t.position = p;
    return t;
}

QStringList ids(const QList<ContinueWatchingEntry> &row)
{
    QStringList out;
    for (const ContinueWatchingEntry &e : row)
        out << e.titleId;
    return out;
}

// Stands in for the shared state and the local memory of the home page.
class FakeHome : public QObject {
    Q_OBJECT
public:
    bool signedIn = true;
    bool loading = false;
    bool failed = false;
    bool hasMore = true;
    qint64 nowMs = 0;
    int pagesAsked = 0;
    QList<watching::WatchingList> list;
    QList<ContinueWatching::LocalTitle> localTitles;
    QHash<QString, qint64> hidden;
    QStringList opened;
    QVariantList openedArguments;
    QStringList sheetsShown;
    bool sheetAnswer = true;

    HomePageState::Backend backend()
    {
        HomePageState::Backend b;
        b.notifier = this;
        b.isLoading = [] { return false; };
        b.failed = [] { return false; };
        b.feed = [] { return QList<MovieContent>(); };
        b.slides = [] { return QList<SlideshowModel>(); };
        b.callAllApi = [this] {
            list.clear();
            if (signedIn)
                askPage();
        };
        b.getHomeData = [] {};
        b.push = [this](const QString &path, const QVariant &arguments) {
            opened << path;
            openedArguments << arguments;
        };
        b.clock = [this] { return nowMs; };
        b.signedIn = [this] { return signedIn; };
        b.watchingList = [this] { return list; };
        b.watchingLoading = [this] { return loading; };
        b.watchingFailed = [this] { return failed; };
        b.watchingHasMore = [this] { return hasMore; };
        b.getWatchingList = [this] { askPage(); };
        b.localTitles = [this] { return localTitles; };
        b.hiddenTitles = [this] { return hidden; };
        b.hideTitle = [this](const QString &id) { hidden.insert(id, ++nowMs); };
        b.confirmDelete = [this](QString name) -> QCoro::Task<bool> {
            sheetsShown << name;
            co_return sheetAnswer;
        };
        return b;
    }

    void askPage()
    {
        ++pagesAsked;
        loading = true;
        failed = false;
        emit changed();
    }
    // The page in flight ends with `count` more movies, or fails.
    void answer(int count, bool fails = false)
    {
        const qsizetype held = list.size();
        for (qsizetype i = held; i < held + count; ++i)
            list << serviceEntry(movieJson(std::to_string(100 + i), 50.5));
        loading = false;
        failed = fails;
        emit changed();
    }

signals:
    void changed();
};

// A horizontal row 1000 px wide of `cards` cards 160 px apart, scrolled to `position` from its start.
bool scrollRow(HomePageState &state, double position, int cards)
{
    return state.onWatchingScrolled(position, cards * 160.0, 1000);
}
} // namespace

class TestContinueWatching : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Which cards the row holds, in which order.
    void mergeOrder_data()
    {
        QTest::addColumn<QList<ContinueWatching::LocalTitle>>("localTitles");
        QTest::addColumn<QList<watching::WatchingList>>("service");
        QTest::addColumn<Hidden>("hidden");
        QTest::addColumn<QStringList>("expected");
        const QList<watching::WatchingList> three { serviceEntry(movieJson("1")),
            serviceEntry(movieJson("2")), serviceEntry(movieJson("3")) };
        QTest::newRow("service order")
            << QList<ContinueWatching::LocalTitle> {} << three << Hidden {} << QStringList { "1", "2", "3" };
        QTest::newRow("played here first, newest first, once") << QList { local("3", 40, 120, 200),
            local("9", 10, 120, 100) } << three << Hidden {} << QStringList { "3", "9", "1", "2" };
        QTest::newRow("watched to the end here: off the row")
            << QList { local("2", 119, 120, 200) } << three << Hidden {} << QStringList { "1", "3" };
        QTest::newRow("hidden on this device") << QList<ContinueWatching::LocalTitle> {} << three
                                               << Hidden { { "2", 50 } } << QStringList { "1", "3" };
        QTest::newRow("hidden, then played here again")
            << QList { local("2", 40, 120, 300) } << three << Hidden { { "2", 50 } }
            << QStringList { "2", "1", "3" };
        QTest::newRow("hidden after it was played here")
            << QList { local("2", 40, 120, 30) } << three << Hidden { { "2", 50 } }
            << QStringList { "1", "3" };
        QTest::newRow("played only from a download: the service's card")
            << QList { local("3", 40, 120, 200, QString()) } << three << Hidden {}
            << QStringList { "1", "2", "3" };
        QTest::newRow("the same title twice from the service")
            << QList<ContinueWatching::LocalTitle> {}
            << QList { serviceEntry(movieJson("1")), serviceEntry(movieJson("1")) } << Hidden {}
            << QStringList { "1" };
    }
    void mergeOrder()
    {
        QFETCH(QList<ContinueWatching::LocalTitle>, localTitles);
        QFETCH(QList<watching::WatchingList>, service);
        QFETCH(Hidden, hidden);
        QFETCH(QStringList, expected);
        QCOMPARE(ids(ContinueWatching::merge(localTitles, service, hidden)), expected);
    }

    // What one card shows: the bar's share and an episode's label.
    void cardShows_data()
    {
        QTest::addColumn<QList<ContinueWatching::LocalTitle>>("localTitles");
        QTest::addColumn<QString>("entry"); // the service's entry, JSON
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("label");
        const QList<ContinueWatching::LocalTitle> none;
        QTest::newRow("service share")
            << none << R"({"type":"movie","id":"5","imdbId":"tt5","percentageWatch":40.5})" << 0.405 << "";
        QTest::newRow("a whole number still counts")
            << none << R"({"type":"movie","id":"5","imdbId":"tt5","percentageWatch":40})" << 0.4 << "";
        QTest::newRow("missing: no bar")
            << none << R"({"type":"movie","id":"5","imdbId":"tt5"})" << -1.0 << "";
        QTest::newRow("above 100: no bar")
            << none << R"({"type":"movie","id":"5","imdbId":"tt5","percentageWatch":140.5})" << -1.0 << "";
        QTest::newRow("negative: no bar")
            << none << R"({"type":"movie","id":"5","imdbId":"tt5","percentageWatch":-0.5})" << -1.0 << "";
        QTest::newRow("text: no bar")
            << none << R"({"type":"movie","id":"5","imdbId":"tt5","percentageWatch":"40.5"})" << -1.0 << "";
        QTest::newRow("episode from the detail line")
            << none
            << R"({"type":"tvshow","id":"5","imdbId":"tt5","percentageWatch":10.5,"detail":"فصل 1 قسمت 2"})"
            << 0.105 << "فصل یک - قسمت دو";
        QTest::newRow("Persian digits in the detail line")
            << none << R"({"type":"tvshow","id":"5","imdbId":"tt5","detail":"فصل ۳ قسمت ۱۲"})" << -1.0
            << "فصل سه - قسمت دوازده";
        QTest::newRow("a detail line without an episode")
            << none << R"({"type":"tvshow","id":"5","imdbId":"tt5","detail":"فصل 2"})" << -1.0 << "";
        QTest::newRow("the memory's place wins")
            << QList { local("5", 30, 120, 10) }
            << R"({"type":"movie","id":"5","imdbId":"tt5","percentageWatch":80.5})" << 0.25 << "";
        ContinueWatching::LocalTitle episode = local("5", 60, 120, 10, QStringLiteral("tvshow"));
        episode.last.season = 2;
        episode.last.episode = 1;
        QTest::newRow("the memory's episode wins")
            << QList { episode } << R"({"type":"tvshow","id":"5","imdbId":"tt5","detail":"فصل 1 قسمت 4"})"
            << 0.5 << "فصل دو - قسمت یک";
        ContinueWatching::LocalTitle download = local("5", 90, 120, 10, QString());
        QTest::newRow("a download's place on the service's card")
            << QList { download } << R"({"type":"movie","id":"5","imdbId":"tt5","percentageWatch":10.5})"
            << 0.75 << "";
    }
    void cardShows()
    {
        QFETCH(QList<ContinueWatching::LocalTitle>, localTitles);
        QFETCH(QString, entry);
        QFETCH(double, progress);
        QFETCH(QString, label);
        ContinueWatchingModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setEntries(
            ContinueWatching::merge(localTitles, { serviceEntry(Json::parse(entry.toStdString())) }, {}));
        QCOMPARE(model.rowCount(), 1);
        const QModelIndex first = model.index(0);
        QVERIFY(std::abs(first.data(ContinueWatchingModel::ProgressRole).toDouble() - progress) < 1e-9);
        QCOMPARE(first.data(ContinueWatchingModel::EpisodeLabelRole).toString(), label);
    }

    // The model follows the list as it grows, loses one card, or starts over.
    void modelFollowsTheRow()
    {
        ContinueWatchingModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<watching::WatchingList> service { serviceEntry(movieJson("1")), serviceEntry(movieJson("2")) };
        model.setEntries(ContinueWatching::merge({}, service, {}));
        QCOMPARE(model.index(0).data(ContinueWatchingModel::PosterUrlRole).toString(),
            MediaUrl::upload(QStringLiteral("posters/1.jpg")));
        QVERIFY(MediaUrl::upload(QStringLiteral("posters/1.jpg"))
                    .endsWith(QStringLiteral("upload/posters/1.jpg")));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        service << serviceEntry(movieJson("3"));
        model.setEntries(ContinueWatching::merge({}, service, {}));
        QCOMPARE(inserted.size(), 1);
        model.setEntries(ContinueWatching::merge({}, service, { { "2", 1 } }));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 1);
        QCOMPARE(reset.size(), 0);
        model.setEntries({});
        QCOMPARE(model.rowCount(), 0);
    }

    // Paging sideways: one page at start (from callAllApi), the next only
    // once the viewer scrolls near the row's end, one at a time, and after
    // a failed page only when the viewer scrolls again past the back-off.
    void rowPagesOnlyWhenScrolled()
    {
        FakeHome fake;
        HomePageState state(fake.backend());
        state.start();
        QCOMPARE(fake.pagesAsked, 1);
        fake.answer(10);
        QVERIFY(state.watchingShown());
        QCOMPARE(state.watching()->count(), 10);

        // Layout reports and a scroll far from the end ask for nothing.
        QVERIFY(!scrollRow(state, 0, 10));
        QVERIFY(!scrollRow(state, 0, 10));
        QVERIFY(!scrollRow(state, 100, 10));
        QCOMPARE(fake.pagesAsked, 1);
        // Near the end: one page; further movement while it runs asks none.
        QVERIFY(scrollRow(state, 400, 10));
        QVERIFY(!scrollRow(state, 500, 10));
        QCOMPARE(fake.pagesAsked, 2);

        // The page fails: no repeat from layout changes or the same place.
        fake.answer(0, true);
        QCOMPARE(state.watching()->count(), 10);
        QVERIFY(!scrollRow(state, 500, 10));
        QVERIFY(!scrollRow(state, 600, 10)); // within the back-off
        QCOMPARE(fake.pagesAsked, 2);
        fake.nowMs += 1500;
        QVERIFY(scrollRow(state, 590, 10)); // the viewer scrolls again later
        QCOMPARE(fake.pagesAsked, 3);
        fake.answer(5);
        QCOMPARE(state.watching()->count(), 15);

        // No further page named: nothing is asked.
        fake.hasMore = false;
        QVERIFY(!scrollRow(state, 1400, 15));
        QVERIFY(!scrollRow(state, 1500, 15));
        QCOMPARE(fake.pagesAsked, 3);
    }

    void signedOutShowsNoRow()
    {
        FakeHome fake;
        fake.signedIn = false;
        fake.localTitles = { local("3", 40, 120, 200) };
        HomePageState state(fake.backend());
        state.start();
        QCOMPARE(fake.pagesAsked, 0);
        QVERIFY(!state.watchingShown());
        QCOMPARE(state.watching()->count(), 0);
    }

    // A card opens the details of its kind, told what to resume.
    void cardOpensTheDetailsWithWhatToResume()
    {
        FakeHome fake;
        HomePageState state(fake.backend());
        state.start();
        fake.list = { serviceEntry(Json { { "type", "tvshow" }, { "id", 7 }, { "imdbId", "tt7" },
            { "percentageWatch", 25.5 }, { "detail", "فصل 2 قسمت 3" } }) };
        fake.answer(0);
        state.openWatching(0);
        QCOMPARE(fake.opened, QStringList { "/desktop-movie-details" });
        const QVariantList args = fake.openedArguments.at(0).toList();
        QCOMPARE(args.value(0).toString(), QStringLiteral("tvshow"));
        QCOMPARE(args.value(1).toString(), QStringLiteral("tt7"));
        const QVariantMap resume = args.value(2).toMap();
        QCOMPARE(resume.value("titleId").toString(), QStringLiteral("7"));
        QCOMPARE(resume.value("season").toInt(), 2);
        QCOMPARE(resume.value("episode").toInt(), 3);
        QCOMPARE(resume.value("percentageWatch").toDouble(), 25.5);
        state.openWatching(5); // no such card
        QCOMPARE(fake.opened.size(), 1);
    }

    // Removing: the desktop asks its own question, the phone shows the
    // delete sheet; only a yes hides the title, and only on this device.
    void removeAsksFirst()
    {
        for (const bool mobile : { false, true }) {
            FakeHome fake;
            HomePageState state(fake.backend());
            state.setMobile(mobile);
            QSignalSpy asked(&state, &HomePageState::removeConfirmRequested);
            state.start();
            fake.answer(3);
            fake.sheetAnswer = false;
            state.askRemoveWatching(1);
            if (!mobile) {
                QCOMPARE(asked.size(), 1);
                state.cancelRemoveWatching();
                state.confirmRemoveWatching(); // nothing pending any more
            } else {
                QTRY_COMPARE(fake.sheetsShown.size(), 1);
            }
            QCOMPARE(state.watching()->count(), 3);
            QVERIFY(fake.hidden.isEmpty());

            fake.sheetAnswer = true;
            const QString name = state.watching()->entryAt(1)->name;
            const QString id = state.watching()->entryAt(1)->titleId;
            state.askRemoveWatching(1);
            if (!mobile) {
                QCOMPARE(asked.size(), 2);
                QCOMPARE(asked.at(1).at(0).toString(), name);
                state.confirmRemoveWatching();
            } else {
                QTRY_COMPARE(fake.sheetsShown.size(), 2);
                QCOMPARE(fake.sheetsShown.at(1), name);
            }
            QTRY_COMPARE(state.watching()->count(), 2);
            QVERIFY(fake.hidden.contains(id));
            // Still hidden when the page opens again.
            state.start();
            fake.answer(3);
            QVERIFY(!ids(state.watching()->entries()).contains(id));
        }
    }

    // The memory's titles: saved with what plays, read back in a new run,
    // newest first; a downloaded file (no title known) keeps its title.
    void memoryKeepsEachTitlesLastFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("titles.json"));
        QFile::remove(path);
        ResumeStore::Played movie { QStringLiteral("12"), QStringLiteral("movie"), QStringLiteral("tt12"),
            QStringLiteral("film"), QStringLiteral("posters/12.jpg"), 0, 0 };
        ResumeStore::Played series { QStringLiteral("7"), QStringLiteral("tvshow"), QStringLiteral("tt7"),
            QStringLiteral("series"), QStringLiteral("posters/7.jpg"), 1, 2 };
        {
            ResumeStore store(path);
            store.savePosition(QStringLiteral("file:812"), 40, 120, movie);
            store.savePosition(QStringLiteral("file:1102"), 300, 1200, series);
            series.episode = 3;
            store.savePosition(QStringLiteral("file:1103"), 50, 1200, series);
            // From the downloads page: the file only.
            store.savePosition(QStringLiteral("file:812"), 60, 120);
        }
        ResumeStore store(path);
        const QList<ResumeStore::LastPlayed> titles = store.lastPlayedTitles();
        QCOMPARE(titles.size(), 2);
        QCOMPARE(titles.at(0).titleId, QStringLiteral("12"));
        QCOMPARE(titles.at(0).key, QStringLiteral("file:812"));
        QCOMPARE(titles.at(0).name, QStringLiteral("film"));
        QCOMPARE(store.position(QStringLiteral("file:812"))->seconds, 60.0);
        const auto last = store.lastPlayed(QStringLiteral("7"));
        QVERIFY(last);
        QCOMPARE(last->key, QStringLiteral("file:1103"));
        QCOMPARE(last->season, 1);
        QCOMPARE(last->episode, 3);
        QCOMPARE(last->image, QStringLiteral("posters/7.jpg"));
        QVERIFY(!store.lastPlayed(QStringLiteral("8")));
    }

    // A memory file written before titles were kept still gives its places
    // (and subtitle choices), and the next write keeps them.
    void olderMemoryFileStillReads()
    {
        const QString path = m_dir.filePath(QStringLiteral("old.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(R"({"positions":[{"key":"file:5","position":75.5,"duration":600,"watched":false},)"
                   R"({"key":"address:/d/a.mp4","position":20,"duration":0,"watched":false}],)"
                   R"("subtitles":[{"key":"title:5","on":false}]})");
        file.close();
        {
            ResumeStore store(path);
            QCOMPARE(ResumeStore::startAt(store.position(QStringLiteral("file:5"))), 75.5);
            QVERIFY(store.lastPlayedTitles().isEmpty());
            store.savePosition(QStringLiteral("file:6"), 10, 100,
                { QStringLiteral("6"), QStringLiteral("movie"), QStringLiteral("tt6"), {}, {}, 0, 0 });
        }
        ResumeStore store(path);
        QCOMPARE(store.position(QStringLiteral("file:5"))->seconds, 75.5);
        QCOMPARE(store.position(QStringLiteral("address:/d/a.mp4"))->seconds, 20.0);
        QCOMPARE(store.subtitleChoice(QStringLiteral("title:5")), std::optional<bool>(false));
        QCOMPARE(store.lastPlayed(QStringLiteral("6"))->key, QStringLiteral("file:6"));
    }

    // One file reached from the seasons list, the file sheet, the row's
    // "ادامه پخش" or the downloads page is one place in the memory.
    void oneFileOneKeyFromEveryRoad()
    {
        seasonsfakes::Harness h;
        h.picker->setAccessToken(QStringLiteral("token"));
        const auto keyOf = [](const QVariant &arguments) {
            return VideoPlayerState::resumeKeyFor(PlayerRoute::parse(arguments));
        };
        h.picker->setContent(seasonsfakes::fixture(QStringLiteral("series.json")));
        seasonsfakes::await(h.picker->playEpisodeFileTask(0, 0));
        const auto place = h.picker->placeOfKey(keyOf(h.opened.last().arguments));
        QVERIFY(place);
        seasonsfakes::await(h.picker->playPlaceTask(*place, 0.3));
        QCOMPARE(h.opened.size(), 2);
        QCOMPARE(keyOf(h.opened.at(1).arguments), keyOf(h.opened.at(0).arguments));
        const QVariantMap extras = h.opened.at(1).arguments.toList().value(2).toMap();
        QCOMPARE(extras.value("startShare").toDouble(), 0.3);
        QCOMPARE(extras.value("season").toInt(), 1);
        QCOMPARE(extras.value("episodeNumber").toInt(), 1);
        const QString episodeKey = keyOf(QVariantList { true, QStringLiteral("/d/s1e1.mkv"),
            QVariantMap { { QStringLiteral("id"), QStringLiteral("1101") } } });
        QCOMPARE(keyOf(h.opened.at(0).arguments), episodeKey);

        h.picker->setContent(seasonsfakes::fixture(QStringLiteral("movie.json")));
        seasonsfakes::await(h.picker->playMovieFileTask(1));
        const auto moviePlace = h.picker->placeOfKey(keyOf(h.opened.last().arguments));
        QVERIFY(moviePlace);
        QCOMPARE(moviePlace->file, 1);
        seasonsfakes::await(h.picker->playPlaceTask(*moviePlace));
        QCOMPARE(keyOf(h.opened.last().arguments), keyOf(h.opened.at(2).arguments));
        QCOMPARE(keyOf(h.opened.last().arguments),
            keyOf(QVariantList { true, QStringLiteral("/d/m.mkv"),
                QVariantMap { { QStringLiteral("id"), QStringLiteral("813") } } }));
        // A movie file without an id is found by its address.
        QCOMPARE(h.picker->placeOfKey(QStringLiteral("address:http://127.0.0.1:9/m3-noid.mkv"))->file, 3);
        QVERIFY(!h.picker->placeOfKey(QStringLiteral("file:999")));
    }

    // Without this device's memory: the movie's first file, or the episode
    // the row named, each from the service's share.
    void firstFileWhenNotPlayedHere()
    {
        seasonsfakes::Harness h;
        h.picker->setContent(seasonsfakes::fixture(QStringLiteral("movie.json")));
        QCOMPARE(h.picker->firstFile(3, 4), std::optional(SeasonsPicker::FilePlace { true, 1, 0, 0 }));
        h.picker->setContent(seasonsfakes::fixture(QStringLiteral("series.json")));
        QCOMPARE(h.picker->firstFile(1, 2), std::optional(SeasonsPicker::FilePlace { false, 1, 1, 0 }));
        QCOMPARE(h.picker->firstFile(2, 1), std::optional(SeasonsPicker::FilePlace { false, 2, 0, 0 }));
        QVERIFY(!h.picker->firstFile(1, 9));
        QVERIFY(!h.picker->firstFile(9, 1));
    }

    // The bell: newest first, the count of those not opened here, opening
    // one marks it for good, and more come only from scrolling the panel.
    void bellListsAndCounts()
    {
        QObject notifier;
        QList<NotificationModel> list;
        for (const auto &[id, at] :
            QList<std::pair<const char *, const char *>> { { "1", "2026-12-01T00:00:00Z" },
                { "2", "2026-12-20T00:00:00Z" }, { "3", "2026-12-10T00:00:00Z" } })
            list << NotificationModel::fromJson(Json { { "id", id }, { "title", std::string("t") + id },
                { "message", "m" }, { "publishedAt", at }, { "imageUrl", "n.png" } });
        const QString openedPath = m_dir.filePath(QStringLiteral("opened.json"));
        QFile::remove(openedPath);
        int more = 0;
        const auto make = [&] {
            AnnouncementsState::Backend b;
            b.announcements = [&] { return list; };
            b.loading = [] { return false; };
            b.getMore = [&] { ++more; };
            b.openedIds = [&] {
                const StampedIdStore store(openedPath);
                const auto &all = store.all();
                return QSet<QString>(all.keyBegin(), all.keyEnd());
            };
            b.markOpened = [&](const QString &id) { StampedIdStore(openedPath).put(id); };
            return b;
        };
        {
            AnnouncementsState bell(make());
            QStringList order;
            for (const QVariant &item : bell.items())
                order << item.toMap().value("id").toString();
            QCOMPARE(order, (QStringList { "2", "3", "1" }));
            QCOMPARE(bell.unreadCount(), 3);
            QCOMPARE(bell.badgeText(), QStringLiteral("۳"));
            bell.open(1);
            QCOMPARE(bell.shown().value("title").toString(), QStringLiteral("t3"));
            QCOMPARE(bell.unreadCount(), 2);
            bell.open(1); // opened twice counts once
            QCOMPARE(bell.unreadCount(), 2);
            QVERIFY(!bell.onScrolled(0, 300, 400));
            QCOMPARE(more, 0);
        }
        AnnouncementsState again(make());
        QCOMPARE(again.unreadCount(), 2);
        QVERIFY(again.items().at(1).toMap().value("opened").toBool());
    }
};

QTEST_MAIN(TestContinueWatching)
#include "test_continue_watching.moc"
