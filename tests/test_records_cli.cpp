// orlavo-cli decode as a user meets it: stdin in, one line of JSON out, or one
// "error:" line and the right exit status.
#include "test_paths.h"

#include <QProcess>
#include <QtTest>

// moc cannot tokenize some of the raw strings below; it only needs the class.
#ifndef Q_MOC_RUN
namespace {
void addDecodeRows()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output"); // exact stdout
    QTest::addColumn<QByteArray>("error"); // stderr must start with "error:" and contain this

    QTest::newRow("UTF-8 stays unescaped, number kinds survive")
        << QStringList { "decode", "GenreList" }
        << QByteArray(R"({"id": 1, "fa_title": "علمی‌تخیلی 🚀", "count": 12, "status": 0})") << 0
        << QByteArray(
               R"({"id":1,"movieId":null,"genreId":null,"enTitle":null,"faTitle":"علمی‌تخیلی 🚀","count":12,"status":0})"
               "\n")
        << QByteArray();
    QTest::newRow("escaped control characters written back escaped")
        << QStringList { "decode", "NotificationModel" } << QByteArray(R"({"message": "a\u0000b\n\"c\""})")
        << 0
        << QByteArray(
               R"({"id":null,"message":"a\u0000b\n\"c\"","title":null,"publishedAt":null,"imageUrl":null})"
               "\n")
        << QByteArray();
    QTest::newRow("not JSON") << QStringList { "decode", "HomeModel" } << QByteArray("{scrollIndex: 1}") << 65
                              << QByteArray() << QByteArray("not JSON");
    QTest::newRow("empty input") << QStringList { "decode", "HomeModel" } << QByteArray() << 65
                                 << QByteArray() << QByteArray("not JSON");
    QTest::newRow("number beyond a double")
        << QStringList { "decode", "MovieContent" } << QByteArray(R"({"imdb_rate": 1e400})") << 65
        << QByteArray() << QByteArray("not JSON");
    QTest::newRow("trailing text") << QStringList { "decode", "ProfileModel" } << QByteArray("{} {}") << 65
                                   << QByteArray() << QByteArray("not JSON");
    QTest::newRow("invalid UTF-8") << QStringList { "decode", "ProfileModel" }
                                   << QByteArray("{\"user\": {\"username\": \"\xff\xfe\"}}") << 65
                                   << QByteArray() << QByteArray("not JSON");
    QTest::newRow("format error names the bad value")
        << QStringList { "decode", "HomeModel" }
        << QByteArray(
               R"({"homeContent": {"mixedContent": [{}, {"peopleList": [{"id": "7"}]}]}, "scrollIndex": 1})")
        << 65 << QByteArray() << QByteArray("homeContent.mixedContent[1].peopleList[0].id");
    QTest::newRow("top level not an object") << QStringList { "decode", "SearchParam" } << QByteArray("[1]")
                                             << 65 << QByteArray() << QByteArray("expected an object");
    QTest::newRow("nesting too deep") << QStringList { "decode", "MovieContent" }
                                      << (QByteArray(R"({"imdb_rate": )") + QByteArray(100000, '[')) << 65
                                      << QByteArray() << QByteArray("nested");
    QTest::newRow("unknown record") << QStringList { "decode", "Nope" } << QByteArray("{}") << 64
                                    << QByteArray() << QByteArray("unknown record");
    QTest::newRow("no record") << QStringList { "decode" } << QByteArray("{}") << 64 << QByteArray()
                               << QByteArray("usage");
}

void checkNumberKindsRoundTrip()
{
    QProcess cli;
    cli.start(QString::fromUtf8(kCliBin), { "decode", "MovieContent" });
    QVERIFY(cli.waitForStarted());
    cli.write(
        R"({"imdb_rate": 7.0, "imdb_votes": 12, "orlavo_rate": 7.5, "orlavo_votes": -3, "subbed": 1e2, "meta_score": 0.0})");
    cli.closeWriteChannel();
    QVERIFY(cli.waitForFinished(30000));
    const QByteArray out = cli.readAllStandardOutput();
    QVERIFY2(
        out.contains(
            R"("imdb_rate":7.0,"imdb_votes":12,"orlavo_rate":7.5,"orlavo_votes":-3,"meta_score":"N/A","subbed":100.0)"),
        out.constData());
}
} // namespace
#else
void addDecodeRows();
void checkNumberKindsRoundTrip();
#endif

class TestRecordsCli : public QObject {
    Q_OBJECT
private slots:
    void decode_data() { addDecodeRows(); }

    void decode()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, output);
        QFETCH(QByteArray, error);

        QProcess cli;
        cli.start(QString::fromUtf8(kCliBin), args);
        QVERIFY(cli.waitForStarted());
        cli.write(input);
        cli.closeWriteChannel();
        QVERIFY(cli.waitForFinished(30000));
        const QByteArray out = cli.readAllStandardOutput();
        const QByteArray err = cli.readAllStandardError();

        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), exitCode);
        if (exitCode == 0) {
            QVERIFY2(err.isEmpty(), err.constData());
            QVERIFY(out.endsWith('\n') && out.count('\n') == 1);
            if (!output.isEmpty())
                QCOMPARE(out, output);
        } else {
            QVERIFY2(out.isEmpty(), out.constData());
            QVERIFY2(err.startsWith("error:") && err.count('\n') == 1, err.constData());
            QVERIFY2(err.contains(error), err.constData());
        }
    }

    void numberKindsRoundTrip() { checkNumberKindsRoundTrip(); }
};

QTEST_GUILESS_MAIN(TestRecordsCli)
#include "test_records_cli.moc"
