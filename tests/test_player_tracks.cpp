// Which tracks a file starts with, how the menus name them, the speed steps,
// the subtitle style, and the per-title choice in the player's memory file.
#include "core/json/json.h"
#include "core/player/player_tracks.h"
#include "core/player/resume_store.h"
#include "features/main/data/model/main_model/video_content_model.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Pick = ResumeStore::TrackPick;
using OptPick = std::optional<Pick>;
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(OptPick)

namespace {
QVariantMap track(
    int id, const QString &lang, const QString &title = {}, bool isDefault = false, bool external = false)
{
    QVariantMap t { { QStringLiteral("id"), id }, { QStringLiteral("default"), isDefault },
        { QStringLiteral("external"), external } };
    if (!lang.isEmpty())
        t.insert(QStringLiteral("lang"), lang);
    if (!title.isEmpty())
        t.insert(QStringLiteral("title"), title);
    return t;
}

// A separate file as the engine lists it: titled by its file name.
QVariantMap external(int id, const QString &lang)
{
    QVariantMap t = track(id, lang, QStringLiteral("%1.srt").arg(id), false, true);
    t.insert(QStringLiteral("external-filename"), QStringLiteral("/tmp/x/%1.srt").arg(id));
    return t;
}

// As the stand-in service's soft-subtitled file has them once its two
// separate files are added.
QVariantList serviceSubtitles()
{
    return { track(1, QStringLiteral("per"), {}, true), track(2, QStringLiteral("eng")),
        external(3, QStringLiteral("fa")), external(4, QStringLiteral("en")) };
}

QVariantList serviceAudio()
{
    return { track(1, QStringLiteral("per"), QStringLiteral("دوبله فارسی"), true),
        track(2, QStringLiteral("eng"), QStringLiteral("Original")) };
}

QStringList labels(const QVariantList &menu)
{
    QStringList out;
    for (const QVariant &e : menu)
        out << e.toMap().value(QStringLiteral("label")).toString();
    return out;
}

int selectedId(const QVariantList &menu)
{
    for (const QVariant &e : menu) {
        if (e.toMap().value(QStringLiteral("selected")).toBool())
            return e.toMap().value(QStringLiteral("id")).toInt();
    }
    return -1;
}
} // namespace

class TestPlayerTracks : public QObject {
    Q_OBJECT

private slots:
    void languages_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("language");
        QTest::newRow("two letters") << "http://h/subtitles/12.en.srt"
                                     << "en";
        QTest::newRow("three letters, Persian") << "http://h/s/film.per.srt"
                                                << "fa";
        QTest::newRow("with a region") << "https://h/s/film.fa-IR.vtt"
                                       << "fa";
        QTest::newRow("query left out") << "http://h/s/12.en.srt?sig=a.b.c"
                                        << "en";
        QTest::newRow("no language") << "http://h/subtitles/12.srt"
                                     << "";
        QTest::newRow("a word, not a code") << "http://h/s/film.final.srt"
                                            << "";
        QTest::newRow("a folder with dots") << "http://h/v1.en/12.srt"
                                            << "";
    }
    void languages()
    {
        QFETCH(QString, address);
        QFETCH(QString, language);
        QCOMPARE(PlayerTracks::languageFromAddress(address), language);
    }

    void subtitlePick_data()
    {
        QTest::addColumn<QVariantList>("tracks");
        QTest::addColumn<std::optional<bool>>("rememberedOn");
        QTest::addColumn<OptPick>("remembered");
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<bool>("byDefault");
        QTest::addColumn<int>("expected");
        const QStringList fa { QStringLiteral("fa") };
        const QVariantList enDefaultFaSecond { track(1, QStringLiteral("eng"), {}, true),
            track(2, QStringLiteral("per")) };
        QTest::newRow("preferred language over the default flag")
            << enDefaultFaSecond << std::optional<bool>() << OptPick() << fa << true << 2;
        QTest::newRow("preference order")
            << enDefaultFaSecond << std::optional<bool>() << OptPick()
            << QStringList { QStringLiteral("en"), QStringLiteral("fa") } << true << 1;
        QTest::newRow("no preferred track: the default flag")
            << QVariantList { track(1, QStringLiteral("de")), track(2, QStringLiteral("fr"), {}, true) }
            << std::optional<bool>() << OptPick() << fa << true << 2;
        QTest::newRow("no flag: the first") << QVariantList { track(3, {}), track(4, QStringLiteral("de")) }
                                            << std::optional<bool>() << OptPick() << fa << true << 3;
        QTest::newRow("off by default")
            << serviceSubtitles() << std::optional<bool>() << OptPick() << fa << false << 0;
        QTest::newRow("remembered off") << serviceSubtitles() << std::optional<bool>(false)
                                        << OptPick(Pick { QStringLiteral("en"), {} }) << fa << true << 0;
        QTest::newRow("remembered English, embedded first")
            << serviceSubtitles() << std::optional<bool>(true) << OptPick(Pick { QStringLiteral("en"), {} })
            << fa << true << 2;
        QVariantList withAddresses = serviceSubtitles();
        for (QVariant &t : withAddresses) {
            QVariantMap m = t.toMap();
            if (m.value(QStringLiteral("external")).toBool())
                m.insert(QStringLiteral("address"),
                    QStringLiteral("http://h/7.%1.srt").arg(m.value(QStringLiteral("lang")).toString()));
            t = m;
        }
        const auto separate = [](const QString &lang, const QString &address) {
            return OptPick(Pick { lang, {}, true, address });
        };
        QTest::newRow("remembered separate English file")
            << withAddresses << std::optional<bool>(true)
            << separate(QStringLiteral("en"), "http://h/7.en.srt") << fa << true << 4;
        QTest::newRow("remembered separate file of another episode: this one's")
            << withAddresses << std::optional<bool>(true)
            << separate(QStringLiteral("en"), "http://h/8.en.srt") << fa << true << 4;
        QTest::newRow("remembered separate file, none added yet: the language")
            << QVariantList { track(1, QStringLiteral("per")), track(2, QStringLiteral("eng")) }
            << std::optional<bool>(true) << separate(QStringLiteral("en"), "http://h/7.en.srt") << fa << true
            << 2;
        QTest::newRow("remembered by title")
            << QVariantList { track(1, QStringLiteral("en"), QStringLiteral("SDH")),
                   track(2, QStringLiteral("en"), QStringLiteral("Full")) }
            << std::optional<bool>(true) << OptPick(Pick { QStringLiteral("en"), QStringLiteral("Full") })
            << fa << true << 2;
        QTest::newRow("remembered on, shown even when off by default")
            << serviceSubtitles() << std::optional<bool>(true) << OptPick() << fa << false << 1;
        QTest::newRow("remembered language missing: the preference")
            << serviceSubtitles() << std::optional<bool>(true) << OptPick(Pick { QStringLiteral("de"), {} })
            << fa << true << 1;
        QTest::newRow("no track") << QVariantList {} << std::optional<bool>(true) << OptPick() << fa << true
                                  << 0;
    }
    void subtitlePick()
    {
        QFETCH(QVariantList, tracks);
        QFETCH(std::optional<bool>, rememberedOn);
        QFETCH(OptPick, remembered);
        QFETCH(QStringList, preferred);
        QFETCH(bool, byDefault);
        QFETCH(int, expected);
        QCOMPARE(
            PlayerTracks::pickSubtitle(tracks, rememberedOn, remembered, preferred, byDefault), expected);
    }

    void audioPick_data()
    {
        QTest::addColumn<QVariantList>("tracks");
        QTest::addColumn<OptPick>("remembered");
        QTest::addColumn<bool>("originalFirst");
        QTest::addColumn<int>("expected");
        const QVariantList originalFlagged { track(
                                                 1, QStringLiteral("eng"), QStringLiteral("Original"), true),
            track(2, QStringLiteral("per"), QStringLiteral("دوبله")) };
        QTest::newRow("dub first") << originalFlagged << OptPick() << false << 2;
        QTest::newRow("original first") << serviceAudio() << OptPick() << true << 2;
        QTest::newRow("original first, no original: the default")
            << QVariantList { track(1, QStringLiteral("fa")), track(2, QStringLiteral("per"), {}, true) }
            << OptPick() << true << 2;
        QTest::newRow("dub first, no dub: the default")
            << QVariantList { track(1, QStringLiteral("en")), track(2, QStringLiteral("ja"), {}, true) }
            << OptPick() << false << 2;
        QTest::newRow("remembered wins")
            << serviceAudio() << OptPick(Pick { QStringLiteral("en"), QStringLiteral("Original") }) << false
            << 2;
        QTest::newRow("one track: the engine's")
            << QVariantList { track(1, QStringLiteral("en")) } << OptPick() << true << 0;
    }
    void audioPick()
    {
        QFETCH(QVariantList, tracks);
        QFETCH(OptPick, remembered);
        QFETCH(bool, originalFirst);
        QFETCH(int, expected);
        QCOMPARE(PlayerTracks::pickAudio(tracks, remembered, originalFirst), expected);
    }

    void menus()
    {
        const QVariantList subs = PlayerTracks::subtitleMenu(serviceSubtitles(), 4);
        QCOMPARE(labels(subs),
            (QStringList { QStringLiteral("خاموش"), QStringLiteral("فارسی"), QStringLiteral("انگلیسی"),
                QStringLiteral("فارسی (فایل جدا)"), QStringLiteral("انگلیسی (فایل جدا)") }));
        QCOMPARE(selectedId(subs), 4);
        QCOMPARE(selectedId(PlayerTracks::subtitleMenu(serviceSubtitles(), 0)), 0);
        QCOMPARE(labels(PlayerTracks::audioMenu(serviceAudio(), 1)),
            (QStringList { QStringLiteral("فارسی - دوبله فارسی"), QStringLiteral("انگلیسی - Original") }));
        // Tracks saying nothing of themselves are numbered; an unknown code shows as it is.
        QCOMPARE(labels(PlayerTracks::audioMenu({ track(5, {}), track(6, QStringLiteral("xq")),
                                                    track(7, {}, QStringLiteral("Commentary")) },
                     5)),
            (QStringList { QStringLiteral("صدا ۱"), QStringLiteral("xq"), QStringLiteral("Commentary") }));
        // c and a go round the menu, off included.
        QCOMPARE(PlayerTracks::nextInCycle(subs, 2), 3);
        QCOMPARE(PlayerTracks::nextInCycle(subs, 4), 0);
        QCOMPARE(PlayerTracks::nextInCycle(subs, 0), 1);
    }

    void speeds_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("up");
        QTest::addColumn<double>("down");
        QTest::newRow("normal") << 1.0 << 1.25 << 0.75;
        QTest::newRow("slowest") << 0.5 << 0.75 << 0.5;
        QTest::newRow("fastest") << 2.0 << 2.0 << 1.5;
        QTest::newRow("between steps") << 1.1 << 1.25 << 1.0;
    }
    void speeds()
    {
        QFETCH(double, from);
        QFETCH(double, up);
        QFETCH(double, down);
        QCOMPARE(PlayerTracks::stepSpeed(from, 1), up);
        QCOMPARE(PlayerTracks::stepSpeed(from, -1), down);
    }

    void speedTexts()
    {
        QCOMPARE(PlayerTracks::speedText(1.5), QStringLiteral("۱٫۵×"));
        QCOMPARE(PlayerTracks::speedText(0.75), QStringLiteral("۰٫۷۵×"));
        QCOMPARE(PlayerTracks::speedText(2), QStringLiteral("۲×"));
    }

    void subtitleStyles()
    {
        const auto asMap = [](const QList<QPair<QString, QString>> &list) {
            QMap<QString, QString> m;
            for (const auto &[k, v] : list)
                m.insert(k, v);
            return m;
        };
        // The usual style is the one the player always had.
        const auto usual = asMap(PlayerTracks::subtitleStyle(1, QStringLiteral("white"), true));
        QCOMPARE(usual.value(QStringLiteral("sub-font-size")), QStringLiteral("40"));
        QCOMPARE(usual.value(QStringLiteral("sub-back-color")), QStringLiteral("#99000000"));
        QCOMPARE(usual.value(QStringLiteral("sub-border-size")), QStringLiteral("0"));
        const auto other = asMap(PlayerTracks::subtitleStyle(2, QStringLiteral("yellow"), false));
        QVERIFY(other.value(QStringLiteral("sub-font-size")).toInt() > 40);
        QCOMPARE(other.value(QStringLiteral("sub-color")), QStringLiteral("#FFE600"));
        QCOMPARE(other.value(QStringLiteral("sub-back-color")), QStringLiteral("#00000000"));
        QVERIFY(other.value(QStringLiteral("sub-border-size")).toInt() > 0);
        QVERIFY(asMap(PlayerTracks::subtitleStyle(0, QStringLiteral("white"), true))
                    .value(QStringLiteral("sub-font-size"))
                    .toInt()
            < 40);
    }

    // The per-title picks survive a new store, sit beside the positions and
    // the on/off choice, and a file written before them still reads.
    void choicesAreRemembered()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("player-memory.json"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(
                "{\"positions\":[{\"key\":\"file:1\",\"position\":100,\"duration\":600,\"watched\":false}],"
                "\"subtitles\":[{\"key\":\"title:t1\",\"on\":true}]}");
        }
        {
            ResumeStore store(path);
            QVERIFY(store.setAsidePath().isEmpty());
            QCOMPARE(store.subtitleChoice(QStringLiteral("title:t1")), std::optional<bool>(true));
            QVERIFY(!store.trackChoice(QStringLiteral("title:t1")).subtitle);
            store.saveSubtitlePick(QStringLiteral("title:t1"), { QStringLiteral("en"), QString() });
            store.saveAudioPick(
                QStringLiteral("title:t1"), { QStringLiteral("en"), QStringLiteral("Original") });
            store.saveAudioPick(QStringLiteral("title:t2"), { QStringLiteral("fa"), QString() });
            store.saveSubtitlePick(
                QStringLiteral("title:t3"), { QStringLiteral("en"), QString(), true, "http://h/7.en.srt" });
        }
        ResumeStore again(path);
        QCOMPARE(again.position(QStringLiteral("file:1"))->seconds, 100.0);
        QCOMPARE(again.subtitleChoice(QStringLiteral("title:t1")), std::optional<bool>(true));
        const auto t1 = again.trackChoice(QStringLiteral("title:t1"));
        QCOMPARE(t1.subtitle, OptPick(Pick { QStringLiteral("en"), QString() }));
        QCOMPARE(t1.audio, OptPick(Pick { QStringLiteral("en"), QStringLiteral("Original") }));
        const auto t2 = again.trackChoice(QStringLiteral("title:t2"));
        QVERIFY(!t2.subtitle);
        QCOMPARE(t2.audio, OptPick(Pick { QStringLiteral("fa"), QString() }));
        // A separate file's pick comes back as one, with its address.
        QCOMPARE(again.trackChoice(QStringLiteral("title:t3")).subtitle,
            OptPick(Pick { QStringLiteral("en"), QString(), true, QStringLiteral("http://h/7.en.srt") }));
    }

    // The file entry keeps its separate subtitle addresses for the player,
    // and still writes no such key.
    void fileEntryKeepsItsSubtitleAddresses()
    {
        const Json json
            = Json::parse("{\"id\": 7, \"title\": \"x\", \"downloadUrl\": \"http://h/f.mkv\", "
                          "\"subtitleUrlList\": [\"http://h/7.fa.srt\", 3, \"http://h/7.en.srt\"]}");
        const DownloadList entry = DownloadList::fromJson(json);
        QCOMPARE(entry.subtitleUrlList,
            (QStringList { QStringLiteral("http://h/7.fa.srt"), QStringLiteral("http://h/7.en.srt") }));
        QVERIFY(!entry.toJson().contains("subtitleUrlList"));
        QVERIFY_THROWS_EXCEPTION(
            FormatError, DownloadList::fromJson(Json::parse("{\"subtitleUrlList\": \"a.srt\"}")));
    }
};

QTEST_GUILESS_MAIN(TestPlayerTracks)
#include "test_player_tracks.moc"
