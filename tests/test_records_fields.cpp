// What the records keep that their JSON form does not show: fields never
// written back, view state, texts checked only when taken, the shared
// Components of a title, copies through JSON, and what views read.
#include "core/json/json_read.h"
#include "features/main/data/model/main_model/comment_model.h"
#include "features/main/data/model/main_model/home_model.h"
#include "features/main/data/model/main_model/slideshow_model.h"
#include "features/main/data/model/main_model/video_content_model.h"
#include "features/main/data/model/profile_model/favorite_model.h"
#include "features/main/data/model/search_model/discover_model.h"
#include "features/main/data/model/search_model/typing_search_model.h"
#include "features/main/data/params/search_param.h"

#include <QMetaProperty>
#include <QtTest>

namespace {
Json parse(const char *text)
{
    return Json::parse(text);
}

template <class T> QVariant readProperty(const T &gadget, const char *name)
{
    const QMetaObject &mo = T::staticMetaObject;
    const int index = mo.indexOfProperty(name);
    if (index < 0)
        return QVariant(QStringLiteral("<no property %1>").arg(QLatin1String(name)));
    return mo.property(index).readOnGadget(&gadget);
}
} // namespace

class TestRecordsFields : public QObject {
    Q_OBJECT
private slots:
    void textForm_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << "12"
                                 << "12";
        QTest::newRow("negative") << "-3"
                                  << "-3";
        QTest::newRow("fraction") << "7.5"
                                  << "7.5";
        QTest::newRow("whole fraction") << "7.0"
                                        << "7.0";
        QTest::newRow("exponent") << "1e3"
                                  << "1000.0";
        QTest::newRow("beyond int64") << "18446744073709551615"
                                      << "18446744073709551615";
        QTest::newRow("string") << R"("دوبله")"
                                << "دوبله";
        QTest::newRow("boolean") << "true"
                                 << "true";
    }

    void textForm()
    {
        QFETCH(QString, json);
        QFETCH(QString, text);
        QCOMPARE(jsonread::textFormOf(Json::parse(json.toStdString())), text);
    }

    void titleFieldsNotWrittenBack_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QVariant>("duration");
        QTest::addColumn<QVariant>("year");
        QTest::newRow("duration wins") << R"({"duration": 120, "durationMinutes": 95, "year": 2021})"
                                       << QVariant("120") << QVariant("2021");
        QTest::newRow("null duration falls back")
            << R"({"duration": null, "durationMinutes": 95})" << QVariant("95") << QVariant();
        QTest::newRow("text duration") << R"({"duration": "2h"})" << QVariant("2h") << QVariant();
        QTest::newRow("neither") << R"({})" << QVariant() << QVariant();
    }

    void titleFieldsNotWrittenBack()
    {
        QFETCH(QString, json);
        QFETCH(QVariant, duration);
        QFETCH(QVariant, year);
        const MovieContent m = MovieContent::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(qmlvalue::of(m.duration), duration);
        QCOMPARE(qmlvalue::of(m.year), year);
    }

    void backdropsAreKept()
    {
        const MovieContent m = MovieContent::fromJson(parse(R"({"backdrop": "b.jpg"})"));
        QCOMPARE(m.backdrop, QStringLiteral("b.jpg"));
        const SlideshowModel s
            = SlideshowModel::fromJson(parse(R"({"backdrop": "wide.jpg", "imdbId": "tt1"})"));
        QCOMPARE(s.backdrop, QStringLiteral("wide.jpg"));
        QCOMPARE(s.imdbId, QStringLiteral("tt1"));
    }

    void titleCopiesShareComponents()
    {
        const MovieContent original
            = MovieContent::fromJson(parse(R"({"components": {"like": false, "downloadLater": false}})"));
        MovieContent shown = original;
        shown.components->like = true;
        shown.components->downloadLater = true;
        QCOMPARE(original.components->like, true);
        QCOMPARE(original.toJson()["components"]["downloadLater"], Json(true));
        QVERIFY(!MovieContent::fromJson(parse("{}")).components);
    }

    void viewStateStartsAsTheScreensExpect()
    {
        const VideoContentModel v = VideoContentModel::fromJson(
            parse(R"({"streamData": [{"episodes": [{"files": []}]}], "downloads": [{"id": 1}]})"));
        QCOMPARE(v.showEpisodes, true);
        QCOMPARE(v.selectedSeason, 1);
        QCOMPARE(v.streamData->at(0).episodes->at(0).isExpanded, false);
        QCOMPARE(v.downloads->at(0).subtitleOn, false);

        const CommentModel c
            = CommentModel::fromJson(parse(R"({"commentList": [{"id": "c", "replyList": []}]})"));
        QCOMPARE(c.commentList.at(0).showReplies, false);
        QVERIFY(c.commentList.at(0).replyList && c.commentList.at(0).replyList->isEmpty());
    }

    void freshRecordsBeforeAnyReply()
    {
        const HomeModel home;
        QCOMPARE(home.scrollIndex, 1);
        QVERIFY(home.homeContent.mixedContent.isEmpty());
        QCOMPARE(CommentModel().scrollIndex, OptInt(0));
        QCOMPARE(FavoriteModel().scrollIndex, OptInt(0));
        QCOMPARE(QString::fromStdString(TypingSearchModel().toJson().dump()),
            QStringLiteral(R"({"movies":[],"tvshows":[],"people":[]})"));
    }

    void playerEntryBuiltByHand()
    {
        DownloadList entry;
        entry.dubbed = QStringLiteral("0");
        entry.downloadUrl = QStringLiteral("https://cdn.example/f.mp4");
        const char *expected
            = R"({"id":null,"title":null,"encoder":null,"fileSize":null,"qualitySampleImage":null,"resolution":null,"subbed":null,"dubbed":"0","fileType":null,"downloadUrl":"https://cdn.example/f.mp4"})";
        QCOMPARE(QString::fromStdString(entry.toJson().dump()), QString::fromUtf8(expected));
    }

    // Address and history lists accept anything while reading; a non-text
    // element fails only the code that takes it.
    void textListsCheckWhenTaken()
    {
        const VideoContentModel v = VideoContentModel::fromJson(parse(
            R"({"streamData": [{"episodes": [{"files": [{"downloadUrl": [5, "u"], "subtitleUrlList": []}]}]}]})"));
        const Files &file = v.streamData->at(0).episodes->at(0).files->at(0);
        QCOMPARE(file.downloadUrl.size(), 2);
        QVERIFY_THROWS_EXCEPTION(FormatError, file.downloadUrl.at(0));
        QCOMPARE(file.downloadUrl.at(1), QStringLiteral("u"));
        QVERIFY_THROWS_EXCEPTION(FormatError, file.subtitleUrlList.at(0)); // empty: nothing to take
        QCOMPARE(
            readProperty(file, "downloadUrl").toList(), (QVariantList { QVariant(), QStringLiteral("u") }));

        const DiscoverModel d = DiscoverModel::fromJson(parse(R"({"searchHistory": ["a", null]})"));
        QCOMPARE(d.searchHistory.at(0), QStringLiteral("a"));
        QVERIFY_THROWS_EXCEPTION(FormatError, d.searchHistory.toStringList());
    }

    void searchParamCopiedThroughJson()
    {
        SearchParam param;
        param.page = 1;
        param.query = QStringLiteral(""); // empty, not null: still sent
        BaseInitModel comedy;
        comedy.id = 12;
        comedy.faName = QStringLiteral("کمدی");
        comedy.imagePath = QStringLiteral("assets/image/svg/comedy.svg");
        param.genre = comedy;
        param.dubbed = false;

        QCOMPARE(QString::fromStdString(param.toJson()["genre"].dump()),
            QStringLiteral(R"({"id":12,"name":null,"faName":"کمدی"})"));
        QCOMPARE(param.toJson()["type"], Json());

        const SearchParam copy = SearchParam::fromJson(param.toJson());
        QCOMPARE(copy.type, SearchTypeEnum::movies); // a null kind comes back as films
        QCOMPARE(copy.page, 1);
        QCOMPARE(copy.query, QStringLiteral(""));
        QCOMPARE(copy.dubbed, false);
        QCOMPARE(copy.subtitle, OptBool());
        QCOMPARE(copy.genre->id, 12);
        QCOMPARE(copy.genre->faName, QStringLiteral("کمدی"));
        QCOMPARE(copy.genre->imagePath, OptText());
        QCOMPARE(copy.userSelectedCountry.has_value(), false);

        // Everything but the kind survives a second trip unchanged.
        QCOMPARE(SearchParam::fromJson(copy.toJson()).toJson(), copy.toJson());
    }

    void viewsReadRecords()
    {
        const MovieContent m = MovieContent::fromJson(parse(
            R"({"name": "فیلم", "imdb_rate": 7.0, "orlavo_votes": 12, "genreList": [{"faTitle": "درام"}],
                "components": {"like": true, "userRate": 0}})"));
        QCOMPARE(readProperty(m, "name"), QVariant(QStringLiteral("فیلم")));
        QCOMPARE(readProperty(m, "imdbRate"), QVariant(QStringLiteral("7.0")));
        QCOMPARE(readProperty(m, "orlavoVotes"), QVariant(QStringLiteral("12")));
        QVERIFY(!readProperty(m, "year").isValid());
        QVERIFY(!readProperty(m, "countryList").isValid());

        const QVariantList genres = readProperty(m, "genreList").toList();
        QCOMPARE(genres.size(), 1);
        QCOMPARE(readProperty(genres.at(0).value<GenreList>(), "faTitle"), QVariant(QStringLiteral("درام")));

        const Components flags = readProperty(m, "components").value<Components>();
        QCOMPARE(readProperty(flags, "like"), QVariant(true));
        QCOMPARE(readProperty(flags, "userRate"), QVariant(QStringLiteral("0")));

        const CommentModel page = CommentModel::fromJson(
            parse(R"({"commentList": [{"components": {"likeCount": 4}}], "scrollIndex": "2"})"));
        QCOMPARE(readProperty(page, "scrollIndex"), QVariant(qint64(2)));
        const CommentList comment = readProperty(page, "commentList").toList().at(0).value<CommentList>();
        QCOMPARE(readProperty(readProperty(comment, "components").value<comments::Components>(), "likeCount"),
            QVariant(qint64(4)));
        QCOMPARE(readProperty(comment, "showReplies"), QVariant(false));
    }
};

QTEST_GUILESS_MAIN(TestRecordsFields)
#include "test_records_fields.moc"
