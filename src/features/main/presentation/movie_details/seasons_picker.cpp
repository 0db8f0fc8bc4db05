/*
 * Turns one title's content into what the views show and carries out their taps to play or
 * download a file. The content copy in m_content holds the selected season and the expanded flags;
 * the episode model is a projection of it, rebuilt when the content or season changes and patched
 * when one episode is toggled. Playing collects an address and extras and awaits the backend's
 * nextRoute. Adding builds a record and passes it to store, which waits for the box if needed,
 * checks for a duplicate and writes. These actions are coroutines, so what they need after a wait
 * is copied or guarded beforehand.
 */
#include "features/main/presentation/movie_details/seasons_picker.h"

#include "config/app_colors.h"
#include "core/json/qml_value.h"
#include "core/utils/error_report.h"
#include "core/utils/media_url.h"
#include "core/utils/number_to_words.h"
#include "core/utils/orientation.h"
#include "core/widgets/common.h"
#include "core/widgets/snack_bar_queue.h"
#include "features/main/data/data_source/local/video_storage.h"
#include "features/main/presentation/movie_details/player_queue.h"
#include "features/main/presentation/video_player/player_route.h"

#include <QCoro/QCoroSignal>
#include <QDebug>
#include <QTimer>
#include <QUrl>

namespace {
const char *const kNotReady = "فهرست دانلودها هنوز آماده نیست؛ کمی بعد دوباره امتحان کنید.";
const char *const kStoreFailed = "ذخیره در فهرست دانلودها انجام نشد.";

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString orEmpty(const std::optional<QString> &value)
{
    return value.value_or(QString());
}
} // namespace

// Settles once the box has opened, failed to open, or the bound has passed.
class BoxOpenWait : public QObject {
    Q_OBJECT
public:
    // Folds four possible endings into one signal, so a coroutine has a single thing to await and
    // reads the actual result from the storage afterwards.
    BoxOpenWait(VideoStorage *storage, std::chrono::milliseconds bound)
    {
        connect(storage, &VideoStorage::opened, this, &BoxOpenWait::settled);
        connect(storage, &VideoStorage::openFailed, this, &BoxOpenWait::settled);
        // A storage destroyed during the wait sends neither of its own signals; this ends the wait
        // at once instead of at the bound.
        connect(storage, &QObject::destroyed, this, &BoxOpenWait::settled);
        QTimer::singleShot(bound, this, &BoxOpenWait::settled);
    }
signals:
    void settled();
};

namespace {
// The open box, or null with the reason in `error`.
QCoro::Task<VideoStorage *> waitForBox(
    QPointer<VideoStorage> storage, std::chrono::milliseconds bound, QString *error)
{
    // A box that already failed has an error text and is not waited for, since its failure signal
    // may have passed and the wait would run to the bound.
    if (storage && !storage->isOpen() && storage->errorText().isEmpty()) {
        BoxOpenWait wait(storage, bound);
        co_await qCoro(&wait, &BoxOpenWait::settled);
    }
    // The storage is checked again because it may have gone while this was suspended; the QPointer
    // is null then and the general not-ready text is given.
    if (storage && storage->isOpen())
        co_return storage.data();
    *error = storage && !storage->errorText().isEmpty() ? storage->errorText() : text(kNotReady);
    co_return nullptr;
}
} // namespace

int SeasonEpisodesModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: only the invalid root index has rows, and a row has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SeasonEpisodesModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid, out-of-range, child and other models' indexes, so m_rows.at below gets an
    // existing row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case EpisodeTitleRole:
        return row.episodeTitle;
    case SeasonTitleRole:
        return row.seasonTitle;
    case IsExpandedRole:
        return row.isExpanded;
    case FilesRole:
        return row.files;
    default:
        return {};
    }
}

QHash<int, QByteArray> SeasonEpisodesModel::roleNames() const
{
    return {
        { EpisodeTitleRole, "episodeTitle" },
        { SeasonTitleRole, "seasonTitle" },
        { IsExpandedRole, "isExpanded" },
        { FilesRole, "files" },
    };
}

void SeasonEpisodesModel::setRows(const QList<Row> &rows)
{
    // Compared before the assignment, as the old size is lost after it. A new season with the same
    // number of episodes resets the rows without a countChanged.
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = rows;
    endResetModel();
    if (countChanges)
        emit countChanged();
}

void SeasonEpisodesModel::setExpanded(int row, bool expanded)
{
    // An unchanged value sends no signal, and a row outside the list is ignored.
    if (row < 0 || row >= m_rows.size() || m_rows[row].isExpanded == expanded)
        return;
    m_rows[row].isExpanded = expanded;
    const QModelIndex at = index(row);
    // Only the one role of the one row is announced. A model reset here would make views rebuild
    // their delegates and lose the opening animation.
    emit dataChanged(at, at, { IsExpandedRole });
}

SeasonsPicker::SeasonsPicker(QObject *parent)
    : SeasonsPicker(defaultBackend(), parent)
{
}

// The model is a member that also has the picker as parent. Members are destroyed before the
// QObject base deletes its children, and the model leaves the child list as it goes, so it is not
// deleted twice.
SeasonsPicker::SeasonsPicker(Backend backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
    , m_episodes(this)
{
}

void SeasonsPicker::setContent(const std::optional<VideoContentModel> &content)
{
    // The picker changes its own copy from here on; the selections and expanded flags below do not
    // come from the caller's content.
    m_content = content;
    // Ids noted for the previous title no longer block an add. An add still waiting goes on, and
    // its later remove finds nothing to do.
    m_adding.clear();
    if (m_content) {
        m_content->selectedSeason = 1;
        m_content->showEpisodes = true;
        if (m_content->streamData) {
            for (StreamData &season : *m_content->streamData) {
                if (!season.episodes)
                    continue;
                for (Episodes &episode : *season.episodes)
                    episode.isExpanded = false;
            }
        }
    }
    // The rows are rebuilt before the signals, so a handler that reads the model already finds the
    // new title's episodes.
    rebuildEpisodes();
    emit contentChanged();
    emit selectedSeasonChanged();
    emit showEpisodesChanged();
}

void SeasonsPicker::setContentValue(const QVariant &content)
{
    // The type must match exactly. An undefined or null value from QML therefore clears the picker
    // rather than being converted into empty content.
    if (content.metaType() == QMetaType::fromType<VideoContentModel>())
        setContent(content.value<VideoContentModel>());
    else
        setContent(std::nullopt);
}

void SeasonsPicker::setAccessToken(const QString &token)
{
    if (token == m_accessToken)
        return;
    m_accessToken = token;
    emit accessTokenChanged();
}

void SeasonsPicker::setMobile(bool mobile)
{
    if (mobile == m_mobile)
        return;
    m_mobile = mobile;
    emit mobileChanged();
}

bool SeasonsPicker::hasStreamData() const
{
    return m_content && m_content->streamData && !m_content->streamData->isEmpty();
}

QStringList SeasonsPicker::seasonLabels() const
{
    QStringList labels;
    if (hasStreamData()) {
        // Chips are labelled with the season number in the data, while selection goes by position.
        // If the list starts with season 3, its chip says three but selectedSeason is 1.
        for (const StreamData &season : *m_content->streamData)
            labels.append(seasonLabel(season.seasonNumber));
    }
    return labels;
}

int SeasonsPicker::selectedSeason() const
{
    return m_content ? int(m_content->selectedSeason) : 1;
}

QString SeasonsPicker::posterUrl() const
{
    return m_content && m_content->movie ? MediaUrl::upload(m_content->movie->image) : QString();
}

QVariantList SeasonsPicker::movieFiles() const
{
    QVariantList rows;
    if (!m_content || !m_content->downloads)
        return rows;
    for (const DownloadList &entry : *m_content->downloads)
        rows.append(QVariantMap { { QStringLiteral("text"), movieFileText(entry) },
            { QStringLiteral("id"), qmlvalue::of(entry.id) } });
    return rows;
}

bool SeasonsPicker::showEpisodes() const
{
    return !m_content || m_content->showEpisodes;
}

void SeasonsPicker::selectSeason(int index)
{
    if (!hasStreamData() || index < 0 || index >= m_content->streamData->size())
        return;
    // Tapping the current chip again does nothing, so the model is not reset under the views.
    if (m_content->selectedSeason == index + 1)
        return;
    // The chip index counts from 0 and selectedSeason from 1, so index 2 selects season 3. The
    // rebuild must follow, as it reads this value.
    m_content->selectedSeason = index + 1;
    rebuildEpisodes();
    emit selectedSeasonChanged();
}

void SeasonsPicker::toggleEpisode(int episode)
{
    if (!hasStreamData())
        return;
    const qint64 season = m_content->selectedSeason - 1;
    if (season < 0 || season >= m_content->streamData->size())
        return;
    auto &episodes = (*m_content->streamData)[season].episodes;
    if (!episodes || episode < 0 || episode >= episodes->size())
        return;
    Episodes &entry = (*episodes)[episode];
    // The flag is changed in the content first and then mirrored in the model. rebuildEpisodes
    // reads it from the content, so an episode left open is open again when its season is selected
    // again.
    entry.isExpanded = !entry.isExpanded;
    m_episodes.setExpanded(episode, entry.isExpanded);
}

void SeasonsPicker::toggleShowEpisodes()
{
    if (!m_content)
        return;
    m_content->showEpisodes = !m_content->showEpisodes;
    emit showEpisodesChanged();
}

void SeasonsPicker::playEpisodeFile(int episode, int file)
{
    // QCoro starts the coroutine at the call and lets it run on after its Task object is dropped,
    // so QML need not wait. The same holds for the three wrappers below.
    [[maybe_unused]] auto task = playEpisodeFileTask(episode, file);
}

void SeasonsPicker::addEpisodeFile(int episode, int file)
{
    [[maybe_unused]] auto task = addEpisodeFileTask(episode, file);
}

void SeasonsPicker::playMovieFile(int index)
{
    [[maybe_unused]] auto task = playMovieFileTask(index);
}

void SeasonsPicker::addMovieFile(int index)
{
    [[maybe_unused]] auto task = addMovieFileTask(index);
}

QString SeasonsPicker::seasonLabel(const std::optional<qint64> &seasonNumber)
{
    return QStringLiteral("فصل ") + NumberToWords::getWord(seasonNumber.value_or(0));
}

QString SeasonsPicker::episodeLabel(int position)
{
    return QStringLiteral("قسمت ") + NumberToWords::getWord(qint64(position) + 1);
}

QString SeasonsPicker::movieFileText(const DownloadList &entry)
{
    // The row is Persian and reads right to left even when it starts with a
    // Latin title: a right-to-left mark sets the line's direction, and each
    // service value is isolated (FSI … PDI) so that a Latin or numeric value
    // stays whole and the pieces follow each other from the right.
    const auto isolated = [](const std::optional<QString> &value) {
        // A missing piece reads as nothing rather than as a placeholder word.
        const QString text = orEmpty(value);
        return text.isEmpty() ? text : QChar(0x2068) + text + QChar(0x2069);
    };
    // With title A, encoder B, size 1 GB and dubbed "1" the pieces read A - B - 1 GB - دوبله شده.
    // The separators stay even when a piece is missing.
    QString line = QChar(0x200F) + isolated(entry.title) + QStringLiteral(" - ") + isolated(entry.encoder)
        + QStringLiteral(" ");
    line += QStringLiteral("- ") + isolated(entry.fileSize) + QStringLiteral(" ");
    // Dubbed is tested first, so an entry marked both dubbed and subbed shows only the dubbed
    // note.
    if (entry.dubbed == QStringLiteral("1"))
        line += QStringLiteral("- دوبله شده");
    else if (entry.subbed == QStringLiteral("1"))
        line += QStringLiteral("- زیرنویس چسبیده داره");
    return line;
}

// Resolves positions within the selected season and gives null for any position outside the data.
// The pointer leads into m_content, so it must not be kept across a co_await or a setContent.
const Files *SeasonsPicker::fileAt(int episode, int file) const
{
    if (!hasStreamData())
        return nullptr;
    const qint64 season = m_content->selectedSeason - 1;
    if (season < 0 || season >= m_content->streamData->size())
        return nullptr;
    const auto &episodes = m_content->streamData->at(season).episodes;
    if (!episodes || episode < 0 || episode >= episodes->size())
        return nullptr;
    const auto &files = episodes->at(episode).files;
    if (!files || file < 0 || file >= files->size())
        return nullptr;
    return &files->at(file);
}

std::optional<DownloadsModel> SeasonsPicker::episodeFileRecord(int episode, int file) const
{
    const Files *picked = fileAt(episode, file);
    // A file that was found also proves m_content is set, which is why it is read below without
    // another check.
    if (!picked || !picked->id || picked->downloadUrl.isEmpty())
        return std::nullopt;
    DownloadsModel record;
    // The number becomes decimal text, the same form PlayerQueue::afterEpisode gives as the record
    // id and placeOfKey compares with.
    record.id = QString::number(*picked->id);
    if (m_content->movie) {
        record.title = m_content->movie->name;
        record.image = m_content->movie->image;
    }
    record.downloadUrl = picked->downloadUrl.at(0); // may throw FormatError
    // Season 1, position 1 and the encode name 720p give "فصل یک, قسمت دو - 720p". The comma
    // differs from the one in PlayerQueue::episodeLabel, so the two texts are not equal.
    record.episodeTitle = QStringLiteral("فصل ") + NumberToWords::getWord(m_content->selectedSeason)
        + QStringLiteral(", قسمت ") + NumberToWords::getWord(qint64(episode) + 1);
    // Two files of one episode would read the same in the downloads list.
    const QString fileLabel = orEmpty(picked->encodeName).trimmed();
    if (!fileLabel.isEmpty())
        *record.episodeTitle += QStringLiteral(" - ") + fileLabel;
    return record;
}

std::optional<DownloadsModel> SeasonsPicker::movieFileRecord(int index) const
{
    if (!m_content || !m_content->downloads || index < 0 || index >= m_content->downloads->size())
        return std::nullopt;
    const DownloadList &entry = m_content->downloads->at(index);
    if (!entry.id)
        return std::nullopt;
    DownloadsModel record;
    record.id = entry.id;
    if (m_content->movie) {
        record.title = m_content->movie->name;
        record.image = m_content->movie->image;
    }
    record.fileSize = entry.fileSize;
    record.downloadUrl = entry.downloadUrl;
    return record;
}

QCoro::Task<> SeasonsPicker::playEpisodeFileTask(int episode, int file, double startShare)
{
    if (!Common::isLoggedIn(m_accessToken))
        co_return;
    // The player route takes a DownloadList, so the episode's file is carried in one made here.
    DownloadList entry;
    entry.dubbed = QString::fromUtf8("0");
    if (const Files *picked = fileAt(episode, file); picked && !picked->downloadUrl.isEmpty()) {
        try {
            entry.downloadUrl = picked->downloadUrl.at(0);
        } catch (const FormatError &) {
            // std::current_exception gives the error only while it is being handled, so the report
            // is made inside the catch.
            reportError(std::current_exception(), QString::fromUtf8("SeasonsPicker.playEpisodeFile"));
            co_return;
        }
        entry.subtitleUrlList = PlayerQueue::texts(picked->subtitleUrlList);
    }
    // The flag and the route function are copied into the coroutine before the wait. The page may
    // stay open for long, and nothing after the wait reads the picker, which could be gone by
    // then.
    const bool mobile = m_mobile;
    const auto nextRoute = m_backend.nextRoute;
    if (!nextRoute)
        co_return;
    QVariantMap extras = PlayerQueue::afterEpisode(m_content, episode, file);
    // A share of 0 means none was given, so the key is left out of the extras.
    if (startShare > 0)
        extras.insert(QStringLiteral("startShare"), startShare);
    co_await nextRoute(PlayerRoute::path(), PlayerRoute::stream(entry, extras));
    if (mobile)
        Orientation::instance().requestPortrait();
}

QCoro::Task<SeasonsPicker::AddOutcome> SeasonsPicker::addEpisodeFileTask(int episode, int file)
{
    if (!Common::isLoggedIn(m_accessToken))
        co_return AddOutcome::SignInNeeded;
    const Files *picked = fileAt(episode, file);
    if (!picked || !picked->id)
        co_return AddOutcome::NothingToAdd;
    std::optional<DownloadsModel> record;
    try {
        record = episodeFileRecord(episode, file);
    } catch (const FormatError &) {
        // An unreadable address is reported but shows the viewer no message, and nothing reaches
        // the box.
        reportError(std::current_exception(), QString::fromUtf8("SeasonsPicker.addEpisodeFile"));
        co_return AddOutcome::NothingToAdd;
    }
    // An id without an address still goes to store with an empty record, so the viewer can learn
    // that the file is already listed. The id is turned into text before the wait, while the
    // pointer is still valid.
    co_return co_await store(QString::number(*picked->id), std::move(record), false);
}

QCoro::Task<> SeasonsPicker::playMovieFileTask(int index, double startShare)
{
    if (!m_content || !m_content->downloads || index < 0 || index >= m_content->downloads->size())
        co_return;
    // Copied rather than referenced, since the content may be replaced after the close signal or
    // while the player is open.
    const DownloadList entry = m_content->downloads->at(index);
    emit sheetCloseRequested();
    const auto nextRoute = m_backend.nextRoute;
    if (!nextRoute)
        co_return;
    QVariantMap extras = PlayerQueue::forMovie(m_content);
    if (startShare > 0)
        extras.insert(QStringLiteral("startShare"), startShare);
    co_await nextRoute(PlayerRoute::path(), PlayerRoute::stream(entry, extras));
    Orientation::instance().requestPortrait();
}

namespace {
QString withoutQuery(const QString &address)
{
    // Text without a scheme is returned untouched, so a plain path is compared as it was written.
    if (!address.contains(QLatin1String("://")))
        return address;
    QUrl url(address);
    // A null query removes the question mark as well, so an address ending in a.mkv?t=1#x compares
    // as one ending in a.mkv. Addresses that differ only in these parts count as the same file.
    url.setQuery(QString());
    url.setFragment(QString());
    return url.toString();
}
} // namespace

// Searches the movie's files first, then each season in order, and gives the first match. An
// unknown prefix, an empty key or no match gives null.
std::optional<SeasonsPicker::FilePlace> SeasonsPicker::placeOfKey(const QString &key) const
{
    if (!m_content || key.isEmpty())
        return std::nullopt;
    const bool byId = key.startsWith(QLatin1String("file:"));
    // Takes everything after the first colon, so "file:12" gives 12 and an address keeps the colon
    // of its own scheme.
    const QString wanted = key.section(QLatin1Char(':'), 1);
    if (!byId && !key.startsWith(QLatin1String("address:")))
        return std::nullopt;
    if (m_content->downloads) {
        for (qsizetype i = 0; i < m_content->downloads->size(); ++i) {
            const DownloadList &entry = m_content->downloads->at(i);
            // For a movie file only the file position matters; the season and episode in the
            // result are filler.
            if (byId ? entry.id == wanted : withoutQuery(entry.downloadUrl.value_or(QString())) == wanted)
                return FilePlace { true, 1, 0, int(i) };
        }
    }
    if (!m_content->streamData)
        return std::nullopt;
    for (qsizetype s = 0; s < m_content->streamData->size(); ++s) {
        const auto &episodes = m_content->streamData->at(s).episodes;
        for (qsizetype e = 0; episodes && e < episodes->size(); ++e) {
            const auto &files = episodes->at(e).files;
            for (qsizetype f = 0; files && f < files->size(); ++f) {
                const Files &file = files->at(f);
                bool match = false;
                if (byId) {
                    match = file.id && QString::number(*file.id) == wanted;
                } else {
                    // An address that cannot be read counts as no match, and the search goes on
                    // with the next file.
                    try {
                        match = !file.downloadUrl.isEmpty() && withoutQuery(file.downloadUrl.at(0)) == wanted;
                    } catch (const FormatError &) {
                    }
                }
                if (match)
                    return FilePlace { false, int(s) + 1, int(e), int(f) };
            }
        }
    }
    return std::nullopt;
}

std::optional<SeasonsPicker::FilePlace> SeasonsPicker::firstFile(int season, int episode) const
{
    if (!m_content)
        return std::nullopt;
    // A downloads list marks the content as a movie and the arguments are then ignored. An empty
    // list gives null without a look at the seasons.
    if (m_content->downloads)
        return m_content->downloads->isEmpty() ? std::nullopt : std::optional(FilePlace { true, 1, 0, 0 });
    if (!m_content->streamData || season < 1 || season > m_content->streamData->size())
        return std::nullopt;
    const auto &episodes = m_content->streamData->at(season - 1).episodes;
    if (!episodes || episode < 1 || episode > episodes->size())
        return std::nullopt;
    const auto &files = episodes->at(episode - 1).files;
    if (!files || files->isEmpty())
        return std::nullopt;
    // The argument counts episodes from 1 and the place from 0, so episode 5 comes back as
    // position 4.
    return FilePlace { false, season, episode - 1, 0 };
}

QCoro::Task<> SeasonsPicker::playPlaceTask(FilePlace place, double startShare)
{
    if (place.movie) {
        co_await playMovieFileTask(place.file, startShare);
        co_return;
    }
    // playEpisodeFileTask looks the file up in the selected season, so without this step the same
    // positions would name a file of another season. The views move to that season too.
    selectSeason(place.season - 1);
    co_await playEpisodeFileTask(place.episode, place.file, startShare);
}

QCoro::Task<SeasonsPicker::AddOutcome> SeasonsPicker::addMovieFileTask(int index)
{
    if (!m_content || !m_content->downloads || index < 0 || index >= m_content->downloads->size())
        co_return AddOutcome::NothingToAdd;
    // The id is passed apart from the record because store looks it up even when there is no
    // record to write.
    co_return co_await store(m_content->downloads->at(index).id, movieFileRecord(index), true);
}

QCoro::Task<SeasonsPicker::AddOutcome> SeasonsPicker::store(
    std::optional<QString> id, std::optional<DownloadsModel> record, bool inSheet)
{
    // A file without id cannot be looked up or stored.
    if (!id || id->isNull())
        co_return AddOutcome::NothingToAdd;
    QPointer<VideoStorage> storage = m_backend.storage ? m_backend.storage() : nullptr;
    if (!record && !(storage && storage->isOpen()))
        co_return AddOutcome::NothingToAdd; // nothing to store and nothing to look up
    // The set is keyed by id, so other files can be added while this one waits.
    if (m_adding.contains(*id))
        co_return AddOutcome::NothingToAdd; // the first tap is still waiting for the box

    // The picker may be destroyed while this is suspended; the pointer tells that apart after the
    // wait, before any member is touched.
    QPointer<SeasonsPicker> self(this);
    QString error;
    VideoStorage *open = nullptr;
    if (storage && storage->isOpen()) {
        // An open box needs no wait, so the lookup and the write follow without a suspension and
        // the id need not be noted in m_adding.
        open = storage;
    } else if (record) {
        m_adding.insert(*id);
        // The pointer to error stays valid during the wait because the text lives in this
        // coroutine's frame. Without a storage the call returns at once with the not-ready text.
        open = co_await waitForBox(storage, m_backend.openWait, &error);
        if (!self)
            co_return AddOutcome::StoreFailed;
        // Removed whether the box opened or not, otherwise a later tap on the same file would be
        // ignored until new content is set.
        m_adding.remove(*id);
    }
    if (!open) {
        showMessage(error, AppColors::color(AppColors::red40), inSheet);
        co_return AddOutcome::StoreFailed;
    }

    try {
        // The lookup comes after the wait, when the box can be read, and before the record is
        // tested, so a listed file is announced even if no record could be built. An existing
        // entry is not overwritten.
        if (open->box()->contains(id)) {
            showMessage(text(SeasonsPicker::kAlreadyListed), AppColors::color(AppColors::orange1C), inSheet);
            co_return AddOutcome::AlreadyListed;
        }
        if (!record)
            co_return AddOutcome::NothingToAdd;
        open->box()->put(id, *record);
    } catch (const RecordBoxError &e) {
        qWarning().noquote() << "video-storage: could not store" << *id << e.what();
        showMessage(text(kStoreFailed), AppColors::color(AppColors::red40), inSheet);
        co_return AddOutcome::StoreFailed;
    }
    showMessage(text(SeasonsPicker::kAdded), AppColors::color(AppColors::blueC8), inSheet);
    co_return AddOutcome::Added;
}

void SeasonsPicker::showMessage(const QString &message, const QColor &color, bool inSheet)
{
    SnackBarQueue &bars = SnackBarQueue::instance();
    // The bar on show is closed even when the new message goes to the sheet, which shows it
    // through its own signal.
    bars.closeSnackBar();
    if (inSheet)
        emit sheetMessage(message, color);
    else
        bars.showSnackBar(message, color);
}

// Derives the model's rows from the content and must run after a change of content or season.
// Without stream data, or with a season outside it, the model is emptied.
void SeasonsPicker::rebuildEpisodes()
{
    QList<SeasonEpisodesModel::Row> rows;
    if (hasStreamData()) {
        const qint64 season = m_content->selectedSeason - 1;
        if (season >= 0 && season < m_content->streamData->size()) {
            const auto &episodes = m_content->streamData->at(season).episodes;
            const QString seasonTitle
                = QStringLiteral("فصل ") + NumberToWords::getWord(m_content->selectedSeason);
            if (episodes) {
                // Row i is episode position i, with no episode left out. toggleEpisode and the
                // play and add calls rely on that match.
                for (qsizetype i = 0; i < episodes->size(); ++i) {
                    const Episodes &episode = episodes->at(i);
                    SeasonEpisodesModel::Row row;
                    row.episodeTitle = episodeLabel(int(i));
                    row.seasonTitle = seasonTitle;
                    row.isExpanded = episode.isExpanded;
                    if (episode.files) {
                        // Only the name is passed on; a file is named by its place in this list,
                        // so each file gets an entry, if need be with an empty name.
                        for (const Files &file : *episode.files)
                            row.files.append(
                                QVariantMap { { QStringLiteral("encodeName"), orEmpty(file.encodeName) } });
                    }
                    rows.append(row);
                }
            }
        }
    }
    m_episodes.setRows(rows);
}

#include "seasons_picker.moc"
