// What the player remembers from one opening to the next, seen on the real
// page with generated files: the place a film was left (read back from the
// engine), the resume bar and its "از ابتدا", a film watched to the end, a
// damaged memory file, the subtitle choice per title, and the next episode
// of a season. Any QML warning fails.
#include "config/app_providers.h"
#include "config/settings.h"
#include "core/json/json.h"
#include "core/player/resume_store.h"
#include "features/main/presentation/video_player/video_player_state.h"
#include "player_media.h"
#include "player_page_probe.h"
#include "qml_probe.h"
#include "seasons_fakes.h"
#include "service_http.h"
#include "service_process.h"
#include "ui_qml_loader.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>

namespace {
using playerprobe::enginePosition;
using playerprobe::OpenPage;
using playerprobe::PlayerPageCase;

// One episode with one file, as the service lists it.
QString episode(int id, const QString &address)
{
    return QStringLiteral("{\"files\": [{\"id\": %1, \"downloadUrl\": [\"%2\"], \"subtitleUrlList\": []}]}")
        .arg(id)
        .arg(address);
}

// A series of the stand-in service with two episodes or more in its first
// season, as its details reply gives it; null JSON when there is none.
Json seriesWithTwoEpisodes(const ServiceProcess &service)
{
    ServiceHttp http(service);
    const Json home = http.getJson("/home?api=true&scrollIndex=0");
    QStringList ids;
    std::function<void(const Json &)> visit = [&](const Json &node) {
        if (node.is_object() && node.contains("type") && node["type"].is_string()
            && node["type"].get<std::string>() == "tvshow") {
            const char *key = node.contains("imdbId") ? "imdbId" : "imdb_id";
            if (node.contains(key) && node[key].is_string())
                ids << QString::fromStdString(node[key].get<std::string>());
        }
        if (node.is_structured())
            for (const Json &child : node)
                visit(child);
    };
    visit(home);
    for (const QString &id : std::as_const(ids)) {
        const Json title = http.getJson("/tvshow/" + id.toStdString());
        if (title.is_object() && title.contains("streamData") && !title["streamData"].empty()
            && title["streamData"][0]["episodes"].size() >= 2)
            return title;
    }
    return Json();
}

QVariantMap streamed(const QString &address)
{
    return { { QStringLiteral("downloadUrl"), address }, { QStringLiteral("dubbed"), QStringLiteral("0") } };
}
} // namespace

class TestPlayerResumeQml : public QObject {
    Q_OBJECT
    PlayerPageCase m_case;
    QString m_film;
    QString m_subbedA;
    QString m_subbedB;

    // Opens the page on `arguments` and waits until the file plays.
    static void open(OpenPage &p, const QVariant &arguments) { p.open(arguments, QSize(640, 400)); }

    // Plays the first episode of `content` from the seasons section, as a viewer does, into `p`.
    void openFirstEpisode(seasonsfakes::Harness &h, const Json &content, OpenPage &p)
    {
        h.picker->setContent(VideoContentModel::fromJson(content));
        h.picker->setAccessToken(QStringLiteral("token"));
        seasonsfakes::await(h.picker->playEpisodeFileTask(0, 0));
        QCOMPARE(h.opened.size(), 1);
        open(p, h.opened.at(0).arguments);
    }

    // Seeks to `seconds`, waits until the engine is there, and closes.
    static void leaveAt(OpenPage &p, double seconds)
    {
        p.state->seek(seconds);
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(p.player->position() - seconds) < 1, 10000);
        p.state->close();
        QVERIFY(p.player->disposed());
    }

private slots:
    void initTestCase()
    {
        m_case.start();
        m_film = PlayerMedia::makeClip(m_case.dir(), QStringLiteral("film.mkv"), false, 60);
        m_subbedA = PlayerMedia::makeClip(m_case.dir(), QStringLiteral("a.mkv"), true, 4);
        m_subbedB = PlayerMedia::makeClip(m_case.dir(), QStringLiteral("b.mkv"), true, 4);
        QVERIFY(!m_film.isEmpty() && !m_subbedA.isEmpty() && !m_subbedB.isEmpty());
    }

    void init() { PlayerPageCase::beginTest(); }
    void cleanup() { PlayerPageCase::endTest(); }

    void filmResumesWhereItWasLeft()
    {
        const QVariant args
            = QVariantList { true, m_film, QVariantMap { { QStringLiteral("id"), QStringLiteral("77") } } };
        {
            OpenPage p;
            open(p, args);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(!p.shown("resumeBar")); // nothing remembered yet
            // Pausing writes the place at once: a crash after it loses nothing.
            p.state->seek(40);
            QTRY_VERIFY_WITH_TIMEOUT(std::abs(p.player->position() - 40) < 1, 10000);
            QTest::keyClick(p.window(), Qt::Key_Space);
            QTRY_VERIFY(p.player->paused());
            const auto written = ResumeStore().position(QStringLiteral("file:77"));
            QVERIFY(written && std::abs(written->seconds - 40) < 1);
            leaveAt(p, 40);
        }
        OpenPage p;
        open(p, args);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(std::abs(enginePosition(p.player) - 40) <= 1);
        QVERIFY(p.shown("resumeBar"));
        QCOMPARE(p.text("resumeText"), QStringLiteral("ادامه پخش از ۰۰:۴۰"));
        if (const QString shots = qEnvironmentVariable("ORLAVO_SHOTS_DIR"); !shots.isEmpty()) {
            QTest::qWait(300);
            QDir().mkpath(shots);
            QVERIFY(p.window()->grabWindow().save(shots + QStringLiteral("/resume-bar.png")));
        }
        p.click("fromStartButton");
        QTRY_VERIFY(enginePosition(p.player) < 1);
        QVERIFY(!p.shown("resumeBar"));
    }

    // Watched to 97 % and played again: from the start, without a bar.
    void watchedFilmStartsFromZero()
    {
        const QVariant args = QVariantList { true, m_film };
        {
            OpenPage p;
            open(p, args);
            if (QTest::currentTestFailed())
                return;
            leaveAt(p, 58.2);
        }
        const auto saved = ResumeStore().position(QStringLiteral("address:") + m_film);
        QVERIFY(saved && saved->watched);
        OpenPage p;
        open(p, args);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(p.player->position() > 0);
        QVERIFY(enginePosition(p.player) < 5);
        QVERIFY(!p.shown("resumeBar"));
    }

    // With "remember the position" turned off a film left at 40 s starts
    // from the beginning, without the bar.
    void placeIsNotUsedWhenTurnedOff()
    {
        const QVariant args
            = QVariantList { true, m_film, QVariantMap { { QStringLiteral("id"), QStringLiteral("78") } } };
        {
            OpenPage p;
            open(p, args);
            if (QTest::currentTestFailed())
                return;
            leaveAt(p, 40);
        }
        AppSettings settings = AppSettings::defaults();
        settings.rememberPosition = false;
        AppSettings::setCurrent(settings);
        OpenPage p;
        open(p, args);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(p.player->position() > 0);
        QVERIFY(enginePosition(p.player) < 5);
        QVERIFY(!p.shown("resumeBar"));
    }

    // A memory file cut in the middle of a write is set aside; the film plays
    // and its place is remembered afresh.
    void damagedMemoryIsSetAside()
    {
        {
            ResumeStore store;
            store.savePosition(QStringLiteral("file:1"), 100, 600);
            store.savePosition(QStringLiteral("file:2"), 200, 600);
        }
        const QString path = ResumeStore::defaultPath();
        // Test mode shares one folder between runs: leftovers of another run
        // must not count as this run's.
        const auto setAside = [&path] {
            return QDir(QFileInfo(path).absolutePath())
                .entryList({ QFileInfo(path).fileName() + QStringLiteral(".damaged-*") });
        };
        for (const QString &name : setAside())
            QFile::remove(QFileInfo(path).absolutePath() + QLatin1Char('/') + name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.resize(file.size() / 2);
        file.close();

        const QVariant args = QVariantList { true, m_film };
        {
            OpenPage p;
            open(p, args);
            if (QTest::currentTestFailed())
                return;
            QTRY_VERIFY(p.player->position() > 0);
            leaveAt(p, 35);
        }
        const QStringList aside = setAside();
        QCOMPARE(aside.size(), 1);
        ResumeStore reread;
        QVERIFY(reread.setAsidePath().isEmpty());
        QVERIFY(!reread.position(QStringLiteral("file:1")));
        const auto film = reread.position(QStringLiteral("address:") + m_film);
        QVERIFY(film);
        QCOMPARE(std::lround(film->seconds), 35);
        for (const QString &name : aside)
            QFile::remove(QFileInfo(path).absolutePath() + QLatin1Char('/') + name);
    }

    // Turned off for a title: off for its other files, the default elsewhere.
    void subtitleChoiceFollowsTheTitle()
    {
        const auto argsFor = [](const QString &file, const QString &title) {
            return QVariant(
                QVariantList { false, streamed(file), QVariantMap { { QStringLiteral("titleId"), title } } });
        };
        {
            OpenPage p;
            open(p, argsFor(m_subbedA, QStringLiteral("t1")));
            if (QTest::currentTestFailed())
                return;
            QVERIFY(p.state->hasSubtitleTrack());
            QVERIFY(p.state->subtitleOn());
            p.state->toggleSubtitle();
            QVERIFY(!p.state->subtitleOn());
            p.state->close();
        }
        struct Case {
            QString file;
            QString title;
            bool on;
        };
        const QList<Case> cases { { m_subbedB, QStringLiteral("t1"), false },
            { m_subbedA, QStringLiteral("t2"), true } };
        for (const Case &c : cases) {
            OpenPage p;
            open(p, argsFor(c.file, c.title));
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(p.state->subtitleOn(), c.on);
            const QString sid = p.player->engineProperty(QStringLiteral("sid")).toString();
            QCOMPARE(sid == QLatin1String("no"), !c.on);
        }
    }

    void nextEpisodePlaysAfterTheCountdown_data()
    {
        QTest::addColumn<bool>("autoplay");
        QTest::newRow("setting on") << true;
        QTest::newRow("setting off") << false;
    }
    void nextEpisodePlaysAfterTheCountdown()
    {
        QFETCH(bool, autoplay);
        AppSettings settings = AppSettings::defaults();
        settings.autoplayNextEpisode = autoplay;
        AppSettings::setCurrent(settings);

        // Played from the seasons section, as a viewer does.
        const QString json = QStringLiteral("{\"tvshow\": {\"id\": \"s5\", \"name\": \"x\"}, \"streamData\": "
                                            "[{\"seasonNumber\": 1, \"episodes\": [%1, %2]}]}")
                                 .arg(episode(501, m_subbedA), episode(502, m_subbedB));
        seasonsfakes::Harness h;
        OpenPage p;
        openFirstEpisode(h, Json::parse(json.toStdString()), p);
        if (QTest::currentTestFailed())
            return;
        p.state->setCountdownStepMs(autoplay ? 300 : 1000);
        QCOMPARE(p.state->address(), m_subbedA);
        QSignalSpy loaded(p.player, &MpvPlayer::fileLoaded);
        p.state->seek(p.player->duration() - 0.5);
        QTRY_VERIFY_WITH_TIMEOUT(p.player->atEnd(), 15000);
        if (!autoplay) {
            QVERIFY(!p.shown("nextCard"));
            QVERIFY(!p.state->nextCardShown());
            QCOMPARE(p.state->address(), m_subbedA);
            return;
        }
        QVERIFY(p.shown("nextCard"));
        QCOMPARE(p.text("nextLabel"), QStringLiteral("فصل یک، قسمت دو"));
        QCOMPARE(p.text("nextCountdown"), QStringLiteral("۱۰"));
        if (const QString shots = qEnvironmentVariable("ORLAVO_SHOTS_DIR"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            QVERIFY(p.window()->grabWindow().save(shots + QStringLiteral("/next-episode.png")));
        }
        QTRY_COMPARE(p.text("nextCountdown"), QStringLiteral("۹"));
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 15000);
        QCOMPARE(p.state->address(), m_subbedB);
        QVERIFY(!p.shown("nextCard"));
        QVERIFY(p.state->arguments().next.isEmpty());
        QCOMPARE(p.state->resumeKey(), QStringLiteral("file:502"));
        QTRY_VERIFY(p.player->position() > 0);
        // The finished episode is remembered as watched.
        const auto first = ResumeStore().position(QStringLiteral("file:501"));
        QVERIFY(first);
        QVERIFY(first->watched);
    }

    // Streamed from the service as a viewer plays a series: once episode one
    // ends and the countdown runs out, the engine plays episode two (its
    // place read from the engine moves; nothing holds it paused at 0).
    void nextEpisodeFromTheServicePlays()
    {
        ServiceProcess service({ QStringLiteral("--quiet") });
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        const Json series = seriesWithTwoEpisodes(service);
        QVERIFY(!series.is_null());
        seasonsfakes::Harness h;
        OpenPage p;
        openFirstEpisode(h, series, p);
        if (QTest::currentTestFailed())
            return;
        p.state->setCountdownStepMs(100);
        const QString first = p.state->address();
        QVERIFY(first.startsWith(service.baseUrl()));
        QCOMPARE(p.state->arguments().next.size(), qsizetype(series["streamData"][0]["episodes"].size() - 1));
        p.state->seek(p.player->duration() - 1);
        QTRY_VERIFY_WITH_TIMEOUT(p.player->atEnd(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(p.state->address() != first, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(p.player->loaded(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(enginePosition(p.player) > 0.5, 10000);
        const double at = enginePosition(p.player);
        QTRY_VERIFY_WITH_TIMEOUT(enginePosition(p.player) > at + 0.3, 5000);
        QVERIFY(!playerprobe::enginePaused(p.player));
        QCOMPARE(p.playIcon(), QStringLiteral("pause"));
    }

    // The cancel control stops the countdown; nothing else starts.
    void cancelledCountdownPlaysNothing()
    {
        const QVariant args = QVariantList { false, streamed(m_subbedA),
            PlayerRoute::extras(QStringLiteral("601"), QStringLiteral("s6"),
                { { QStringLiteral("قسمت دو"), QStringLiteral("602"), m_subbedB } }) };
        OpenPage p;
        open(p, args);
        if (QTest::currentTestFailed())
            return;
        p.state->seek(p.player->duration() - 0.5);
        QTRY_VERIFY_WITH_TIMEOUT(p.shown("nextCard"), 15000);
        p.click("cancelNextButton");
        QVERIFY(!p.shown("nextCard"));
        QVERIFY(!p.state->nextCardShown());
        QCOMPARE(p.state->address(), m_subbedA);
        QCOMPARE(p.state->arguments().next.size(), 1);
    }
};

QTEST_MAIN(TestPlayerResumeQml)
#include "test_player_resume_qml.moc"
