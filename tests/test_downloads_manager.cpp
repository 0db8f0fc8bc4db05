// File transfers against a local server: names that stay inside the download
// directory, whole-name look-ups, no half file under the real name, resume.
#include "core/utils/download_manager.h"
#include "downloads_test_server.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {
// A file that can't be opened reads as an empty array, so a comparison with non-empty expected
// bytes fails without a separate check of the open.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Blocks in an event loop until the coroutine has finished, so each test reads like plain
// sequential code. Progress is stored as whole percents, rounded down: 300000 of 600000 bytes
// gives 50. Reports without a positive total are dropped, which also avoids a division by zero.
DownloadOutcome run(DownloadManager &manager, const QString &address, QList<qint64> *progress = nullptr,
    CancelToken *token = nullptr)
{
    auto onBytes = [progress](qint64 received, qint64 total) {
        if (progress && total > 0)
            progress->append(received * 100 / total);
    };
    // The callback and the token are only borrowed; both outlive the transfer because waitFor
    // returns after it has ended.
    return QCoro::waitFor(manager.transfer(address, onBytes, token));
}

// Lists plain files only, hidden ones included, sorted by name. Directories are left out, so a
// ".partial" folder doesn't show here and has to be checked by its own path. A directory that
// doesn't exist gives an empty list.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
} // namespace

class TestDownloadsManager : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void localFileNames_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name"); // null: no local file name

        QTest::newRow("last segment") << "https://cdn.example/v/2/movie.mp4"
                                      << "movie.mp4";
        QTest::newRow("query and fragment dropped") << "https://cdn.example/v/movie.mp4?t=1#x"
                                                    << "movie.mp4";
        QTest::newRow("percent-decoded space") << "https://cdn.example/v/my%20movie.mp4"
                                               << "my movie.mp4";
        QTest::newRow("Persian name") << "https://cdn.example/%D9%81%DB%8C%D9%84%D9%85.mp4"
                                      << "فیلم.mp4";
        // The address is split at real slashes before decoding: the last segment "..%2F..%2Fx"
        // becomes "../../x", and each decoded slash then turns into "_".
        QTest::newRow("encoded slash stays in the name") << "https://cdn.example/v/..%2F..%2Fx"
                                                         << ".._.._x";
        QTest::newRow("encoded backslash") << "https://cdn.example/v/a%5Cb.mp4"
                                           << "a_b.mp4";
        // Only the control characters are replaced, one "_" each: %0A and %1B go, while the
        // printable "[31m" after the escape stays.
        QTest::newRow("line break and escape") << "https://cdn.example/v/a%0Ab%1B%5B31m.mp4"
                                               << "a_b_[31m.mp4";
        // %C2%85 is two bytes but one character, U+0085, so it leaves a single "_" and not two.
        QTest::newRow("tab, DEL and a C1 control") << "https://cdn.example/v/%09x%7Fy%C2%85.mp4"
                                                   << "_x_y_.mp4";
        // U+202E and U+2028 are not control characters in the narrow sense, yet they can reorder
        // or break a displayed line, so they are replaced as well.
        QTest::newRow("direction override and line separator")
            << "https://cdn.example/v/a%E2%80%AEb%E2%80%A8c.mp4"
            << "a_b_c.mp4";
        // U+200C is an invisible format character like the direction override above, but Persian
        // spelling needs it. A filter that dropped the whole class of format characters would fail
        // here.
        QTest::newRow("Persian joiner kept")
            << "https://cdn.example/v/%D9%85%DB%8C%E2%80%8C%D8%B1%D9%88%D9%85.mp4"
            << QStringLiteral("می\u200Cروم.mp4");
        // Transfers keep their unfinished bytes in a ".partial" folder inside the download
        // directory, so a finished file must not take that name.
        QTest::newRow("the parts folder's name") << "https://cdn.example/v/.partial"
                                                 << "_partial";
        QTest::newRow("decodes to ..") << "https://cdn.example/v/%2E%2E" << QString();
        QTest::newRow("decodes to .") << "https://cdn.example/v/%2e" << QString();
        QTest::newRow("ends with a slash") << "https://cdn.example/v/" << QString();
        QTest::newRow("no path") << "https://cdn.example" << QString();
        QTest::newRow("empty address") << "" << QString();
    }

    void localFileNames()
    {
        QFETCH(QString, address);
        QFETCH(QString, name);
        const auto got = DownloadManager::localFileName(address);
        // QCOMPARE treats a null and an empty string as equal, so this line alone can't tell "no
        // name" from an empty name; the has_value check below does.
        QCOMPARE(got.value_or(QString()), name);
        QCOMPARE(got.has_value(), !name.isNull());
        if (got) {
            // The test creates nothing under this path, so localPath has to build its answer from
            // the directory and the name.
            DownloadManager manager(QStringLiteral("/downloads"));
            QCOMPARE(manager.localPath(address).value(), QStringLiteral("/downloads/") + name);
        }
    }

    // A name longer than the file system takes is cut, keeping its extension,
    // and stays apart from a name that differs only past the cut.
    void longNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension"); // what the local name must end with

        // The limit counts UTF-8 bytes, not characters. A Persian letter takes two bytes, so these
        // 300 characters come to more than 500 bytes before the extension is added.
        QString persian;
        while (persian.size() < 300)
            persian += QStringLiteral("فیلم سینمایی بسیار طولانی ");
        persian.truncate(300);
        QTest::newRow("300 Persian characters") << persian + QStringLiteral(".mp4") << ".mp4";
        QTest::newRow("300 Latin letters")
            << QString(300, QLatin1Char('a')) + QStringLiteral(".mkv") << ".mkv";
        // Each face is two UTF-16 units and four UTF-8 bytes, 320 bytes in all. A cut at an
        // arbitrary byte or unit could split one of them.
        QString faces;
        for (int i = 0; i < 80; ++i)
            faces += QStringLiteral("\U0001F600");
        QTest::newRow("four-byte characters at the cut") << faces + QStringLiteral(".mp4") << ".mp4";
        QTest::newRow("no extension") << QString(300, QLatin1Char('b')) << "";
        // The part after the dot is 300 bytes by itself, so it can't be kept whole. The expected
        // ending is empty, and endsWith is true for an empty string, so the row asks nothing of
        // the ending.
        QTest::newRow("an extension too long to keep")
            << QStringLiteral("x.") + QString(300, QLatin1Char('y')) << "";
    }

    void longNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        // Percent-encoding yields plain ASCII, so the Latin-1 conversion loses nothing. It also
        // encodes slashes, which keeps the name a single path segment.
        const auto address = [](const QString &n) {
            return QStringLiteral("https://cdn.example/v/") + QString::fromLatin1(QUrl::toPercentEncoding(n));
        };
        const QString local = DownloadManager::localFileName(address(name)).value_or(QString());
        QVERIFY(local.toUtf8().size() <= DownloadManager::kMaxNameBytes);
        QVERIFY(local.endsWith(extension));
        QVERIFY2(
            name.startsWith(local.left(40)), qPrintable(local)); // the start of the name, whole characters
        // Half of a surrogate pair can't be encoded in UTF-8 and would come back as a replacement
        // character, so the round trip shows a bad cut.
        QCOMPARE(QString::fromUtf8(local.toUtf8()), local); // no half character
        // The name must be the same on each call: a finished file is found again by working its
        // name out from the address.
        QCOMPARE(DownloadManager::localFileName(address(name)).value_or(QString()), local);

        // The extra letter goes in just before the extension: 300 times "a" plus ".mkv" becomes
        // 300 times "a" plus "z.mkv". Both names share their first 300 characters, so the
        // shortened forms need something besides the kept beginning to differ.
        const QString sibling = name.chopped(extension.size()) + QLatin1Char('z') + extension;
        // Falling back to the first name makes a missing sibling name fail the check instead of
        // passing as different.
        QVERIFY(DownloadManager::localFileName(address(sibling)).value_or(local) != local);
    }

    void findFileComparesWholeNames()
    {
        // "BA.mp4" ends with "A.mp4" and "C.mp4.part" begins with "C.mp4", so a look-up that
        // matched only the end or the start of a name would wrongly find them.
        QTemporaryDir dir;
        for (const char *name : { "BA.mp4", "C.mp4.part" })
            QFile(dir.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
        QDir(dir.path()).mkdir(QStringLiteral("D.mp4"));
        DownloadManager manager(dir.path());
        QVERIFY(manager.findFile(QStringLiteral("BA.mp4")));
        QVERIFY(!manager.findFile(QStringLiteral("A.mp4")));
        QVERIFY(!manager.findFile(QStringLiteral("C.mp4"))); // only a part of it
        QVERIFY(!manager.findFile(QStringLiteral("D.mp4"))); // a directory
        QVERIFY(!manager.findFile(QString()));
        // A ".part" ending has no special meaning here: the file is listed under its full name.
        // The directory is not listed.
        QCOMPARE(manager.filesOnDisk(), (QSet<QString> { "BA.mp4", "C.mp4.part" }));
    }

    void downloadsTheWholeFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("direct") << "/files/movie.mp4";
        QTest::newRow("after a redirect") << "/redirect/movie.mp4";
    }

    void downloadsTheWholeFile()
    {
        QFETCH(QString, path);
        DownloadsTestServer server;
        QTemporaryDir dir;
        // The "sub" directory doesn't exist yet, so the transfer has to create it.
        DownloadManager manager(dir.filePath(QStringLiteral("sub")));
        QList<qint64> progress;
        const qint64 size = 1'000'003;
        const DownloadOutcome outcome
            = run(manager, server.url(path + QStringLiteral("?size=%1").arg(size)), &progress);
        // On a mismatch QCOMPARE leaves the test function, so the dereference of the path below is
        // reached only when there is one.
        QCOMPARE(outcome.path.value_or(QString()), dir.filePath(QStringLiteral("sub/movie.mp4")));
        QVERIFY(readFile(*outcome.path) == DownloadsTestServer::bytes(size));
        QCOMPARE(entries(dir.filePath(QStringLiteral("sub"))), QStringList { "movie.mp4" });
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), 100);
        // Equal neighbours are allowed, since several reports can round down to the same percent.
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));

        // Now on disk: answered without a request.
        const int requests = server.fileRequests();
        // The direct address is used in both rows. After the redirect row it differs from the one
        // first downloaded, but its last segment is the same, and the look-up on disk goes by that
        // name.
        const DownloadOutcome again = run(manager, server.fileUrl(QStringLiteral("movie.mp4"), size));
        QVERIFY(again.alreadyOnDisk);
        QCOMPARE(again.path, outcome.path);
        QCOMPARE(server.fileRequests(), requests);
    }

    // Progress reports are spaced out by the network layer: a transfer that
    // takes a while must still show steps on the way, rising, ending at 100.
    void slowTransferShowsStepsUpToTheEnd()
    {
        DownloadsTestServer server;
        server.setChunkSize(qint64 { 32 } * 1024);
        server.setChunkDelayMs(15);
        QTemporaryDir dir;
        DownloadManager manager(dir.path());
        QList<qint64> progress;
        // The five extra bytes matter for the last check: with 1310720 of 1310725 bytes received
        // the percentage still rounds down to 99, so 100 appears only for the complete body.
        const qint64 size = 40 * 32 * 1024 + 5; // ~600 ms at this pace
        const DownloadOutcome outcome
            = run(manager, server.fileUrl(QStringLiteral("movie.mp4"), size), &progress);
        QVERIFY2(outcome.path, qPrintable(outcome.error));
        QCOMPARE(QFileInfo(*outcome.path).size(), size);
        QVERIFY(!progress.isEmpty());
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        QCOMPARE(progress.last(), 100);
        // Leaves out 0 and 100, so a transfer that reported only its start and its end counts no
        // steps.
        const auto steps
            = std::count_if(progress.begin(), progress.end(), [](qint64 p) { return p > 0 && p < 100; });
        QVERIFY2(steps >= 2, qPrintable(QStringLiteral("%1 steps before the end").arg(steps)));
    }

    void failedRepliesLeaveNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("404") << "/status/404";
        QTest::newRow("500") << "/status/500";
        // 204 is a success status, but it carries no body. Judging by the status class alone would
        // leave an empty file that counts as downloaded.
        QTest::newRow("204 is not a file either") << "/status/204";
    }

    void failedRepliesLeaveNothing()
    {
        QFETCH(QString, path);
        DownloadsTestServer server;
        QTemporaryDir dir;
        DownloadManager manager(dir.path());
        const DownloadOutcome outcome = run(manager, server.url(path));
        QVERIFY(!outcome.path);
        QVERIFY(!outcome.error.isEmpty());
        QCOMPARE(entries(dir.path()), QStringList());
    }

    // No server is started: the missing name has to be noticed before any request, and the error
    // text shows that this was the reason.
    void addressWithoutFileNameFailsAtOnce()
    {
        QTemporaryDir dir;
        DownloadManager manager(dir.path());
        const DownloadOutcome outcome = run(manager, QString());
        QVERIFY(!outcome.path);
        QVERIFY(outcome.error.contains(QLatin1String("no file name")));
    }

    void unwritablePartFails()
    {
        DownloadsTestServer server;
        QTemporaryDir dir;
        // A directory sits exactly where the part file would go, so opening that path for writing
        // fails.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral(".partial/movie.mp4")));
        DownloadManager manager(dir.path());
        const DownloadOutcome outcome = run(manager, server.fileUrl(QStringLiteral("movie.mp4"), 50'000'000));
        QVERIFY(!outcome.path);
        // Checks the reason as well, so that a network failure can't pass for the write failure
        // meant here.
        QVERIFY2(outcome.error.contains(QLatin1String("cannot write")), qPrintable(outcome.error));
        QVERIFY(!manager.findFile(QStringLiteral("movie.mp4")));
    }

    void unreachableServerFails()
    {
        QTemporaryDir dir;
        DownloadManager manager(dir.path());
        // Port 1 on the local machine normally has no listener, so the connection is refused.
        QVERIFY(!run(manager, QStringLiteral("http://127.0.0.1:1/files/x.mp4")).path);
        QCOMPARE(entries(dir.path()), QStringList());
    }

    // A name that decodes to a path is written as one file inside the directory.
    void encodedPathStaysInside()
    {
        DownloadsTestServer server;
        QTemporaryDir root;
        // The download directory is nested in the temporary one so that an escape would be
        // visible: "downloads/../x" would put a file "x" into root, where the listing below would
        // show it.
        const QString dir = root.filePath(QStringLiteral("downloads"));
        DownloadManager manager(dir);
        const DownloadOutcome outcome = run(manager, server.url(QStringLiteral("/files/..%2Fx?size=100")));
        QCOMPARE(outcome.path.value_or(QString()), dir + QStringLiteral("/.._x"));
        QCOMPARE(entries(root.path()), QStringList());
        QCOMPARE(entries(dir), QStringList { ".._x" });
    }

    void cutOffTransferResumes_data()
    {
        QTest::addColumn<bool>("rangeSupport");
        QTest::addColumn<int>("version"); // of the file when the transfer is retried
        QTest::addColumn<bool>("resumed");
        QTest::newRow("server honours Range: continues") << true << 1 << true;
        QTest::newRow("server ignores Range: starts over") << false << 1 << false;
        QTest::newRow("file changed on the server: starts over") << true << 2 << false;
    }

    // The first attempt is cut at 300000 of 600000 bytes and leaves a part; the second then meets
    // a server set up by the row. Where the rest can't be trusted to match the part, the file must
    // be fetched from its beginning.
    void cutOffTransferResumes()
    {
        QFETCH(bool, rangeSupport);
        QFETCH(int, version);
        QFETCH(bool, resumed);
        DownloadsTestServer server;
        QTemporaryDir dir;
        DownloadManager manager(dir.path());
        const qint64 size = 600'000;
        const QString address = server.fileUrl(QStringLiteral("movie.mp4"), size);

        server.cutNextBodyAt(size / 2);
        const DownloadOutcome cut = run(manager, address);
        QVERIFY(!cut.path);
        // A broken connection is a failure and not a cancellation. The two differ in what they
        // leave: the part is kept here, for the next attempt.
        QVERIFY(!cut.cancelled);
        // Never counts as downloaded, and the bytes that came are kept aside.
        QVERIFY(!manager.findFile(QStringLiteral("movie.mp4")));
        QCOMPARE(entries(dir.path()), QStringList());
        QCOMPARE(entries(dir.filePath(QStringLiteral(".partial"))), QStringList { "movie.mp4" });
        QVERIFY(readFile(dir.filePath(QStringLiteral(".partial/movie.mp4")))
            == DownloadsTestServer::bytes(size / 2));

        // Set only after the first attempt, so that the part on disk was made before the server's
        // behaviour or its file changed.
        server.setRangeSupport(rangeSupport);
        server.setVersion(version);
        QList<qint64> progress;
        const DownloadOutcome again = run(manager, address, &progress);
        QVERIFY2(again.path, qPrintable(again.error));
        QCOMPARE(again.resumed, resumed);
        // The header is the same in all rows, because the client always offers to continue from
        // its 300000 bytes. It is also the last request made, so starting over uses the answer to
        // this request and not a further one without the header.
        QCOMPARE(server.rangeHeaders().back(), std::string("bytes=300000-"));
        // Whole and of one version, never two halves stitched together.
        QVERIFY(readFile(*again.path) == DownloadsTestServer::bytes(size, version));
        QCOMPARE(entries(dir.path()), QStringList { "movie.mp4" });
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        // A resumed transfer starts its count at 300000 of 600000 bytes, which is 50 percent; a
        // count from zero would show lower values first.
        if (resumed)
            QVERIFY(progress.first() >= 50); // counts the bytes already on disk
    }

    // A part left when the program ended: complete but not renamed yet, or
    // longer than the file now is.
    void leftoverParts_data()
    {
        QTest::addColumn<qint64>("partSize");
        QTest::addColumn<bool>("firstAttemptSucceeds");
        // The file on the server has 5000 bytes. With a part of 5000 nothing remains to fetch, and
        // with 6000 the part can't be the beginning of this file.
        QTest::newRow("complete part is finished without the body") << qint64(5000) << true;
        QTest::newRow("part longer than the file is dropped") << qint64(6000) << false;
    }

    void leftoverParts()
    {
        QFETCH(qint64, partSize);
        QFETCH(bool, firstAttemptSucceeds);
        DownloadsTestServer server;
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral(".partial")));
        QFile part(dir.filePath(QStringLiteral(".partial/movie.mp4")));
        QVERIFY(part.open(QIODevice::WriteOnly));
        part.write(DownloadsTestServer::bytes(partSize));
        // Closing writes out the buffered bytes, so the transfer sees the part at its full size.
        part.close();
        DownloadManager manager(dir.path());
        const QString address = server.fileUrl(QStringLiteral("movie.mp4"), 5000);
        DownloadOutcome outcome = run(manager, address);
        QCOMPARE(outcome.path.has_value(), firstAttemptSucceeds);
        // The first attempt fails but must also remove the oversized part. If it stayed, the retry
        // would ask for the same impossible range and fail again.
        if (!firstAttemptSucceeds) {
            QCOMPARE(entries(dir.path()), QStringList()); // not stuck on the same answer
            outcome = run(manager, address);
        }
        QVERIFY2(outcome.path, qPrintable(outcome.error));
        QVERIFY(readFile(*outcome.path) == DownloadsTestServer::bytes(5000));
        QCOMPARE(entries(dir.path()), QStringList { "movie.mp4" });
    }

    // Downloads in a row, each with its own size so that a file renamed
    // without its own transfer shows. An expected name "*.ext" is a shortened
    // name with that extension.
    void namesOnDisk_data()
    {
        QTest::addColumn<QStringList>("names"); // decoded, downloaded in this order
        QTest::addColumn<QStringList>("expected");

        QString persian;
        while (persian.size() < 300)
            persian += QStringLiteral("مستند حیات وحش ایران ");
        persian.truncate(300);
        // With the digit and ".mkv" added the names are 295 bytes long and differ only in
        // character 291, beyond what shortening keeps.
        const QString longLatin(290, QLatin1Char('a'));

        // Both are ordinary file names. Unfinished bytes of "movie.mp4" stored beside it as
        // "movie.mp4.part" would overwrite or be mistaken for the other download, so both orders
        // are tried.
        QTest::newRow("X.part, then X")
            << QStringList { "movie.mp4.part", "movie.mp4" } << QStringList { "movie.mp4.part", "movie.mp4" };
        QTest::newRow("X, then X.part")
            << QStringList { "movie.mp4", "movie.mp4.part" } << QStringList { "movie.mp4", "movie.mp4.part" };
        QTest::newRow("300-character Persian name")
            << QStringList { persian + QStringLiteral(".mp4") } << QStringList { "*.mp4" };
        QTest::newRow("long names differing at the end") << QStringList { longLatin + QStringLiteral("1.mkv"),
            longLatin + QStringLiteral("2.mkv") } << QStringList { "*.mkv", "*.mkv" };
        QTest::newRow("line break and escape")
            << QStringList { QStringLiteral("a\nb\x1b[0m.mp4") } << QStringList { "a_b_[0m.mp4" };
        QTest::newRow("the parts folder's name, then a file")
            << QStringList { ".partial", "x.mp4" } << QStringList { "_partial", "x.mp4" };
    }

    void namesOnDisk()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, expected);
        DownloadsTestServer server;
        QTemporaryDir dir;
        DownloadManager manager(dir.path());
        QStringList addresses;
        QStringList onDisk;
        for (qsizetype i = 0; i < names.size(); ++i) {
            // Gives 1000 bytes for the first file and 1777 for the second, so content that ended
            // up under the wrong name is noticed.
            const qint64 size = 1000 + 777 * i;
            // Joined piece by piece because the encoded name contains percent signs: arg() would
            // take the "%1" in "%1B" for a place marker.
            addresses << server.url(QStringLiteral("/files/")
                + QString::fromLatin1(QUrl::toPercentEncoding(names[i])) + QStringLiteral("?size=")
                + QString::number(size));
            const int requests = server.fileRequests();
            const DownloadOutcome outcome = run(manager, addresses.last());
            QVERIFY2(outcome.path, qPrintable(outcome.error));
            QVERIFY(!outcome.alreadyOnDisk);
            QCOMPARE(server.fileRequests(), requests + 1);
            QCOMPARE(server.rangeHeaders().back(), std::string()); // a fresh transfer, not a resumed part
            const QString name = QFileInfo(*outcome.path).fileName();
            // The exact shortened text isn't fixed here, only its rules: within the byte limit,
            // the right extension, and different from the names already used in this row.
            if (expected[i].startsWith(QLatin1Char('*'))) {
                QVERIFY(name.toUtf8().size() <= DownloadManager::kMaxNameBytes);
                QVERIFY(name.endsWith(expected[i].mid(1)));
                QVERIFY(!onDisk.contains(name));
            } else {
                QCOMPARE(name, expected[i]);
            }
            QCOMPARE(*outcome.path, dir.filePath(name));
            QVERIFY(readFile(*outcome.path) == DownloadsTestServer::bytes(size));
            onDisk << name;
        }
        // Every file still holds its own bytes, no part is left, and each is found again without a request.
        onDisk.sort();
        // entries returns names in sorted order, while onDisk was filled in download order and had
        // to be sorted first.
        QCOMPARE(entries(dir.path()), onDisk);
        // entries can't show directories, so the parts folder is checked by its path: it must be
        // gone once no part is left.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral(".partial"))));
        const int requests = server.fileRequests();
        for (qsizetype i = 0; i < addresses.size(); ++i) {
            QVERIFY(manager.isOnDisk(addresses[i]));
            const DownloadOutcome again = run(manager, addresses[i]);
            QVERIFY(again.alreadyOnDisk);
            QVERIFY(readFile(*again.path) == DownloadsTestServer::bytes(1000 + 777 * i));
        }
        QCOMPARE(server.fileRequests(), requests);
    }

    // A file finished by an earlier version under its raw name (with a control
    // character in it) still counts as downloaded and is the one played.
    void filesFinishedUnderEarlierNamesAreFound()
    {
        QTemporaryDir dir;
        // Today's rule would turn the tab into "_" and give "a_b.mp4". The look-up therefore has
        // to try the raw decoded name too, or the user would download the file again.
        QFile old(dir.filePath(QStringLiteral("a\tb.mp4")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Left empty on purpose of the check: a finished file is recognised by its name alone, not
        // by its size.
        old.close();
        DownloadManager manager(dir.path());
        const QString address = QStringLiteral("https://cdn.example/v/a%09b.mp4");
        QVERIFY(manager.isOnDisk(address));
        QCOMPARE(manager.localPath(address).value_or(QString()), old.fileName());
        QCOMPARE(DownloadManager::finishedName(address, manager.filesOnDisk()).value_or(QString()),
            QStringLiteral("a\tb.mp4"));
        // No server runs in this test, so the answer has to come from the disk.
        QVERIFY(run(manager, address).alreadyOnDisk);
    }

    void cancelLeavesNothing()
    {
        DownloadsTestServer server;
        server.setChunkDelayMs(20);
        // At 16 KiB every 20 ms the 50000000 bytes would take about a minute, so the cancel on the
        // third report falls well inside the transfer.
        server.setChunkSize(qint64 { 16 } * 1024);
        QTemporaryDir dir;
        DownloadManager manager(dir.path());
        CancelToken token;
        QList<qint64> progress;
        // Calls transfer directly instead of run because the callback itself has to cancel. The
        // captured locals outlive the transfer, and the test for exactly three reports cancels
        // only once.
        auto onBytes = [&](qint64 received, qint64) {
            progress.append(received);
            if (progress.size() == 3)
                token.cancel();
        };
        const DownloadOutcome outcome = QCoro::waitFor(
            manager.transfer(server.fileUrl(QStringLiteral("big.mp4"), 50'000'000), onBytes, &token));
        QVERIFY(outcome.cancelled);
        QVERIFY(!outcome.path);
        QCOMPARE(entries(dir.path()), QStringList());

        // A token already cancelled makes no request at all.
        const int requests = server.fileRequests();
        // The token stays cancelled after its first use, so the same one serves for the second
        // call.
        QVERIFY(run(manager, server.fileUrl(QStringLiteral("big.mp4"), 10), nullptr, &token).cancelled);
        QCOMPARE(server.fileRequests(), requests);
    }
};

// Needs an event loop for the network but no windows, so a core application without a display is
// enough.
QTEST_GUILESS_MAIN(TestDownloadsManager)
#include "test_downloads_manager.moc"
