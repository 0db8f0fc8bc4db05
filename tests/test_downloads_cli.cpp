// orlavo-cli download and downloads, run as the user runs them.
#include "core/json/json.h"
#include "core/local_storage/record_box.h"
#include "downloads_test_server.h"
#include "features/main/data/data_source/local/downloads_box_adapter.h"
#include "test_paths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {
// What one finished process leaves behind. cli() fills all three fields, and the tests compare the
// two streams separately, so a warning on standard error can't hide among the printed rows.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// Passes the arguments as a list, so no shell splits or quotes them, and blocks for up to 30
// seconds. Both streams are decoded as UTF-8 because the titles are Persian.
Run cli(const QStringList &args)
{
    QProcess p;
    p.start(QString::fromLatin1(kCliBin), args);
    p.waitForFinished(30000);
    return { p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
        QString::fromUtf8(p.readAllStandardError()) };
}
} // namespace

class TestDownloadsCli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void downloadThenList()
    {
        // cli() blocks this thread without running its event loop, so the download can only
        // succeed if the server answers without that loop.
        DownloadsTestServer server;
        QTemporaryDir home, dir;
        {
            // The inner scope destroys the box and the store before the command line opens the
            // same home directory.
            RecordBoxStore store(home.path());
            store.registerAdapter<DownloadsModel>(std::make_shared<DownloadsModelAdapter>());
            auto box = store.openBox<DownloadsModel>(QStringLiteral("video-storage"));
            // The ids go in as 120, 9, 1000. Text order would be 1000, 120, 9, so the 9, 120, 1000
            // expected below can only come from sorting them as numbers.
            for (const char *id : { "120", "9", "1000" }) {
                DownloadsModel r;
                r.id = QString::fromLatin1(id);
                r.title = QStringLiteral("فیلم");
                r.downloadUrl = server.fileUrl(QStringLiteral("%1.mp4").arg(QLatin1String(id)), 4096);
                box->put(r.id, r);
            }
        }
        // No --home is given here, so the record in the test's home can't be updated by this run.
        // The "downloaded" state listed later has to come from the file in --dir.
        const Run got = cli({ QStringLiteral("download"), server.fileUrl(QStringLiteral("9.mp4"), 4096),
            QStringLiteral("--dir"), dir.path() });
        QCOMPARE(got.status, 0);
        QCOMPARE(got.out.trimmed(), dir.filePath(QStringLiteral("9.mp4")));
        QCOMPARE(QFile(dir.filePath(QStringLiteral("9.mp4"))).size(), 4096);

        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral(".partial")));
        QFile part(dir.filePath(QStringLiteral(".partial/1000.mp4")));
        QVERIFY(part.open(QIODevice::WriteOnly));
        // These three bytes come back below as "1000 partial 3".
        part.write("abc");
        // Closing flushes the bytes, so the next process sees the real size.
        part.close();

        const Run list = cli({ QStringLiteral("downloads"), QStringLiteral("--home"), home.path(),
            QStringLiteral("--dir"), dir.path(), QStringLiteral("--json") });
        QCOMPARE(list.status, 0);
        // The JSON output is one object per line, not one array, so each line is parsed alone.
        const QStringList lines = list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QStringList summary;
        for (const QString &line : lines) {
            const Json row = Json::parse(line.toStdString());
            QCOMPARE(row["title"].get<std::string>(), std::string("فیلم"));
            summary << QStringLiteral("%1 %2 %3")
                           .arg(QString::fromStdString(row["id"].get<std::string>()),
                               QString::fromStdString(row["state"].get<std::string>()))
                           .arg(row["bytesOnDisk"].get<qint64>());
        }
        QCOMPARE(summary, (QStringList { "9 downloaded 4096", "120 not downloaded 0", "1000 partial 3" }));
    }

    // A damaged record is left out, the rest still printed, and the status
    // and a warning say that the list is not whole.
    void damagedRecordsAreLeftOutWithAWarning_data()
    {
        QTest::addColumn<int>("damaged"); // frames damaged, from the second one on
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("status");
        QTest::newRow("clean") << 0 << QString() << 0;
        // The %1 stays open in the row, because the number of damaged bytes is known only once the
        // test has walked the frames.
        QTest::newRow("one") << 1
                             << QStringLiteral("was damaged: 4 records recovered, %1 damaged bytes set aside")
                             << 65;
        QTest::newRow("two apart") << 2
                                   << QStringLiteral(
                                          "was damaged: 3 records recovered, %1 damaged bytes set aside")
                                   << 65;
    }

    void damagedRecordsAreLeftOutWithAWarning()
    {
        QFETCH(int, damaged);
        QFETCH(QString, warning);
        QFETCH(int, status);
        QTemporaryDir home, dir;
        {
            RecordBoxStore store(home.path());
            store.registerAdapter<DownloadsModel>(std::make_shared<DownloadsModelAdapter>());
            auto box = store.openBox<DownloadsModel>(QStringLiteral("video-storage"));
            // The ids 1 to 5 are written in order, and the damage loop relies on frame n holding
            // id n + 1.
            for (int i = 1; i <= 5; ++i) {
                DownloadsModel r;
                r.id = QString::number(i);
                r.title = QStringLiteral("فیلم");
                box->put(r.id, r);
            }
        }
        QFile file(home.filePath(QStringLiteral("video-storage.box")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        qsizetype offset = 0;
        qint64 setAside = 0;
        for (int frame = 0; frame < 4; ++frame) {
            // A frame starts with its own length as four little-endian bytes. The length counts
            // the whole frame, these four bytes included, so adding it to the offset lands on the
            // next frame.
            const qsizetype length = qFromLittleEndian<quint32>(bytes.constData() + offset);
            // Frames 1 and 3 (ids 2 and 4), never the last.
            if (frame % 2 == 1 && frame / 2 < damaged) {
                // With damaged = 1, frame 1 passes (1 / 2 = 0, below 1) and frame 3 does not (3 /
                // 2 = 1). With 2, both do. Inverting every bit is sure to change the byte, and
                // byte 12 lies past the length field, so the following frames can still be found.
                bytes[offset + 12] = char(~bytes[offset + 12]);
                setAside += length;
            }
            offset += length;
        }
        // readAll() left the position at the end. Without the seek the bytes would be appended
        // instead of overwriting the box.
        QVERIFY(file.seek(0));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();

        const Run list = cli({ QStringLiteral("downloads"), QStringLiteral("--home"), home.path(),
            QStringLiteral("--dir"), dir.path(), QStringLiteral("--json") });
        QCOMPARE(list.status, status);
        QCOMPARE(list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 5 - damaged);
        if (warning.isEmpty())
            QVERIFY2(list.err.isEmpty(), qPrintable(list.err));
        else
            QVERIFY2(list.err.startsWith(QLatin1String("warning: the downloads list in "))
                    && list.err.contains(warning.arg(setAside)),
                qPrintable(list.err));
        // Two damaged frames still give a single warning line, with their bytes added up.
        QCOMPARE(list.err.count(QLatin1Char('\n')), damaged ? 1 : 0);
    }

    void badUse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::newRow("no address") << QStringList { "download" } << 64;
        QTest::newRow("address without a file name")
            << QStringList { "download", "http://127.0.0.1:1/" } << 64;
        QTest::newRow("nothing listening") << QStringList { "download", "http://127.0.0.1:1/x.mp4" } << 69;
        QTest::newRow("stray word") << QStringList { "downloads", "extra" } << 64;
    }

    void badUse()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QTemporaryDir dir;
        // Every row gets a temporary --dir, so even a failing download works away from the user's
        // own folder.
        const Run got = cli(args + QStringList { QStringLiteral("--dir"), dir.path() });
        QCOMPARE(got.status, status);
        QVERIFY(!got.err.isEmpty());
        // A failed run prints nothing on standard output, so a script reading it never takes an
        // error for a path.
        QVERIFY(got.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDownloadsCli)
#include "test_downloads_cli.moc"
