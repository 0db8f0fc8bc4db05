// The player's route: the one reader and the builders of its arguments, and
// the path the router's table opens the player page at.
#include "config/router/router.h"
#include "features/main/presentation/video_player/player_route.h"

#include <QtTest>

namespace {
using Next = QList<PlayerRoute::NextEpisode>;

// The next episodes as "label|id|address" lines, "-" for an absent value.
QStringList linesOf(const Next &next)
{
    // One text line per episode lets QCOMPARE check the fields, the order and the length of the
    // list in one step.
    QStringList lines;
    for (const PlayerRoute::NextEpisode &n : next)
        lines << n.label + u'|' + n.id.value_or(QStringLiteral("-")) + u'|'
                + n.downloadUrl.value_or(QStringLiteral("-"));
    return lines;
}

// Turns an absent value into "-" so that it differs from a present but empty string and can stand
// in a table column.
QString orDash(const std::optional<QString> &value)
{
    return value.value_or(QStringLiteral("-"));
}
} // namespace

// Checks both directions of the player's arguments. Hand-written lists go through
// PlayerRoute::parse to show what it accepts and what it falls back to, then lists made by the
// builders go through the same parse to show that nothing is lost on the way. The argument list is
// positional: the offline flag, then a path or a file entry, then an optional map of extras.
class PlayerRouteTest : public QObject {
    Q_OBJECT
private slots:
    void pathOpensThePlayerPage()
    {
        const auto route = Router::find(PlayerRoute::path());
        // QVERIFY returns from the test on failure, so the optional is not dereferenced when the
        // table has no such path.
        QVERIFY(route.has_value());
        QCOMPARE(route->page, QStringLiteral("VideoPlayerPage"));
        QVERIFY(!route->shell);
    }

    // The rows cover the first two elements of the list. Malformed input is expected to give an
    // empty address rather than an error.
    void arguments_data()
    {
        QTest::addColumn<QVariant>("arguments");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("address");

        QVariantMap entry { { QStringLiteral("id"), 7 }, { QStringLiteral("title"), QStringLiteral("1080p") },
            { QStringLiteral("downloadUrl"), QStringLiteral("http://127.0.0.1:9/v/a.mp4") } };
        // The same kind of entry as a typed record instead of a map. The parser has to take both
        // forms from the QVariant.
        DownloadList gadget;
        gadget.downloadUrl = QStringLiteral("http://127.0.0.1:9/v/b.mp4");

        QTest::newRow("local file") << QVariant(QVariantList { true, QStringLiteral("/tmp/x y.mp4") }) << true
                                    << QStringLiteral("/tmp/x y.mp4");
        QTest::newRow("stream from a decoded entry") << QVariant(QVariantList { false, entry }) << false
                                                     << QStringLiteral("http://127.0.0.1:9/v/a.mp4");
        QTest::newRow("stream from a record") << QVariant(QVariantList { false, QVariant::fromValue(gadget) })
                                              << false << QStringLiteral("http://127.0.0.1:9/v/b.mp4");
        QTest::newRow("entry without address")
            << QVariant(QVariantList { false, QVariantMap {} }) << false << QString();
        // A number can be read neither as a map nor as a record, so the result is the same as for
        // an entry without an address.
        QTest::newRow("entry of the wrong kind")
            << QVariant(QVariantList { false, 42 }) << false << QString();
        // The offline flag is kept even though there is no path to go with it.
        QTest::newRow("local without a path")
            << QVariant(QVariantList { true, QVariant() }) << true << QString();
        QTest::newRow("nothing given") << QVariant() << false << QString();
        // A list with fewer than two elements is treated as if nothing was given: the lone true is
        // ignored and offline stays false.
        QTest::newRow("one element only") << QVariant(QVariantList { true }) << false << QString();
    }
    void arguments()
    {
        QFETCH(QVariant, arguments);
        QFETCH(bool, offline);
        QFETCH(QString, address);

        const auto args = PlayerRoute::parse(arguments);
        QCOMPARE(args.isOffline, offline);
        // videoFile is expected to be set in every row, even for missing or malformed arguments.
        // Only the address inside it may be absent.
        QVERIFY(args.videoFile.has_value());
        QCOMPARE(args.videoFile->downloadUrl.value_or(QString()), address);
        QVERIFY(!args.videoFile->subtitleOn);
        // A local file carries its path twice, in filePath and as the address of videoFile, and
        // the two must agree.
        if (offline)
            QCOMPARE(args.filePath.value_or(QString()), address);
    }

    // The third element: what is read from it, and what is refused.
    void extras_data()
    {
        // In the expected columns "-" stands for an absent value. The id columns are text because
        // numeric ids are turned into strings while parsing.
        QTest::addColumn<QVariant>("extras");
        QTest::addColumn<QString>("recordId");
        QTest::addColumn<QString>("titleId");
        QTest::addColumn<QStringList>("next");
        QTest::addColumn<QString>("shown"); // name|episode|poster

        // The id is a number here, and the row for episodes in order expects it back as the text
        // 602.
        const QVariantMap nextOne { { QStringLiteral("label"), QStringLiteral("قسمت دو") },
            { QStringLiteral("id"), 602 },
            { QStringLiteral("downloadUrl"), QStringLiteral("http://127.0.0.1:9/b.mp4") } };
        QTest::newRow("ids as text") << QVariant(
            QVariantMap { { QStringLiteral("id"), QStringLiteral("601") },
                { QStringLiteral("titleId"), QStringLiteral("s6") } })
                                     << "601"
                                     << "s6" << QStringList() << "-|-|-";
        // 9000000000 does not fit in 32 bits, so the conversion has to go through a 64-bit integer
        // to keep its digits.
        QTest::newRow("ids as numbers") << QVariant(
            QVariantMap { { QStringLiteral("id"), 601 }, { QStringLiteral("titleId"), qint64(9000000000) } })
                                        << "601"
                                        << "9000000000" << QStringList() << "-|-|-";
        // Three refusals in one row: an empty string, a number with a fraction and a bool given as
        // a name. Each is read as absent, not converted to text such as "1.5" or "true".
        QTest::newRow("empty or odd ids are none")
            << QVariant(QVariantMap { { QStringLiteral("id"), QString() }, { QStringLiteral("titleId"), 1.5 },
                   { QStringLiteral("name"), true } })
            << "-"
            << "-" << QStringList() << "-|-|-";
        // The second episode has only a label. It keeps its place in the list with id and address
        // absent instead of being dropped.
        QTest::newRow("next episodes in order")
            << QVariant(QVariantMap { { QStringLiteral("next"),
                   QVariantList {
                       nextOne, QVariantMap { { QStringLiteral("label"), QStringLiteral("قسمت سه") } } } } })
            << "-"
            << "-" << QStringList { "قسمت دو|602|http://127.0.0.1:9/b.mp4", "قسمت سه|-|-" } << "-|-|-";
        // A single episode map is not wrapped into a list of one; anything but a list gives no
        // next episodes.
        QTest::newRow("next that is not a list")
            << QVariant(QVariantMap { { QStringLiteral("next"), nextOne } }) << "-"
            << "-" << QStringList() << "-|-|-";
        QTest::newRow("what the media controls show")
            << QVariant(QVariantMap { { QStringLiteral("name"), QStringLiteral("سریال") },
                   { QStringLiteral("episode"), QStringLiteral("فصل یک، قسمت دو") },
                   { QStringLiteral("poster"), QStringLiteral("http://127.0.0.1:9/p.png") } })
            << "-"
            << "-" << QStringList() << "سریال|فصل یک، قسمت دو|http://127.0.0.1:9/p.png";
        // Text in place of the map is ignored as a whole, even though it looks like an id.
        QTest::newRow("extras that are not a map") << QVariant(QStringLiteral("601")) << "-"
                                                   << "-" << QStringList() << "-|-|-";
    }
    void extras()
    {
        QFETCH(QVariant, extras);
        QFETCH(QString, recordId);
        QFETCH(QString, titleId);
        QFETCH(QStringList, next);
        QFETCH(QString, shown);

        const QVariantMap entry { { QStringLiteral("downloadUrl"),
            QStringLiteral("http://127.0.0.1:9/a.mp4") } };
        // The extras go in as the third element behind a valid entry. The check that follows shows
        // that odd extras do not disturb the file's address.
        const auto args = PlayerRoute::parse(QVariantList { false, entry, extras });
        QCOMPARE(args.videoFile->downloadUrl.value_or(QString()), QStringLiteral("http://127.0.0.1:9/a.mp4"));
        QCOMPARE(orDash(args.recordId), recordId);
        QCOMPARE(orDash(args.titleId), titleId);
        QCOMPARE(linesOf(args.next), next);
        QCOMPARE(orDash(args.name) + u'|' + orDash(args.episode) + u'|' + orDash(args.poster), shown);
    }

    // What the screens that open the player build reads back unchanged.
    void builtArgumentsReadBack()
    {
        // The file and the extras are built with the same types the screens use, then read back
        // through the parser, so a key renamed on one side only fails here.
        DownloadList file;
        file.downloadUrl = QStringLiteral("http://127.0.0.1:9/a.mp4");
        file.title = QStringLiteral("1080p");
        // The second episode has no id on purpose: it has to come back as absent, not as an empty
        // string.
        QVariantMap extras = PlayerRoute::extras(QStringLiteral("601"), QStringLiteral("s6"),
            { { QStringLiteral("قسمت دو"), QStringLiteral("602"),
                  QStringLiteral("http://127.0.0.1:9/b.mp4") },
                { QStringLiteral("قسمت سه"), std::nullopt, QStringLiteral("http://127.0.0.1:9/c.mp4") } });
        // addShown writes into the map it is given. An empty string and std::nullopt are both
        // passed, as either one can mean "no value".
        PlayerRoute::addShown(extras, QStringLiteral("سریال"), QString(), std::nullopt);
        QVERIFY(!extras.contains(QStringLiteral("episode"))); // empty values are left out
        QVERIFY(!extras.contains(QStringLiteral("poster")));

        const auto streamed = PlayerRoute::parse(PlayerRoute::stream(file, extras));
        QVERIFY(!streamed.isOffline);
        QCOMPARE(streamed.videoFile->downloadUrl, file.downloadUrl);
        QCOMPARE(streamed.videoFile->title, file.title);
        QCOMPARE(orDash(streamed.recordId), QStringLiteral("601"));
        QCOMPARE(orDash(streamed.titleId), QStringLiteral("s6"));
        // The missing id of the second episode shows as "-" between its label and its address, and
        // the order is the one passed to extras.
        QCOMPARE(linesOf(streamed.next),
            (QStringList { "قسمت دو|602|http://127.0.0.1:9/b.mp4", "قسمت سه|-|http://127.0.0.1:9/c.mp4" }));
        QCOMPARE(orDash(streamed.name), QStringLiteral("سریال"));
        // The empty episode was never written to the map, so it reads back as an empty optional
        // rather than as empty text.
        QVERIFY(!streamed.episode);

        // Here extras gets no title id and no list of next episodes, which must read back as
        // absent and as an empty list.
        const auto local = PlayerRoute::parse(PlayerRoute::offline(
            QStringLiteral("/d/x y.mp4"), PlayerRoute::extras(QStringLiteral("601"), std::nullopt)));
        QVERIFY(local.isOffline);
        QCOMPARE(orDash(local.filePath), QStringLiteral("/d/x y.mp4"));
        // Both sides are optionals, so this also holds the parser to setting both; the line above
        // has already shown that filePath has a value.
        QCOMPARE(local.videoFile->downloadUrl, local.filePath);
        QCOMPARE(orDash(local.recordId), QStringLiteral("601"));
        QVERIFY(!local.titleId);
        QVERIFY(local.next.isEmpty());
    }
};

// These checks need no window, so the guiless main runs them on a QCoreApplication without a
// display. The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(PlayerRouteTest)
#include "test_player_route.moc"
