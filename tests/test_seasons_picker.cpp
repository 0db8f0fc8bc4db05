/*
 * Drives a SeasonsPicker as the title page would: a reply read from a JSON fixture goes in through
 * setContent, then seasons, episodes and files are picked by index. Results are read back where
 * they land: the episodes model, the storage box, the snack bar or the sheet's signals, and the
 * list of opened routes. Adding and playing are asynchronous tasks, run to their end with await,
 * and several tests depend on the box still opening, failing to open or failing to write. The
 * snack bar queue and the orientation counter are shared by the whole process, so tests clear the
 * first and compare the second with an earlier reading. Episode actions need setAccessToken first;
 * the movie sheet's actions do not.
 */
#include "config/app_colors.h"
#include "core/utils/media_url.h"
#include "core/utils/orientation.h"
#include "features/main/presentation/video_player/video_player_state.h"
#include "seasons_fakes.h"
#include "ui_fakes.h"

#include <QAbstractItemModelTester>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

using seasonsfakes::await;
using seasonsfakes::fixture;
using seasonsfakes::Harness;
using Outcome = SeasonsPicker::AddOutcome;

// Lets QTest carry an optional season number in a data column. It has to stand at global scope,
// ahead of the addColumn and QFETCH calls that name the type.
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {
// A file row as read, without its direction marks.
QString withoutMarks(QString text)
{
    // U+200F is the right-to-left mark; U+2068 and U+2069 open and close an isolate. The text is
    // taken by value, so the caller's row keeps its marks and can still be checked for them.
    return text.remove(QChar(0x200F)).remove(QChar(0x2068)).remove(QChar(0x2069));
}

// Without a token, adding or playing an episode file ends in the sign-in message, so tests of
// later steps set this one first.
const QString kToken = QStringLiteral("token");
// The messages are spelled out here instead of being read from the picker, so a changed wording
// shows up as a failed comparison.
const QString kAdded = QStringLiteral("به لیست دانلود ها اضافه شد.");
const QString kListed = QStringLiteral("این ویدیو در لیست دانلود ها قرار دارد.");
const QString kSignIn = QStringLiteral("لطفا به حساب کاربری خود وارد شوید.");
// The entry an episode file is played with: everything null but these two.
const char *const kPickedEntry
    = R"({"id":null,"title":null,"encoder":null,"fileSize":null,"qualitySampleImage":null,)"
      R"("resolution":null,"subbed":null,"dubbed":"0","fileType":null,)"
      R"("downloadUrl":"http://127.0.0.1:9/s2e3-720.mkv"})";

// The colour tells the outcome apart as much as the text does: blue for a stored record, orange
// for one already listed, red for a needed sign-in or a failed store.
QColor blue()
{
    return AppColors::color(AppColors::blueC8);
}
QColor orange()
{
    return AppColors::color(AppColors::orange1C);
}
QColor red()
{
    return AppColors::color(AppColors::red40);
}

// A season of `count` episodes, each with one file.
VideoContentModel longSeason(int count)
{
    StreamData season;
    season.seasonNumber = 1;
    // The list is optional, so it must be given a value before the loop appends through it;
    // dereferencing an empty optional is undefined. The appended episodes are default-made, since
    // the caller looks at nothing but their number and their labels.
    season.episodes = QList<Episodes>();
    for (int i = 0; i < count; ++i)
        season.episodes->append(Episodes());
    VideoContentModel content;
    content.movie = MovieContent();
    content.streamData = QList<StreamData> { season };
    return content;
}

// Takes the titles in row order, so one comparison covers the number of rows, their order and
// their wording.
QStringList episodeTitles(SeasonEpisodesModel *model)
{
    QStringList out;
    for (const auto &row : model->rows())
        out.append(row.episodeTitle);
    return out;
}
} // namespace

// QtTest runs each private slot as a test, apart from init and the slots ending in _data, which
// supply the rows for the test of the same name. Tests build their own Harness or storage, so no
// stored record passes from one to the next.
class TestSeasonsPicker : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before each test and before each data row. The queue is a singleton, so a
    // bar left by one test would otherwise satisfy or spoil the next one's checks.
    void init() { uifakes::clearSnackBars(); }

    void labelsUseNumberWords_data()
    {
        QTest::addColumn<std::optional<qint64>>("seasonNumber");
        QTest::addColumn<QString>("season");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("episode");
        // The two halves of a row are independent. A season number is worded as it stands, while a
        // position counts from zero and is worded one higher: season 1 and position 0 both read
        // "یک".
        QTest::newRow("first") << std::optional<qint64>(1) << "فصل یک" << 0 << "قسمت یک";
        QTest::newRow("compound") << std::optional<qint64>(45) << "فصل چهل و پنج" << 120
                                  << "قسمت صد و بیست و یک";
        // Position 199 is episode 200, the last number that has words. A missing season number
        // gives a dash instead of a word.
        QTest::newRow("no season number") << std::optional<qint64>() << "فصل -" << 199 << "قسمت دویست";
        // One step past the upper end on both sides: season 201, and position 200, which is
        // episode 201.
        QTest::newRow("out of range") << std::optional<qint64>(201) << "فصل -" << 200 << "قسمت -";
        // Position -1 would be episode 0, so both halves test zero, the first value below the
        // range.
        QTest::newRow("zero and below") << std::optional<qint64>(0) << "فصل -" << -1 << "قسمت -";
    }
    void labelsUseNumberWords()
    {
        QFETCH(std::optional<qint64>, seasonNumber);
        QFETCH(QString, season);
        QFETCH(int, position);
        QFETCH(QString, episode);
        QCOMPARE(SeasonsPicker::seasonLabel(seasonNumber), season);
        QCOMPARE(SeasonsPicker::episodeLabel(position), episode);
    }

    void chipsAndEpisodeRowsOfAReply()
    {
        Harness h;
        // Watches the model for the rest of the test and reports a failure if its indexes, row
        // counts or change signals ever disagree while the picker swaps seasons.
        QAbstractItemModelTester tester(h.picker->episodes());
        QSignalSpy contentChanged(h.picker.get(), &SeasonsPicker::contentChanged);
        h.picker->setContent(fixture(QStringLiteral("series.json")));
        QCOMPARE(contentChanged.count(), 1);
        QVERIFY(h.picker->hasStreamData());
        // The third season has no number that can be put in words, yet it keeps its chip. Dropping
        // it would shift the index that selectSeason takes for the seasons after it.
        QCOMPARE(h.picker->seasonLabels(), QStringList({ "فصل یک", "فصل دو", "فصل -", "فصل چهار" }));
        QCOMPARE(h.picker->posterUrl(), QStringLiteral("http://127.0.0.1:8750/upload/posters/t7.jpg"));

        // Episodes are numbered by position, not by their episodeNumber.
        h.picker->selectSeason(1);
        // selectSeason takes an index from zero, while selectedSeason answers from one: index 1 is
        // reported as 2.
        QCOMPARE(h.picker->selectedSeason(), 2);
        QCOMPARE(episodeTitles(h.picker->episodes()), QStringList({ "قسمت یک", "قسمت دو", "قسمت سه" }));
        const auto &rows = h.picker->episodes()->rows();
        QCOMPARE(rows.at(0).seasonTitle, QStringLiteral("فصل دو"));
        QVERIFY(rows.at(1).files.isEmpty()); // an episode without "files"
        QCOMPARE(rows.at(2).files.size(), 2);
        QCOMPARE(rows.at(2).files.at(1).toMap().value("encodeName").toString(), QStringLiteral("720p x264"));

        // The chip's label comes from seasonNumber; the card's from the position.
        h.picker->selectSeason(2);
        QCOMPARE(h.picker->episodes()->count(), 0);
        h.picker->selectSeason(3); // a season without "episodes"
        QCOMPARE(h.picker->episodes()->count(), 0);
        h.picker->selectSeason(4); // no such chip
        h.picker->selectSeason(-1);
        // Indexes 4 and -1 are both outside the four chips and are ignored, so the selection is
        // still the one made by selectSeason(3).
        QCOMPARE(h.picker->selectedSeason(), 4);

        // The 201st episode has no words.
        h.picker->setContent(longSeason(201));
        QCOMPARE(h.picker->episodes()->count(), 201);
        QCOMPARE(h.picker->episodes()->rows().at(199).episodeTitle, QStringLiteral("قسمت دویست"));
        QCOMPARE(h.picker->episodes()->rows().at(200).episodeTitle, QStringLiteral("قسمت -"));

        // A movie has no seasons section.
        h.picker->setContent(fixture(QStringLiteral("movie.json")));
        QVERIFY(!h.picker->hasStreamData());
        QVERIFY(h.picker->seasonLabels().isEmpty());
        QCOMPARE(h.picker->episodes()->count(), 0);
    }

    void newContentStartsAtSeasonOneWithEveryEpisodeClosed()
    {
        Harness h;
        QAbstractItemModelTester tester(h.picker->episodes());
        VideoContentModel content = fixture(QStringLiteral("series.json"));
        // Gives the reply leftover view state: another season selected, the list hidden and an
        // episode open. setContent has to override all three, not just leave defaults alone.
        content.selectedSeason = 2;
        content.showEpisodes = false;
        (*(*content.streamData)[1].episodes)[2].isExpanded = true;
        h.picker->setContent(content);
        QCOMPARE(h.picker->selectedSeason(), 1);
        QVERIFY(h.picker->showEpisodes());
        // The selection is kept in the picker's copy of the content too, so both places must have
        // gone back to one.
        QCOMPARE(h.picker->content()->selectedSeason, 1);
        for (const StreamData &season : *h.picker->content()->streamData) {
            // A season may have no episode list, and value_or then gives an empty one to walk. It
            // returns by value, and the range-for keeps that temporary alive for the whole loop.
            for (const Episodes &episode : season.episodes.value_or(QList<Episodes>()))
                QVERIFY(!episode.isExpanded);
        }

        // Opening an episode changes only that row, and the title's record.
        QSignalSpy changed(h.picker->episodes(), &QAbstractItemModel::dataChanged);
        h.picker->toggleEpisode(1);
        QCOMPARE(changed.count(), 1);
        // dataChanged carries the first index, the last index and the roles, so argument 0 names
        // the row and argument 2 what changed in it. Reporting just IsExpandedRole spares the view
        // from rebuilding the rest of the row.
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(
            changed.at(0).at(2).value<QList<int>>(), QList<int>({ SeasonEpisodesModel::IsExpandedRole }));
        QVERIFY(h.picker->episodes()->rows().at(1).isExpanded);
        // The open state is written back into the content as well as the row. That copy is what
        // lets it survive the rows being replaced when another season is shown.
        QVERIFY((*h.picker->content()->streamData)[0].episodes->at(1).isExpanded);
        h.picker->toggleEpisode(7); // no such episode
        QCOMPARE(changed.count(), 1);

        // An opened episode stays open when its season is shown again...
        h.picker->selectSeason(1);
        h.picker->selectSeason(0);
        QVERIFY(h.picker->episodes()->rows().at(1).isExpanded);
        h.picker->toggleShowEpisodes();
        QVERIFY(!h.picker->showEpisodes());

        // ...but the same reply read again starts over.
        h.picker->selectSeason(1);
        h.picker->setContent(fixture(QStringLiteral("series.json")));
        QCOMPARE(h.picker->selectedSeason(), 1);
        QVERIFY(h.picker->showEpisodes());
        QVERIFY(!h.picker->episodes()->rows().at(1).isExpanded);
    }

    void episodeFileRecordCarriesEveryField()
    {
        Harness h;
        h.picker->setContent(fixture(QStringLiteral("series.json")));
        h.picker->setAccessToken(kToken);
        // Indexes count from zero: season index 1, episode 2 and file 1 mean the second season,
        // third episode, second file, whose id is 2302.
        h.picker->selectSeason(1);
        QCOMPARE(await(h.picker->addEpisodeFileTask(2, 1)), Outcome::Added);
        QCOMPARE(SnackBarQueue::instance().text(), kAdded);
        QCOMPARE(SnackBarQueue::instance().color(), blue());

        // Fields not set here must be unset in the stored record too, because whole records are
        // compared. An episode file thus carries no fileSize, unlike a movie file, and its image
        // is the upload path, not the full address that posterUrl gives.
        DownloadsModel expected;
        expected.id = QStringLiteral("2302");
        expected.title = QStringLiteral("سریال آزمایشی");
        expected.downloadUrl = QStringLiteral("http://127.0.0.1:9/s2e3-720.mkv");
        expected.image = QStringLiteral("posters/t7.jpg");
        // Built from the season label, the episode label and the file's encodeName, in that order.
        expected.episodeTitle = QStringLiteral("فصل دو, قسمت سه - 720p x264");
        QCOMPARE(h.storage->box()->values(), std::vector<DownloadsModel>({ expected }));

        // It is on disk, not only in memory.
        h.picker.reset();
        // The first storage is gone before a second one opens the same folder, so the record read
        // below can come from nowhere but the disk. The folder belongs to the harness and stays
        // until the test ends.
        h.storage.reset();
        VideoStorage again(h.dir.path());
        // Opening the box finishes later, not in the constructor, so this polls before box() is
        // read.
        QTRY_VERIFY(again.isOpen());
        QCOMPARE(again.box()->get(QStringLiteral("2302")), std::optional<DownloadsModel>(expected));
    }

    // The downloads list tells two files of one episode apart by their label.
    void filesOfOneEpisodeReadApart()
    {
        Harness h;
        h.picker->setContent(fixture(QStringLiteral("series.json")));
        h.picker->setAccessToken(kToken);
        h.picker->selectSeason(1);
        QCOMPARE(await(h.picker->addEpisodeFileTask(2, 0)), Outcome::Added);
        QCOMPARE(await(h.picker->addEpisodeFileTask(2, 1)), Outcome::Added);
        // get returns an optional, and reading through it is valid here because both adds have
        // just been checked as Added.
        QCOMPARE(h.storage->box()->get(QStringLiteral("2301"))->episodeTitle,
            std::optional<QString>(QStringLiteral("فصل دو, قسمت سه - 1080p")));
        QCOMPARE(h.storage->box()->get(QStringLiteral("2302"))->episodeTitle,
            std::optional<QString>(QStringLiteral("فصل دو, قسمت سه - 720p x264")));
    }

    void addingTwiceShowsItIsListedAndKeepsOneRecord()
    {
        Harness h;
        h.picker->setContent(fixture(QStringLiteral("series.json")));
        h.picker->setAccessToken(kToken);
        // No season was picked, so the indexes refer to the first one, where setContent starts;
        // its first file has the id 1101.
        QCOMPARE(await(h.picker->addEpisodeFileTask(0, 0)), Outcome::Added);
        QCOMPARE(SnackBarQueue::instance().text(), kAdded);
        QCOMPARE(await(h.picker->addEpisodeFileTask(0, 0)), Outcome::AlreadyListed);
        // The blue bar on show gives way at once to the orange one.
        QCOMPARE(SnackBarQueue::instance().waiting(), 0);
        QCOMPARE(SnackBarQueue::instance().text(), kListed);
        QCOMPARE(SnackBarQueue::instance().color(), orange());
        QCOMPARE(h.storage->box()->size(), 1);
        // Records are keyed by file id, which is how the second add finds the first.
        QCOMPARE(h.storage->box()->keys(), QStringList({ "1101" }));
    }

    void withoutSignInNothingIsOpenedOrStored()
    {
        Harness h;
        h.picker->setContent(fixture(QStringLiteral("series.json")));
        QCOMPARE(await(h.picker->addEpisodeFileTask(0, 0)), Outcome::SignInNeeded);
        QCOMPARE(SnackBarQueue::instance().text(), kSignIn);
        QCOMPARE(SnackBarQueue::instance().color(), red());
        // Takes away the message of the refused add, so the next check can be met only by the one
        // the refused play shows.
        uifakes::clearSnackBars();
        await(h.picker->playEpisodeFileTask(0, 0));
        QCOMPARE(SnackBarQueue::instance().text(), kSignIn);
        QCOMPARE(SnackBarQueue::instance().waiting(), 0);
        QVERIFY(h.opened.isEmpty());
        QCOMPARE(h.storage->box()->size(), 0);
    }

    void filesThatCannotBeAddedAddNothing_data()
    {
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::addColumn<int>("file");
        // The numbers are season, episode and file, all from zero. The first three rows use the
        // files of one episode, each lacking something different; the last four point at a place
        // where no file exists.
        QTest::newRow("empty address list") << 0 << 1 << 0;
        QTest::newRow("no id") << 0 << 1 << 1;
        QTest::newRow("address not text") << 0 << 1 << 2;
        QTest::newRow("episode without files") << 1 << 1 << 0;
        QTest::newRow("no such file") << 1 << 0 << 5;
        QTest::newRow("no such episode") << 1 << 9 << 0;
        QTest::newRow("season without episodes") << 2 << 0 << 0;
    }
    void filesThatCannotBeAddedAddNothing()
    {
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(int, file);
        // Sends crash reports to a temporary folder while it lives. It is declared before the
        // harness, so it is destroyed after it and still covers the picker's teardown.
        uifakes::CrashReportsInTempDir reports;
        Harness h;
        h.picker->setContent(fixture(QStringLiteral("series.json")));
        h.picker->setAccessToken(kToken);
        h.picker->selectSeason(season);
        QCOMPARE(await(h.picker->addEpisodeFileTask(episode, file)), Outcome::NothingToAdd);
        // An add with nothing to store is silent: the outcome alone tells the caller. This relies
        // on init having emptied the queue.
        QVERIFY(!SnackBarQueue::instance().isVisible());
        QCOMPARE(h.storage->box()->size(), 0);
    }

    void aFileAlreadyListedIsReportedEvenWithoutAddress()
    {
        Harness h;
        DownloadsModel earlier;
        // This is the id of the file with the empty address list, which gives NothingToAdd when
        // the box is empty. Getting AlreadyListed shows that the picker looks the id up before it
        // looks at the address.
        earlier.id = QStringLiteral("1201");
        h.storage->box()->put(earlier.id, earlier);
        h.picker->setContent(fixture(QStringLiteral("series.json")));
        h.picker->setAccessToken(kToken);
        QCOMPARE(await(h.picker->addEpisodeFileTask(1, 0)), Outcome::AlreadyListed);
        QCOMPARE(SnackBarQueue::instance().text(), kListed);
    }

    // Success is shown only for a record that was stored: an add made while
    // the box is still opening waits for it, and one that cannot reach the
    // box says so.
    void addWaitsForTheBoxStillOpening()
    {
        Harness h(false);
        // Passing false skips the harness's wait for the box. This check makes sure the add below
        // really starts early; with an open box the test would pass without any waiting.
        QVERIFY(!h.storage->isOpen());
        h.picker->setContent(fixture(QStringLiteral("series.json")));
        h.picker->setAccessToken(kToken);
        QCOMPARE(await(h.picker->addEpisodeFileTask(0, 0)), Outcome::Added);
        QVERIFY(h.storage->isOpen());
        QCOMPARE(h.storage->box()->keys(), QStringList({ "1101" }));
        QCOMPARE(SnackBarQueue::instance().text(), kAdded);
    }

    void secondTapWhileWaitingAddsNothingMore()
    {
        Harness h(false);
        h.picker->setContent(fixture(QStringLiteral("series.json")));
        h.picker->setAccessToken(kToken);
        // The task is held, not awaited, so it is still waiting for the box when the second tap
        // comes. That second call returns at once with no message, and the first goes on to store
        // the record.
        auto first = h.picker->addEpisodeFileTask(0, 0);
        QCOMPARE(await(h.picker->addEpisodeFileTask(0, 0)), Outcome::NothingToAdd);
        QCOMPARE(await(std::move(first)), Outcome::Added);
        QCOMPARE(SnackBarQueue::instance().text(), kAdded);
        // One bar on show and none queued: the two taps together produced a single message.
        QCOMPARE(SnackBarQueue::instance().waiting(), 0);
    }

    void addReportsABoxThatCannotOpen()
    {
        QTemporaryDir dir;
        // The box's home is a file: the box cannot be made there.
        const QString home = dir.filePath(QStringLiteral("not-a-folder"));
        QFile blocker(home);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Declared before the picker, whose backend refers to it by reference, so it is destroyed
        // after the picker.
        VideoStorage storage(home);
        SeasonsPicker::Backend backend;
        backend.storage = [&storage] { return &storage; };
        // The limit is set well above the 2500 ms allowed below. An add that sat out the whole
        // wait would take 3000 ms and fail that check, so passing shows the failed open itself
        // ended it.
        backend.openWait = std::chrono::milliseconds(3000);
        SeasonsPicker picker(backend);
        picker.setContent(fixture(QStringLiteral("series.json")));
        picker.setAccessToken(kToken);

        QElapsedTimer clock;
        clock.start();
        QCOMPARE(await(picker.addEpisodeFileTask(0, 0)), Outcome::StoreFailed);
        QVERIFY2(clock.elapsed() < 2500, "a failed open ends the wait at once");
        QVERIFY(!storage.errorText().isEmpty());
        // The bar repeats the storage's own error text, so the reason the box could not open
        // reaches the user.
        QCOMPARE(SnackBarQueue::instance().text(), storage.errorText());
        QCOMPARE(SnackBarQueue::instance().color(), red());

        // The movie sheet says it in its own bar.
        QSignalSpy sheet(&picker, &SeasonsPicker::sheetMessage);
        picker.setContent(fixture(QStringLiteral("movie.json")));
        QCOMPARE(await(picker.addMovieFileTask(0)), Outcome::StoreFailed);
        QCOMPARE(sheet.count(), 1);
        QCOMPARE(sheet.at(0).at(0).toString(), storage.errorText());
        QVERIFY(sheet.at(0).at(0).toString() != kAdded);
    }

    void aFailedWriteIsReportedNotAdded()
    {
        Harness h;
        h.picker->setContent(fixture(QStringLiteral("series.json")));
        h.picker->setAccessToken(kToken);
        // While this limit holds, no file may grow: the box's write fails.
        const QString boxFile = h.storage->box()->file().filePath();
        rlimit before {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
        // The default action of SIGXFSZ ends the process. With the signal ignored, a write past
        // the limit returns an error instead, which is the failure the box has to handle.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = before;
        // Lowers just the soft limit to the box file's present size, so appending even one byte
        // fails. The hard limit is left alone, because an ordinary process may raise its soft
        // limit back up to it but could not raise a lowered hard one.
        tight.rlim_cur = rlim_t(QFileInfo(boxFile).size());
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
        // The outcome is kept and compared later. A failing QCOMPARE returns from the test at
        // once, which would leave the limit in force for the whole process and break the tests
        // that follow.
        const Outcome outcome = await(h.picker->addEpisodeFileTask(0, 0));
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);

        QCOMPARE(outcome, Outcome::StoreFailed);
        QCOMPARE(SnackBarQueue::instance().text(), QStringLiteral("ذخیره در فهرست دانلودها انجام نشد."));
        QCOMPARE(SnackBarQueue::instance().color(), red());
        // The record must be missing from memory too; otherwise the retry below would answer
        // AlreadyListed for something that never reached the disk.
        QCOMPARE(h.storage->box()->size(), 0);
        // Nothing half-written is left behind: the next add succeeds.
        QCOMPARE(await(h.picker->addEpisodeFileTask(0, 0)), Outcome::Added);
    }

    void addReportsNoBoxAfterTheWait()
    {
        SeasonsPicker::Backend backend;
        // A backend may have no storage to give at all. The add then waits for openWait, kept to
        // 50 ms here, and fails instead of waiting for ever.
        backend.storage = [] { return nullptr; };
        backend.openWait = std::chrono::milliseconds(50);
        SeasonsPicker picker(backend);
        picker.setContent(fixture(QStringLiteral("series.json")));
        picker.setAccessToken(kToken);
        QCOMPARE(await(picker.addEpisodeFileTask(0, 0)), Outcome::StoreFailed);
        QVERIFY(SnackBarQueue::instance().text() != kAdded);
        QCOMPARE(SnackBarQueue::instance().color(), red());
    }

    void playEpisodeFileHandsThePlayerItsEntry()
    {
        Harness h;
        h.picker->setContent(fixture(QStringLiteral("series.json")));
        h.picker->setAccessToken(kToken);
        h.picker->selectSeason(1);
        await(h.picker->playEpisodeFileTask(2, 1));
        QCOMPARE(h.opened.size(), 1);
        QCOMPARE(h.opened.at(0).path, QStringLiteral("/video-player"));
        const QVariantList args = h.opened.at(0).arguments.toList();
        QCOMPARE(args.size(), 3);
        QCOMPARE(args.at(0), QVariant(false));
        const DownloadList entry = args.at(1).value<DownloadList>();
        // Comparing the whole JSON also catches a field that should have stayed null. The entry's
        // id is among the nulls, so the recordId read below has to travel outside the entry.
        QCOMPARE(entry.toJson(), Json::parse(kPickedEntry));
        // Checked separately because the expected JSON has no key for it.
        QVERIFY(!entry.subtitleOn);
        // What the player page reads from it: the file's id keys its place;
        // the last episode of its season has nothing after it.
        const auto read = PlayerRoute::parse(h.opened.at(0).arguments);
        QVERIFY(!read.isOffline);
        QCOMPARE(read.videoFile->downloadUrl, std::optional<QString>("http://127.0.0.1:9/s2e3-720.mkv"));
        QCOMPARE(read.recordId, std::optional<QString>("2302"));
        QCOMPARE(read.titleId, std::optional<QString>("t7"));
        QVERIFY(read.next.isEmpty());
        // The media controls show the series with the episode, and its poster.
        QCOMPARE(VideoPlayerState::displayTitleFor(read), QStringLiteral("سریال آزمایشی - فصل دو، قسمت سه"));
        QCOMPARE(read.poster, std::optional<QString>(MediaUrl::upload(QStringLiteral("posters/t7.jpg"))));
        // Playing a file does not put it in the downloads list.
        QCOMPARE(h.storage->box()->size(), 0);

        // The first episode queues the later ones that have a file to play
        // (episode 2 has none), each with its file at the same place.
        await(h.picker->playEpisodeFileTask(0, 0));
        const auto first = PlayerRoute::parse(h.opened.last().arguments);
        QCOMPARE(first.recordId, std::optional<QString>("2101"));
        // Of the three episodes, the first is playing and the second has no files, which leaves
        // one. File index 0 is carried over, so the queued file is 2301, the 1080 one, and not
        // 2302.
        QCOMPARE(first.next.size(), 1);
        QCOMPARE(first.next.at(0).label, QStringLiteral("فصل دو، قسمت سه"));
        QCOMPARE(first.next.at(0).id, std::optional<QString>("2301"));
        QCOMPARE(first.next.at(0).downloadUrl, std::optional<QString>("http://127.0.0.1:9/s2e3-1080.mkv"));
        // Drops this opening again, so that the next one is the second in the list.
        h.opened.removeLast();

        // No address: the player still opens, with nothing to play.
        h.picker->selectSeason(0);
        await(h.picker->playEpisodeFileTask(1, 0));
        QCOMPARE(h.opened.size(), 2);
        QCOMPARE(h.opened.at(1).arguments.toList().at(1).value<DownloadList>().downloadUrl, std::nullopt);
    }

    void anAddressThatIsNotTextOpensNothing()
    {
        uifakes::CrashReportsInTempDir reports;
        Harness h;
        h.picker->setContent(fixture(QStringLiteral("series.json")));
        h.picker->setAccessToken(kToken);
        // File 2 of this episode has an address of the wrong type. Unlike an empty address list,
        // with which the player still opens, this stops the play and leaves one crash report.
        await(h.picker->playEpisodeFileTask(1, 2));
        QVERIFY(h.opened.isEmpty());
        QCOMPARE(CrashReporter::instance().pendingReports().size(), 1);
    }

    void mobileAllowsPortraitAgainAfterThePlayer()
    {
        Harness h;
        h.picker->setContent(fixture(QStringLiteral("series.json")));
        h.picker->setAccessToken(kToken);
        // The counter is a running total for the process, so the checks use its growth from here
        // and not its absolute value.
        const int before = Orientation::instance().requestCount();
        await(h.picker->playEpisodeFileTask(0, 0));
        QCOMPARE(Orientation::instance().requestCount(), before);
        h.picker->setMobile(true);
        await(h.picker->playEpisodeFileTask(0, 0));
        QCOMPARE(Orientation::instance().requestCount(), before + 1);
    }

    void movieRowText_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        // Both flags are set, and the row shows just the dubbed text.
        QTest::newRow("dubbed wins over subbed")
            << R"({"title":"1080p","encoder":"PSA","fileSize":"2 GB","dubbed":"1","subbed":"1"})"
            << "1080p - PSA - 2 GB - دوبله شده";
        QTest::newRow("subbed")
            << R"({"title":"720p","encoder":"RMT","fileSize":"1 GB","dubbed":"0","subbed":"1"})"
            << "720p - RMT - 1 GB - زیرنویس چسبیده داره";
        // The flag is accepted as the number 1 as well as the text "1".
        QTest::newRow("subbed as a number") << R"({"title":"a","encoder":"b","fileSize":"c","subbed":1})"
                                            << "a - b - c - زیرنویس چسبیده داره";
        // With neither flag set, the last separator is left out but a space remains after the
        // size; the expected text ends with it.
        QTest::newRow("neither")
            << R"({"title":"480p","encoder":"x","fileSize":"7 MB","dubbed":"0","subbed":"0"})"
            << "480p - x - 7 MB ";
        // The separators stay when title, encoder and size are missing, so three empty pieces
        // leave " -  -  - " ahead of the flag's text.
        QTest::newRow("missing pieces read as nothing") << R"({"dubbed":"1"})"
                                                        << " -  -  - دوبله شده";
    }
    void movieRowText()
    {
        QFETCH(QString, json);
        QFETCH(QString, text);
        const QString row
            = SeasonsPicker::movieFileText(DownloadList::fromJson(Json::parse(json.toStdString())));
        QCOMPARE(withoutMarks(row), text);
        // Right to left from its first character, whatever script the title is in.
        QVERIFY(row.startsWith(QChar(0x200F)));
        // Each isolate that is opened must be closed, or its direction would run on into the text
        // after it.
        QCOMPARE(row.count(QChar(0x2068)), row.count(QChar(0x2069)));
    }

    void movieRowsOfAReply()
    {
        Harness h;
        h.picker->setContent(fixture(QStringLiteral("movie.json")));
        const QVariantList rows = h.picker->movieFiles();
        // All four downloads get a row, even the last one, which has no id and so cannot be added.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(withoutMarks(rows.at(0).toMap().value("text").toString()),
            QStringLiteral("1080p - PSA - 2.1 GB - دوبله شده"));
        QCOMPARE(withoutMarks(rows.at(1).toMap().value("text").toString()),
            QStringLiteral("720p - RMT - 1.2 GB - زیرنویس چسبیده داره"));

        // A reply without downloads: an empty sheet whose actions do nothing.
        VideoContentModel bare = fixture(QStringLiteral("movie.json"));
        // Clears the optional itself, which is a different case from a list that is present but
        // empty.
        bare.downloads.reset();
        h.picker->setContent(bare);
        QVERIFY(h.picker->movieFiles().isEmpty());
        QSignalSpy sheet(h.picker.get(), &SeasonsPicker::sheetMessage);
        QSignalSpy close(h.picker.get(), &SeasonsPicker::sheetCloseRequested);
        QCOMPARE(await(h.picker->addMovieFileTask(0)), Outcome::NothingToAdd);
        await(h.picker->playMovieFileTask(0));
        QCOMPARE(sheet.count(), 0);
        // With no entry to play, the sheet is not asked to close either.
        QCOMPARE(close.count(), 0);
        QVERIFY(h.opened.isEmpty());
    }

    void movieFileAddedWithItsMessagesInTheSheet()
    {
        Harness h;
        h.picker->setContent(fixture(QStringLiteral("movie.json")));
        QSignalSpy sheet(h.picker.get(), &SeasonsPicker::sheetMessage);
        // Puts a bar on the screen first, so the check after the add can show that it was taken
        // down.
        SnackBarQueue::instance().showSnackBar(QStringLiteral("under the sheet"), Qt::gray);

        // The sheet's buttons need no sign-in of their own.
        QCOMPARE(await(h.picker->addMovieFileTask(0)), Outcome::Added);
        QCOMPARE(sheet.count(), 1);
        QCOMPARE(sheet.at(0).at(0).toString(), kAdded);
        QCOMPARE(sheet.at(0).at(1).value<QColor>(), blue());
        QVERIFY(!SnackBarQueue::instance().isVisible()); // the screen's bar is hidden, not used

        // A movie record has a fileSize and leaves episodeTitle unset, the reverse of an episode's
        // record.
        DownloadsModel expected;
        expected.id = QStringLiteral("812");
        expected.title = QStringLiteral("فیلم آزمایشی");
        expected.fileSize = QStringLiteral("2.1 GB");
        expected.downloadUrl = QStringLiteral("http://127.0.0.1:9/m3-1080.mkv");
        expected.image = QStringLiteral("posters/m3.jpg");
        QCOMPARE(h.storage->box()->get(QStringLiteral("812")), std::optional<DownloadsModel>(expected));

        QCOMPARE(await(h.picker->addMovieFileTask(0)), Outcome::AlreadyListed);
        QCOMPARE(sheet.count(), 2);
        QCOMPARE(sheet.at(1).at(0).toString(), kListed);
        QCOMPARE(sheet.at(1).at(1).value<QColor>(), orange());

        // An entry without id cannot be kept.
        QCOMPARE(await(h.picker->addMovieFileTask(3)), Outcome::NothingToAdd);
        QCOMPARE(sheet.count(), 2);
        QCOMPARE(h.storage->box()->size(), 1);
        QVERIFY(!SnackBarQueue::instance().isVisible());
    }

    void playMovieFileClosesTheSheetAndOpensTheEntry()
    {
        Harness h;
        h.picker->setContent(fixture(QStringLiteral("movie.json")));
        QSignalSpy close(h.picker.get(), &SeasonsPicker::sheetCloseRequested);
        // Stays -1 if the signal never comes. The handler notes how many routes were open when the
        // sheet was asked to close, so 0 proves that the closing came before the player opened.
        int closedBeforeOpening = -1;
        connect(h.picker.get(), &SeasonsPicker::sheetCloseRequested, this,
            [&] { closedBeforeOpening = int(h.opened.size()); });
        const int before = Orientation::instance().requestCount();
        await(h.picker->playMovieFileTask(1));
        QCOMPARE(close.count(), 1);
        QCOMPARE(closedBeforeOpening, 0);
        QCOMPARE(h.opened.size(), 1);
        QCOMPARE(h.opened.at(0).path, QStringLiteral("/video-player"));
        const QVariantList args = h.opened.at(0).arguments.toList();
        QCOMPARE(args.at(0), QVariant(false));
        const DownloadList entry = args.at(1).value<DownloadList>();
        // A movie file's entry is passed on complete, unlike an episode's, which is built with
        // nearly every field null.
        QCOMPARE(entry.toJson(), h.picker->content()->downloads->at(1).toJson());
        // The title's id goes along: the subtitle choice is kept per title.
        const auto read = PlayerRoute::parse(h.opened.at(0).arguments);
        QCOMPARE(read.titleId, std::optional<QString>("m3"));
        // The media controls name the film, not the file ("720p").
        QCOMPARE(VideoPlayerState::displayTitleFor(read), QStringLiteral("فیلم آزمایشی"));
        QCOMPARE(read.poster, std::optional<QString>(MediaUrl::upload(QStringLiteral("posters/m3.jpg"))));
        // Both layouts allow portrait again once the player has closed.
        QCOMPARE(Orientation::instance().requestCount(), before + 1);
    }
};

// Supplies main, which creates the application object and runs the tests. The .moc file is
// included below because a Q_OBJECT class defined in a .cpp needs its generated code in the same
// translation unit.
QTEST_MAIN(TestSeasonsPicker)
#include "test_seasons_picker.moc"
