// The shared home state against a recording server: paging, what a failure
// keeps, the loading flag, and which requests a full refresh makes.
#include "client_recording_server.h"
#include "client_test_kit.h"
#include "features/main/presentation/provider/main_provider.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace clienttest;

namespace {

std::string homePage(std::initializer_list<const char *> ids, int next)
{
    std::string items;
    for (const char *id : ids)
        items += std::string(items.empty() ? "" : ",") + R"({"imdb_id":")" + id + R"(","type":"movie"})";
    return R"({"homeContent":{"mixedContent":[)" + items + R"(]},"scrollIndex":)" + std::to_string(next)
        + "}";
}

QStringList feedIds(const MainProvider &provider)
{
    QStringList ids;
    for (const auto &title : provider.homeModel().homeContent.mixedContent)
        ids << title.imdbId.value_or(QString());
    return ids;
}

} // namespace

class ClientMainProvider : public QObject {
    Q_OBJECT

    QTemporaryDir m_tokens;
    ClientRecordingServer m_server;

    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const auto &r : m_server.requests())
            paths << QString::fromStdString(r.targetWithoutKey());
        paths.sort();
        return paths;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_tokens.isValid());
        setUp(m_server.baseUrl(), m_tokens.path(), 3000);
    }

    void init()
    {
        m_server.clear();
        storeTokens(QString(), QString());
    }

    void startsEmptyAndLoading()
    {
        const MainProvider provider;
        QVERIFY(provider.isLoading());
        QVERIFY(!provider.initModel());
        QVERIFY(provider.slideshowList().isEmpty());
        QVERIFY(provider.notificationList().isEmpty());
        QVERIFY(provider.homeModel().homeContent.mixedContent.isEmpty());
        QCOMPARE(provider.homeModel().scrollIndex, qint64(1));
        QCOMPARE(provider.notificationScrollIndex(), qint64(0));
        QCOMPARE(provider.watchingListModel().scrollIndex, std::optional<qint64>(0));
        QVERIFY(provider.watchingListModel().watchingList.isEmpty());
    }

    void pagesTheFeed()
    {
        MainProvider provider;
        QSignalSpy changed(&provider, &MainProvider::changed);
        m_server.reply("/home", { 200, homePage({ "tt1", "tt2" }, 2) });
        QCoro::waitFor(provider.getHomeData());
        m_server.reply("/home", { 200, homePage({ "tt3" }, 7) });
        QCoro::waitFor(provider.getHomeData());

        const auto sent = m_server.requests();
        QCOMPARE(sent.size(), size_t(2));
        QCOMPARE(sent[0].targetWithoutKey(), std::string("/home?api=true&scrollIndex=1"));
        QCOMPARE(sent[1].targetWithoutKey(), std::string("/home?api=true&scrollIndex=2"));
        QCOMPARE(feedIds(provider), QStringList({ "tt1", "tt2", "tt3" }));
        QCOMPARE(provider.homeModel().scrollIndex, qint64(7));
        QVERIFY(!provider.isLoading());
        QCOMPARE(changed.count(), 4); // loading, loaded, twice
    }

    // Whatever ends a page load, the feed keeps what it had and stops loading.
    void failedPageKeepsFeed_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("reported"); // an error, not an empty result
        QTest::newRow("service error") << 500 << "{}" << 0 << false;
        QTest::newRow("no sign-in") << 401 << "{}" << 0 << false;
        QTest::newRow("malformed reply") << 200 << "[1]" << 0 << true;
        QTest::newRow("reply without cursor") << 200 << R"({"homeContent":{}})" << 0 << true;
        QTest::newRow("time-out") << 200 << "{}" << 1200 << true;
    }

    void failedPageKeepsFeed()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(int, delayMs);
        QFETCH(bool, reported);
        MainProvider provider;
        m_server.reply("/home", { 200, homePage({ "tt1" }, 2) });
        QCoro::waitFor(provider.getHomeData());

        setUp(m_server.baseUrl(), m_tokens.path(), 300);
        m_server.reply("/home", { status, body.toStdString(), delayMs });
        if (reported)
            QTest::ignoreMessage(
                QtWarningMsg, QRegularExpression(QStringLiteral("^MainProvider.getHomeData ")));
        QCoro::waitFor(provider.getHomeData());
        setUp(m_server.baseUrl(), m_tokens.path(), 3000);

        QCOMPARE(feedIds(provider), QStringList({ "tt1" }));
        QCOMPARE(provider.homeModel().scrollIndex, qint64(2));
        QVERIFY(!provider.isLoading());
        QVERIFY(!provider.isHomeLoading());
        QVERIFY(provider.homeFailed());
    }

    // Whatever lowers the shared flag (the slides here), a second feed
    // request is not sent while the first is in flight.
    void oneFeedRequestInFlight()
    {
        MainProvider provider;
        m_server.reply("/home", { 200, homePage({ "tt1", "tt2" }, 2), 200 });
        m_server.reply("/home/slideshow", { 200, "[]" });
        provider.startGetHomeData();
        QCoro::waitFor(provider.getSlideshowData());
        QVERIFY(!provider.isLoading());
        QVERIFY(provider.isHomeLoading());
        provider.startGetHomeData();
        QTRY_VERIFY(!provider.isHomeLoading());
        QTest::qWait(100);
        QCOMPARE(
            requestedPaths(), QStringList({ "/home/slideshow?api=true", "/home?api=true&scrollIndex=1" }));
        QCOMPARE(feedIds(provider), QStringList({ "tt1", "tt2" }));
        QVERIFY(!provider.homeFailed());
    }

    // A reply to a request sent before the feed was cleared is dropped; a
    // page whose cursor the service hands out again is not appended twice.
    void eachPageAppendedOnce()
    {
        MainProvider provider;
        m_server.reply("/home", { 200, homePage({ "old" }, 2), 200 });
        provider.startGetHomeData();
        QTRY_COMPARE(m_server.requests().size(), size_t(1));
        m_server.reply("/home", { 200, homePage({ "tt1" }, 1) });
        provider.clearAllData();
        QCoro::waitFor(provider.getHomeData());
        QTest::qWait(300); // the old reply lands meanwhile
        QCOMPARE(feedIds(provider), QStringList({ "tt1" }));
        QCoro::waitFor(provider.getHomeData()); // the cursor 1 again
        QCOMPARE(feedIds(provider), QStringList({ "tt1" }));
        QCOMPARE(m_server.requests().size(), size_t(3));
    }

    void fullRefresh_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QStringList>("paths");
        const QStringList common
            = { "/home/slideshow?api=true", "/home?api=true&scrollIndex=1", "/init?api=true" };
        QTest::newRow("signed out") << false << common;
        QTest::newRow("signed in") << true
                                   << (common
                                          + QStringList { "/api/notification?api=true&scrollIndex=0",
                                              "/api/watching-list?scrollIndex=0" });
    }

    void fullRefresh()
    {
        QFETCH(bool, signedIn);
        QFETCH(QStringList, paths);
        std::sort(paths.begin(), paths.end());
        if (signedIn)
            storeTokens(QStringLiteral("tok"), QStringLiteral("ref"));
        m_server.reply("/home", { 200, homePage({ "tt9" }, 2), 50 });
        m_server.reply("/home/slideshow", { 200, R"([{"title":"S"}])" });
        m_server.reply("/api/notification", { 200, R"({"notifications":[{"id":"n1"}]})" });
        m_server.reply(
            "/api/watching-list", { 200, R"({"watchingList":[{"imdbId":"tt5"}],"scrollIndex":4})" });

        MainProvider provider;
        QCoro::waitFor(provider.callAllApi());
        QVERIFY(QTest::qWaitFor(
            [&] {
                return requestedPaths().size() >= paths.size() && !provider.isLoading()
                    && provider.initModel() && !feedIds(provider).isEmpty();
            },
            5000));
        QTest::qWait(100);
        QCOMPARE(requestedPaths(), paths);
        QCOMPARE(feedIds(provider), QStringList { "tt9" });
        QCOMPARE(provider.slideshowList().size(), qsizetype(1));
        if (signedIn) {
            QVERIFY(
                QTest::qWaitFor([&] { return provider.watchingListModel().watchingList.size() == 1; }, 2000));
            QCOMPARE(provider.notificationList().size(), qsizetype(1));
            QCOMPARE(provider.watchingListModel().scrollIndex, std::optional<qint64>(4));
        }

        // A second refresh starts over instead of appending to the first.
        m_server.clear();
        m_server.reply("/home", { 200, homePage({ "tt8" }, 3) });
        QCoro::waitFor(provider.callAllApi());
        QVERIFY(QTest::qWaitFor([&] { return feedIds(provider) == QStringList { "tt8" }; }, 5000));
        QTest::qWait(100);
        QCOMPARE(provider.slideshowList().size(), qsizetype(0));
    }

    void failedAnnouncementsStillAdvance()
    {
        MainProvider provider;
        m_server.reply("/api/notification", { 500, "{}" });
        QCoro::waitFor(provider.getNotificationData());
        QCoro::waitFor(provider.getNotificationData());
        QVERIFY(provider.notificationList().isEmpty());
        QCOMPARE(provider.notificationScrollIndex(), qint64(2));
        QVERIFY(!provider.isLoading());
        QCOMPARE(m_server.requests().back().targetWithoutKey(),
            std::string("/api/notification?api=true&scrollIndex=1"));
    }

    void failedInitReplacesEarlierData()
    {
        MainProvider provider;
        m_server.reply("/init", { 200, R"({"genres":[{"id":1,"name":"Drama"}]})" });
        QCoro::waitFor(provider.getInitData());
        QVERIFY(provider.initModel());
        m_server.reply("/init", { 503, "{}" });
        QCoro::waitFor(provider.getInitData());
        QVERIFY(!provider.initModel());
    }

    void continueWatchingPages()
    {
        MainProvider provider;
        QSignalSpy changed(&provider, &MainProvider::changed);
        m_server.reply(
            "/api/watching-list", { 200, R"({"watchingList":[{"imdbId":"tt1"}],"scrollIndex":1})" });
        QCoro::waitFor(provider.getWatchingList());
        m_server.reply("/api/watching-list", { 500, "{}" });
        QCoro::waitFor(provider.getWatchingList());
        QCOMPARE(changed.count(), 1); // nothing to tell after a failure
        m_server.reply(
            "/api/watching-list", { 200, R"({"watchingList":[{"imdbId":"tt2"}],"scrollIndex":2})" });
        QCoro::waitFor(provider.getWatchingList());

        const auto sent = m_server.requests();
        QCOMPARE(sent.size(), size_t(3));
        QCOMPARE(sent[1].targetWithoutKey(), std::string("/api/watching-list?scrollIndex=1"));
        QCOMPARE(sent[2].targetWithoutKey(), std::string("/api/watching-list?scrollIndex=1"));
        QCOMPARE(provider.watchingListModel().watchingList.size(), qsizetype(2));
        QCOMPARE(provider.watchingListModel().watchingList[1].imdbId,
            std::optional<QString>(QStringLiteral("tt2")));
    }

    void slidesReplaceAndStopLoading()
    {
        MainProvider provider;
        m_server.reply("/home/slideshow", { 200, R"([{"title":"A"},{"title":"B"}])" });
        QCoro::waitFor(provider.getSlideshowData());
        QCOMPARE(provider.slideshowList().size(), qsizetype(2));
        QVERIFY(!provider.isLoading());
        m_server.reply("/home/slideshow", { 500, "{}" });
        QCoro::waitFor(provider.getSlideshowData());
        QCOMPARE(provider.slideshowList().size(), qsizetype(0));
    }

    // A screen may drop the notifier while its request is in flight.
    void destroyedWhileLoading()
    {
        m_server.reply("/home", { 200, homePage({ "tt1" }, 2), 200 });
        auto provider = std::make_unique<MainProvider>();
        provider->startGetHomeData();
        provider->startCallAllApi();
        provider.reset();
        QTest::qWait(500);
        QVERIFY(!m_server.requests().empty());
    }
};

QTEST_GUILESS_MAIN(ClientMainProvider)
#include "test_client_main_provider.moc"
