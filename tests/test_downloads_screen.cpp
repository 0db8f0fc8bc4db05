// The downloads screen: what each row shows in each state, and what a tap on
// its action button does to the queue, the disk check and the player.
#include "core/local_storage/record_box.h"
#include "core/utils/media_url.h"
#include "core/utils/persian_date.h"
#include "downloads_test_server.h"
#include "features/main/data/data_source/local/downloads_box_adapter.h"
#include "features/main/data/data_source/local/video_storage.h"
#include "features/main/presentation/downloads/downloads_page_state.h"
#include "features/main/presentation/provider/download_manager_provider.h"
#include "ui_fakes.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <memory>

using Tap = DownloadsPageState::TapResult;

namespace {
// At the fixture's pace of 16 KiB per 30 ms this body takes about 1221 chunks, some 37 seconds, so
// a started transfer is still running when a test looks at it. The cut offsets in
// cutOffTransferShowsHowFarItGot are fractions of the same size.
constexpr qint64 kSlowSize = 20'000'000; // never finishes within a test when slowed down

// One recorded call of the backend's push, so a test can check what the player would be opened
// with while no player exists.
struct Push {
    QString path;
    QVariant arguments;
};
} // namespace

// The tests drive a real storage, provider and page state against a local HTTP server, and fake
// just the token, the sign-in check and the navigation. A Fixture is built afresh inside a test
// function, so box, downloads folder, queue and request count start clean for each test and each
// data row.
class TestDownloadsScreen : public QObject {
    Q_OBJECT

    // Box records, shown greatest key first:
    //   e  episode, no size
    //   d  movie, its file already on disk
    //   c  movie with a size
    //   b  movie with a size
    //   a  movie with a size
    struct Fixture {
        // Declaration order matters: members are destroyed in reverse, so the tester goes before
        // the model it watches, the state before the provider it points to, the provider before
        // the storage, and the temporary folders last.
        QTemporaryDir home;
        QTemporaryDir downloads;
        DownloadsTestServer server;
        std::unique_ptr<VideoStorage> storage;
        std::unique_ptr<DownloadManagerProvider> provider;
        std::unique_ptr<DownloadsPageState> state;
        std::unique_ptr<QAbstractItemModelTester> tester;
        QList<Push> pushes;
        // Counts the sign-in checks that were refused for an empty token; a tap turned away for
        // some other reason would leave it unchanged.
        int signInAsked = 0;

        // An empty token plays a signed-out user. With openBoxFirst false the records are still
        // written first, but the provider and the state are then built over a storage that has not
        // opened yet.
        explicit Fixture(const QString &token = QStringLiteral("token"), bool openBoxFirst = true)
        {
            // One percent of kSlowSize is 200,000 bytes, a little over 12 chunks or roughly 0.4
            // seconds. That is slow enough to catch states in between and fast enough for the QTRY
            // waits on progress.
            server.setChunkSize(16 * 1024);
            server.setChunkDelayMs(30);
            storage = std::make_unique<VideoStorage>(home.path());
            // The spy's wait() counts just the signals that come after it is called. It works here
            // because the box opens through the event loop, not inside the VideoStorage
            // constructor.
            QSignalSpy opened(storage.get(), &VideoStorage::opened);
            // qFatal rather than QVERIFY: a QVERIFY would merely return from this constructor, and
            // the test would carry on with a half-built fixture.
            if (!opened.wait(5000))
                qFatal("box did not open");
            for (const char *id : { "a", "b", "c", "d" }) {
                DownloadsModel r;
                r.id = QString::fromLatin1(id);
                r.title = QStringLiteral("فیلم %1").arg(QLatin1String(id));
                // This is display text and has nothing to do with the kSlowSize bytes the server
                // sends. The progress tests count against the latter.
                r.fileSize = QStringLiteral("1.2 GB");
                r.image = QStringLiteral("posters/%1.jpg").arg(QLatin1String(id));
                r.downloadUrl = server.fileUrl(QStringLiteral("%1.mp4").arg(QLatin1String(id)), kSlowSize);
                storage->box()->put(r.id, r);
            }
            DownloadsModel e;
            // fileSize and image stay unset, which is what gives this row its empty size line and
            // empty poster.
            e.id = QStringLiteral("e");
            e.title = QStringLiteral("سریال");
            e.episodeTitle = QStringLiteral("فصل اول, قسمت دوم");
            e.downloadUrl = server.fileUrl(QStringLiteral("e.mp4"), kSlowSize);
            storage->box()->put(e.id, e);
            // The temporary QFile closes at the end of the statement and leaves an empty file. Its
            // presence alone makes d count as downloaded, and it has to be there before the
            // provider first looks at the folder.
            QFile(downloads.filePath(QStringLiteral("d.mp4"))).open(QIODevice::WriteOnly);

            if (!openBoxFirst) {
                // The old storage must be gone before the new one opens the same folder. Assigning
                // directly would construct the second while the first still existed, because
                // make_unique runs before the old object is released.
                storage.reset();
                storage = std::make_unique<VideoStorage>(home.path()); // opening again, not yet open
            }
            // The provider gets a bare pointer to the storage, so it may be created only after the
            // storage has been replaced above.
            provider = std::make_unique<DownloadManagerProvider>(
                storage.get(), std::make_shared<DownloadManager>(downloads.path()));
            provider->setFinishedNotifier({});

            DownloadsPageState::Backend backend;
            backend.provider = provider.get();
            // The token comes later, through the event loop, as it would from real storage. A test
            // that taps must first call signedIn(), or the tap is refused.
            backend.accessToken = [token] { return uifakes::later(token); };
            backend.isLoggedIn = [this](const QString &accessToken) {
                if (!accessToken.isEmpty())
                    return true;
                ++signInAsked;
                return false;
            };
            backend.push = [this](const QString &path, const QVariant &arguments) {
                pushes.append({ path, arguments });
            };
            // Goes through the storage member when called, so the notice comes from the storage
            // currently held, also after it was opened a second time.
            backend.takeDamageNotice = [this] { return storage->takeDamageNotice(); };
            state = std::make_unique<DownloadsPageState>(backend);
            // Attached while the state is new and kept for the whole test, so a wrong insert,
            // remove or redraw signal fails whichever test caused it.
            tester = std::make_unique<QAbstractItemModelTester>(
                state->rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        }

        // Looks the row up afresh on each call, so tests can name records by id and need not track
        // positions. An id that is not listed gives -1.
        int rowOf(const QString &id) const
        {
            const auto &rows = state->rows()->rows();
            for (int i = 0; i < rows.size(); ++i) {
                if (rows[i].id == id)
                    return i;
            }
            return -1;
        }
        // A missing row gives an empty string instead of an index out of range, so this can be
        // polled while the list is still empty.
        QString stateOf(const QString &id) const
        {
            const int row = rowOf(id);
            return row < 0 ? QString() : DownloadRow::stateName(state->rows()->rows()[row].state);
        }
        // An id that is not listed would ask for index(-1), an invalid index. Use it for rows
        // known to be there.
        QVariant role(const QString &id, int role) const
        {
            return state->rows()->data(state->rows()->index(rowOf(id)), role);
        }
        Tap tap(const QString &id) { return state->tapAction(rowOf(id)); }
        // Waits until the token has been read, whatever it is: it also returns true for an empty
        // token, so it does not prove that the user is signed in.
        bool signedIn()
        {
            return QTest::qWaitFor([this] { return state->accessTokenRead(); }, 2000);
        }
    };

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row. By then the test's Fixture, a
    // local of the test function, has been destroyed.
    void cleanup() { uifakes::settleAnswers(); }
    void rowShowsItsState_data()
    {
        // The expected values assume that a and then b were tapped, as rowShowsItsState does: a
        // takes the one running transfer, b waits behind it, and c, d and e are left alone.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("fileSize");
        QTest::addColumn<QString>("episodeTitle");
        QTest::addColumn<bool>("inQueue");

        const QString close = QStringLiteral("assets/image/svg/close-circle.svg");
        const QString play = QStringLiteral("assets/image/svg/play.svg");
        const QString download = QStringLiteral("assets/image/svg/downloads.svg");
        // inQueue is true for this row as well as for the waiting one: a running transfer still
        // counts as part of the queue.
        QTest::newRow("downloading") << "a"
                                     << "downloading" << close << "dark"
                                     << "1.2 GB"
                                     << "" << true;
        QTest::newRow("waiting") << "b"
                                 << "waiting" << close << "dark"
                                 << "1.2 GB"
                                 << "" << true;
        QTest::newRow("not downloaded") << "c"
                                        << "notDownloaded" << download << "dark"
                                        << "1.2 GB"
                                        << "" << false;
        QTest::newRow("downloaded") << "d"
                                    << "downloaded" << play << "blueGradient"
                                    << "1.2 GB"
                                    << "" << false;
        // An episode has its label beside the title and no size line.
        QTest::newRow("episode") << "e"
                                 << "notDownloaded" << download << "dark"
                                 << ""
                                 << "فصل اول, قسمت دوم" << false;
    }

    void rowShowsItsState()
    {
        QFETCH(QString, id);
        QFETCH(QString, state);
        QFETCH(QString, icon);
        QFETCH(QString, background);
        QFETCH(QString, fileSize);
        QFETCH(QString, episodeTitle);
        QFETCH(bool, inQueue);

        Fixture f;
        QVERIFY(f.signedIn());
        // Both taps answer enqueue although just the first starts a transfer. Swapping them would
        // swap the states of a and b.
        QCOMPARE(f.tap(QStringLiteral("a")), Tap::enqueue);
        QCOMPARE(f.tap(QStringLiteral("b")), Tap::enqueue);

        QCOMPARE(f.stateOf(id), state);
        QCOMPARE(f.role(id, DownloadsListModel::StateRole).toString(), state);
        QCOMPARE(f.role(id, DownloadsListModel::ActionIconRole).toString(), icon);
        QCOMPARE(f.role(id, DownloadsListModel::ActionBackgroundRole).toString(), background);
        QCOMPARE(f.role(id, DownloadsListModel::FileSizeRole).toString(), fileSize);
        QCOMPARE(f.role(id, DownloadsListModel::EpisodeTitleRole).toString(), episodeTitle);
        QCOMPARE(f.state->isVideoInQueue(f.rowOf(id)), inQueue);
        // The record holds the relative "posters/a.jpg" and the row must give the full upload
        // address. Only its end is compared, which keeps the test independent of the configured
        // host.
        const QString poster = f.role(id, DownloadsListModel::PosterRole).toString();
        if (id == QLatin1String("e"))
            QCOMPARE(poster, QString()); // no picture: the view keeps its placeholder
        else
            QVERIFY2(poster.endsWith(QStringLiteral("upload/posters/%1.jpg").arg(id)), qPrintable(poster));

        // Only the downloading row follows the progress.
        QTRY_VERIFY(f.state->percent() > 0);
        // No event loop runs between reading the role and reading state->percent(), so no progress
        // can slip in and make the two figures differ.
        const int percent = f.role(id, DownloadsListModel::PercentRole).toInt();
        if (state == QLatin1String("downloading"))
            QCOMPARE(percent, f.state->percent());
        else
            QCOMPARE(percent, 0);
    }

    void rowsAreInListOrder()
    {
        Fixture f;
        QStringList ids;
        for (const DownloadRow &row : f.state->rows()->rows())
            ids << row.id;
        // The records were put in the order a to e, so this shows that the list goes by descending
        // key.
        QCOMPARE(ids, (QStringList { "e", "d", "c", "b", "a" }));
        // Five rows have the indexes 0 to 4, so -1 and 5 lie just outside on either side.
        QCOMPARE(f.state->isVideoInQueue(-1), false);
        QCOMPARE(f.state->isVideoInQueue(5), false);
        // The token has not been read yet, and still the answer is none, not signInNeeded: the row
        // is checked before the sign-in.
        QCOMPARE(f.state->tapAction(5), Tap::none);
    }

    void signedOutTapsOnlyAskToSignIn()
    {
        Fixture f(QString {});
        // Waiting here means the taps below are refused by the sign-in check itself, not because
        // the token is still unread. The count of five in signInAsked confirms it.
        QVERIFY(f.signedIn());
        // Queue a and b behind the screen's back so every row state is there to tap.
        QVERIFY(f.provider->enqueue(QStringLiteral("a")));
        QVERIFY(f.provider->enqueue(QStringLiteral("b")));
        QFile(f.downloads.filePath(QStringLiteral("c.mp4")))
            .open(QIODevice::WriteOnly); // on disk, not yet seen
        // Created after the two enqueue calls, whose own change signals would otherwise be
        // counted.
        QSignalSpy queueChanged(f.provider.get(), &DownloadManagerProvider::changed);

        for (const char *id : { "a", "b", "c", "d", "e" })
            QCOMPARE(f.tap(QString::fromLatin1(id)), Tap::signInNeeded);
        QCOMPARE(f.signInAsked, 5);
        QVERIFY(f.pushes.isEmpty());
        QCOMPARE(queueChanged.size(), 0); // nothing enqueued, cancelled, removed or re-checked
        QCOMPARE(f.stateOf(QStringLiteral("a")), QStringLiteral("downloading"));
        QCOMPARE(f.stateOf(QStringLiteral("b")), QStringLiteral("waiting"));
        // c.mp4 is on disk by now, so a tap that looked at the disk before the sign-in check would
        // have turned this row to downloaded.
        QCOMPARE(f.stateOf(QStringLiteral("c")), QStringLiteral("notDownloaded"));
        QTRY_COMPARE(f.server.fileRequests(), 1); // a's transfer only
        // A second request would come late, through the event loop. The short wait gives it time
        // to show up before the count is compared again.
        QTest::qWait(100);
        QCOMPARE(f.server.fileRequests(), 1);
    }

    void tapBeforeTheTokenIsReadAsksToSignIn()
    {
        Fixture f;
        // Nothing has run the event loop since the state was built, so the token answer is still
        // pending.
        QVERIFY(!f.state->accessTokenRead());
        QCOMPARE(f.tap(QStringLiteral("c")), Tap::signInNeeded);
        QVERIFY(f.signedIn());
        // The same row can be tapped again with success: an earlier refusal is not remembered.
        QCOMPARE(f.tap(QStringLiteral("c")), Tap::enqueue);
    }

    void fileOnDiskPlaysEvenBeforeTheCheckSawIt()
    {
        Fixture f;
        QVERIFY(f.signedIn());
        QCOMPARE(f.stateOf(QStringLiteral("c")), QStringLiteral("notDownloaded"));
        // Written after the provider's check, so the row still says notDownloaded. The tap has to
        // look at the disk itself and play instead of fetching the file again.
        QFile(f.downloads.filePath(QStringLiteral("c.mp4"))).open(QIODevice::WriteOnly);

        QCOMPARE(f.tap(QStringLiteral("c")), Tap::play);
        QCOMPARE(f.pushes.size(), 1);
        QCOMPARE(f.pushes[0].path, QStringLiteral("/video-player"));
        // The player is also told what the media controls show.
        QCOMPARE(f.pushes[0].arguments,
            QVariant(QVariantList { true, f.downloads.filePath(QStringLiteral("c.mp4")),
                QVariantMap { { QStringLiteral("id"), QStringLiteral("c") },
                    { QStringLiteral("name"), QStringLiteral("فیلم c") },
                    { QStringLiteral("poster"), MediaUrl::upload(QStringLiteral("posters/c.jpg")) } } }));
        // The tap also brings the row up to date, with no separate re-read of the records.
        QCOMPARE(f.stateOf(QStringLiteral("c")), QStringLiteral("downloaded"));
        QCOMPARE(f.server.fileRequests(), 0);
        QVERIFY(f.provider->downloadQueue().isEmpty());
    }

    void vanishedFileIsDownloadedAgain()
    {
        Fixture f;
        QVERIFY(f.signedIn());
        QCOMPARE(f.stateOf(QStringLiteral("d")), QStringLiteral("downloaded"));
        // The reverse of the previous test: the row says downloaded but the disk no longer agrees.
        // The disk wins, so the tap queues the record and the player is not opened.
        QVERIFY(QFile::remove(f.downloads.filePath(QStringLiteral("d.mp4"))));
        QCOMPARE(f.tap(QStringLiteral("d")), Tap::enqueue);
        QVERIFY(f.pushes.isEmpty());
        QCOMPARE(f.stateOf(QStringLiteral("d")), QStringLiteral("downloading"));
    }

    void secondRecordWaitsAndCanBeTakenOut()
    {
        Fixture f;
        QVERIFY(f.signedIn());
        QCOMPARE(f.tap(QStringLiteral("a")), Tap::enqueue);
        QCOMPARE(f.tap(QStringLiteral("b")), Tap::enqueue);
        QCOMPARE(f.stateOf(QStringLiteral("b")), QStringLiteral("waiting"));
        QCOMPARE(f.role(QStringLiteral("b"), DownloadsListModel::ActionIconRole).toString(),
            QStringLiteral("assets/image/svg/close-circle.svg"));

        // Tapping a waiting record answers remove, while tapping the running one answers cancel,
        // as the next test shows. The two must stay distinct, since removing b may not disturb a.
        QCOMPARE(f.tap(QStringLiteral("b")), Tap::remove);
        QCOMPARE(f.stateOf(QStringLiteral("b")), QStringLiteral("notDownloaded"));
        QCOMPARE(f.role(QStringLiteral("b"), DownloadsListModel::ActionIconRole).toString(),
            QStringLiteral("assets/image/svg/downloads.svg"));
        // The running transfer is untouched.
        QCOMPARE(f.stateOf(QStringLiteral("a")), QStringLiteral("downloading"));
        // The one request is a's. The pause after it would reveal a late request for b, had b
        // stayed in the queue.
        QTRY_COMPARE(f.server.fileRequests(), 1);
        QTest::qWait(100);
        QCOMPARE(f.server.fileRequests(), 1);
    }

    void cancellingStartsTheWaitingOneFromZero()
    {
        Fixture f;
        QVERIFY(f.signedIn());
        QCOMPARE(f.tap(QStringLiteral("a")), Tap::enqueue);
        QCOMPARE(f.tap(QStringLiteral("b")), Tap::enqueue);
        // a must have moved past 0 before it is cancelled, otherwise a 0 on b's row would prove
        // nothing about a leftover figure.
        QTRY_VERIFY(f.role(QStringLiteral("a"), DownloadsListModel::PercentRole).toInt() > 0);

        // The moment b starts, its row must show 0, not a's last figure.
        int percentWhenStarted = -1;
        // Reads b's percent inside the first change signal that finds b downloading. Checking
        // after the fact could miss a wrong figure that was shown briefly and then corrected. The
        // starting value of -1 makes the later comparison with 0 fail if no such signal came.
        connect(f.state->rows(), &QAbstractItemModel::dataChanged, this, [&] {
            if (percentWhenStarted < 0 && f.stateOf(QStringLiteral("b")) == QLatin1String("downloading"))
                percentWhenStarted = f.role(QStringLiteral("b"), DownloadsListModel::PercentRole).toInt();
        });
        QCOMPARE(f.tap(QStringLiteral("a")), Tap::cancel);
        QCOMPARE(f.stateOf(QStringLiteral("a")), QStringLiteral("notDownloaded"));
        QCOMPARE(f.role(QStringLiteral("a"), DownloadsListModel::ActionIconRole).toString(),
            QStringLiteral("assets/image/svg/downloads.svg"));
        QCOMPARE(f.role(QStringLiteral("a"), DownloadsListModel::PercentRole).toInt(), 0);

        QTRY_COMPARE(f.stateOf(QStringLiteral("b")), QStringLiteral("downloading"));
        QCOMPARE(percentWhenStarted, 0);
        // One request for a before it was cancelled and one for b.
        QTRY_COMPARE(f.server.fileRequests(), 2);
        QVERIFY(!QFile::exists(f.downloads.filePath(QStringLiteral("a.mp4"))));
    }

    void progressRedrawsOnlyThatRow()
    {
        Fixture f;
        QVERIFY(f.signedIn());
        QCOMPARE(f.tap(QStringLiteral("a")), Tap::enqueue);
        // The spies start after the tap because enqueueing changes the row's state and icon too.
        // From here on, progress is the only thing expected to change.
        QSignalSpy reset(f.state->rows(), &QAbstractItemModel::modelReset);
        QSignalSpy changed(f.state->rows(), &QAbstractItemModel::dataChanged);
        // Two percent is 400,000 bytes, about 25 chunks, so several progress reports have passed
        // through the model by then.
        QTRY_VERIFY(f.state->percent() >= 2);
        QVERIFY(!changed.isEmpty());
        // The arguments of dataChanged are the first index, the last index and the list of roles.
        // Naming PercentRole alone keeps the view from re-reading title, poster and the rest on
        // each progress step.
        for (const QList<QVariant> &args : changed) {
            QCOMPARE(args[0].toModelIndex().row(), f.rowOf(QStringLiteral("a")));
            QCOMPARE(args[2].value<QList<int>>(), QList<int> { DownloadsListModel::PercentRole });
        }
        QCOMPARE(reset.size(), 0);
    }

    // A transfer cut off part way leaves its part on disk: the row says how
    // far it got, also after a resumed transfer is cut off again, and a part
    // whose whole size was never learnt shows no progress.
    void cutOffTransferShowsHowFarItGot_data()
    {
        QTest::addColumn<QList<qint64>>("cuts"); // where each attempt's body ends
        QTest::addColumn<int>("percent");
        // 5,000,000 of 20,000,000 bytes is 25 percent.
        QTest::newRow("cut once") << QList<qint64> { kSlowSize / 4 } << 25;
        // Cuts are positions in the whole file, not lengths of an attempt. The second attempt goes
        // on from 5,000,000 and ends at 12,000,000, hence 60 percent; adding both numbers up would
        // wrongly give 85.
        QTest::newRow("resumed and cut again") << QList<qint64> { kSlowSize / 4, kSlowSize * 3 / 5 } << 60;
        // With no cuts the download loop is skipped and the test plants a part file by hand, so
        // nothing has recorded how large the whole file is.
        QTest::newRow("part of unknown size") << QList<qint64> {} << 0;
    }

    void cutOffTransferShowsHowFarItGot()
    {
        QFETCH(QList<qint64>, cuts);
        QFETCH(int, percent);
        Fixture f;
        QVERIFY(f.signedIn());
        // At the fixture's slow pace the first 5,000,000 bytes alone would take about 9 seconds.
        // Larger chunks without a delay reach the cuts quickly.
        f.server.setChunkDelayMs(0);
        f.server.setChunkSize(1 << 20);
        QSignalSpy failed(f.provider.get(), &DownloadManagerProvider::downloadFailed);
        for (const qint64 cut : cuts) {
            // Set before the tap, since the cut applies to the next body the server sends.
            f.server.cutNextBodyAt(cut);
            QCOMPARE(f.tap(QStringLiteral("a")), Tap::enqueue);
            QVERIFY(failed.wait(20000));
            // The failure signal may come before the row has settled, and the next round's tap
            // must find it idle to answer enqueue again.
            QTRY_COMPARE(f.stateOf(QStringLiteral("a")), QStringLiteral("notDownloaded"));
        }
        if (cuts.isEmpty()) {
            // Unfinished files sit in .partial under the same name the finished file will have, so
            // a part is not mistaken for a downloaded video.
            QVERIFY(QDir(f.downloads.path()).mkpath(QStringLiteral(".partial")));
            QFile part(f.downloads.filePath(QStringLiteral(".partial/a.mp4")));
            QVERIFY(part.open(QIODevice::WriteOnly));
            part.write(QByteArray(4096, 'x'));
        }
        // The planted part was written after the provider's first look and needs this re-read to
        // be noticed. For the cut transfers it shows that the figure survives a re-read.
        f.provider->readVideoAtDatabase();
        QCOMPARE(f.stateOf(QStringLiteral("a")), QStringLiteral("notDownloaded"));
        QCOMPARE(f.role(QStringLiteral("a"), DownloadsListModel::PercentRole).toInt(), percent);
        // b has no part on disk, so a's figure must not show up on its row.
        QCOMPARE(f.role(QStringLiteral("b"), DownloadsListModel::PercentRole).toInt(), 0);
    }

    // Opened while the box is still opening: the rows come once it opens.
    void listAppearsWhenTheBoxOpens()
    {
        Fixture f(QStringLiteral("token"), false);
        QVERIFY(!f.storage->isOpen());
        // A state built over a box that is still opening has an empty list, which is not an error.
        QCOMPARE(f.state->rows()->count(), 0);
        QTRY_COMPARE(f.state->rows()->count(), 5);
        // The rows come with their disk state already worked out, not merely with the stored
        // records.
        QCOMPARE(f.stateOf(QStringLiteral("d")), QStringLiteral("downloaded"));
    }

    // A damaged record in the middle of the list costs that record only, and
    // the screen says so once in the run: not again on the next visit.
    void damagedRecordsAreSaidOncePerRun()
    {
        // Built without the Fixture, because the box file has to be damaged before a VideoStorage
        // opens it.
        QTemporaryDir home;
        QTemporaryDir downloads;
        {
            // The inner scope closes the store before the file is edited below, so the bytes read
            // are complete and nothing writes over the damage later.
            RecordBoxStore store(home.path());
            store.registerAdapter<DownloadsModel>(std::make_shared<DownloadsModelAdapter>());
            // The name must be the one VideoStorage uses, or it would open a different box and
            // find no records.
            auto box = store.openBox<DownloadsModel>(QString::fromLatin1(VideoStorage::kBoxName));
            for (const char *id : { "a", "b", "c" }) {
                DownloadsModel r;
                r.id = QString::fromLatin1(id);
                r.title = QStringLiteral("فیلم");
                box->put(r.id, r);
            }
        }
        QFile file(home.filePath(QStringLiteral("video-storage.box")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // A record starts with its own total length, four bytes, little endian, so the length of
        // the first is also the offset of the second. If the first were 60 bytes long, the second
        // would start at 60 and its length would be read from bytes 60 to 63.
        const qsizetype second = qFromLittleEndian<quint32>(bytes.constData());
        const qint64 damagedBytes = qFromLittleEndian<quint32>(bytes.constData() + second);
        // Flips all bits of one byte behind the length field, which is sure to change it. The
        // length itself stays intact, so the record after the damaged one can still be found.
        bytes[second + 12] = char(~bytes[second + 12]);
        // readAll() left the position at the end. Without going back, the write would append a
        // second copy instead of replacing the bytes.
        QVERIFY(file.seek(0));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();

        VideoStorage storage(home.path());
        DownloadManagerProvider provider(&storage, std::make_shared<DownloadManager>(downloads.path()));
        provider.setFinishedNotifier({});
        // Just the two members this test needs are set. There is no token or sign-in callback, so
        // rows are not tapped here.
        DownloadsPageState::Backend backend;
        backend.provider = &provider;
        backend.takeDamageNotice = [&storage] { return storage.takeDamageNotice(); };

        // Opened before the box: the notice comes with the rows.
        DownloadsPageState first(backend);
        QSignalSpy noticeChanged(&first, &DownloadsPageState::damageNoticeChanged);
        QCOMPARE(first.damageNotice(), QString());
        // a and c are left; b was the damaged one.
        QTRY_COMPARE(first.rows()->count(), 2);
        // The byte count covers the whole damaged record including its length field, and is
        // written in Persian digits like the count of records.
        QCOMPARE(first.damageNotice(),
            QStringLiteral("بخشی از فهرست دانلودها خراب بود: ۲ رکورد بازیابی شد و %1 بایت کنار گذاشته شد.")
                .arg(PersianDate::toPersianDigits(QString::number(damagedBytes))));
        QCOMPARE(noticeChanged.size(), 1);
        // The storage keeps its counts after the notice has been taken, so they can still be read.
        QCOMPARE(storage.recoveredRecords(), 2);
        QCOMPARE(storage.setAsideBytes(), damagedBytes);
        provider.readVideoAtDatabase(); // more changes do not say it again
        QCOMPARE(noticeChanged.size(), 1);
        first.dismissDamageNotice();
        QCOMPARE(first.damageNotice(), QString());
        // Once dismissed, the notice must not return when the records are read again.
        provider.readVideoAtDatabase();
        QCOMPARE(first.damageNotice(), QString());

        // A second visit over the same storage. The box is already open, so the rows are there at
        // once, and the notice is empty because the first screen took it.
        DownloadsPageState again(backend);
        QCOMPARE(again.rows()->count(), 2);
        QCOMPARE(again.damageNotice(), QString());
    }

    // The row model keeps rows that stay and only inserts, removes or redraws
    // what changed; the tester checks every signal is consistent.
    void modelMovesToNewRows_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // inserted and removed count rows, however many signals carry them, while redrawn counts
        // dataChanged signals.
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("redrawn");
        QTest::addColumn<bool>("startedOver");

        // One letter per row id; an upper-case letter is the same row downloaded.
        QTest::newRow("same") << "abc"
                              << "abc" << 0 << 0 << 0 << false;
        QTest::newRow("one row changes") << "abc"
                                         << "aBc" << 0 << 0 << 1 << false;
        QTest::newRow("new row first") << "abc"
                                       << "xabc" << 1 << 0 << 0 << false;
        QTest::newRow("new rows between") << "abc"
                                          << "axybc" << 2 << 0 << 0 << false;
        QTest::newRow("rows go away") << "abcde"
                                      << "ae" << 0 << 3 << 0 << false;
        // b and d stay in place while a and c make way for x and y, so inserts and removals have
        // to be mixed around rows that are kept.
        QTest::newRow("go away and come") << "abcd"
                                          << "xbyd" << 2 << 2 << 0 << false;
        QTest::newRow("from empty") << ""
                                    << "abc" << 3 << 0 << 0 << false;
        QTest::newRow("to empty") << "abc"
                                  << "" << 0 << 3 << 0 << false;
        // The same rows in a new order cannot be expressed by inserts and removals around kept
        // rows, so the model resets. The three counts are not checked in this case.
        QTest::newRow("order changes") << "abc"
                                       << "cab" << 0 << 0 << 0 << true;
    }

    void modelMovesToNewRows()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        QFETCH(int, redrawn);
        QFETCH(bool, startedOver);

        // The title is built from the lower-cased id, so "b" and "B" give rows that differ in
        // state alone and must lead to a redraw, not to a removal and an insert.
        const auto rowsOf = [](const QString &letters) {
            QList<DownloadRow> rows;
            for (const QChar c : letters) {
                DownloadRow row;
                row.id = c.toLower();
                row.title = QStringLiteral("title ") + row.id;
                row.state = c.isUpper() ? DownloadRowState::downloaded : DownloadRowState::notDownloaded;
                rows.append(row);
            }
            return rows;
        };
        DownloadsListModel model;
        // Attached before the first fill, so the step from an empty model is checked as well.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(rowsOf(before));

        // The spies come after the first setRows, whose inserts would otherwise be added to the
        // totals.
        QSignalSpy insertedSpy(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removedSpy(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changedSpy(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy resetSpy(&model, &QAbstractItemModel::modelReset);
        model.setRows(rowsOf(after));

        // Compares the contents apart from the signals: a model could report plausible changes and
        // still hold the wrong rows.
        QCOMPARE(model.rows(), rowsOf(after));
        QCOMPARE(resetSpy.size() == 1, startedOver);
        if (startedOver)
            return;
        // Both signals carry parent, first and last row, so one signal covers last - first + 1
        // rows. For "axybc" a single signal for rows 1 to 2 gives 2, and so would two signals for
        // one row each; the test leaves the grouping to the model.
        const auto total = [](const QSignalSpy &spy) {
            int n = 0;
            for (const QList<QVariant> &args : spy)
                n += args[2].toInt() - args[1].toInt() + 1;
            return n;
        };
        QCOMPARE(total(insertedSpy), inserted);
        QCOMPARE(total(removedSpy), removed);
        QCOMPARE(changedSpy.size(), redrawn);
    }
};

// No window is created, so a QCoreApplication is enough. It still supplies the event loop that the
// transfers, the token and the opening of the box depend on.
QTEST_GUILESS_MAIN(TestDownloadsScreen)
#include "test_downloads_screen.moc"
