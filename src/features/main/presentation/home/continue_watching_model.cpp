/*
 * Joins what this device played with the service's watching list into one row of cards, and offers
 * that row as a Qt list model. merge first sorts the local titles into cards, titles to keep out
 * and titles waiting for a service card, then tests each service entry against those groups. Its
 * helpers read season, episode and share from loosely formed values and answer 0 or a negative
 * number for unknown. The finished list enters the model through setEntries, and data derives the
 * poster address and episode label on each read.
 */
#include "features/main/presentation/home/continue_watching_model.h"

#include "core/utils/media_url.h"
#include "core/utils/number_to_words.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace ContinueWatching {

QString episodeLabel(int season, int episode)
{
    if (season <= 0 || episode <= 0)
        return QString();
    return QStringLiteral("فصل ") + NumberToWords::getWord(season) + QStringLiteral(" - قسمت ")
        + NumberToWords::getWord(episode);
}

// Collects runs of digits and stops after two: "S02E10" gives 2 when the E is reached and 10 at
// the end of the text. A zero in either place makes the whole answer {0, 0}.
std::pair<int, int> seasonAndEpisode(const QString &detail)
{
    QList<int> numbers;
    // -1 means no digit has been read since the last flush, which keeps a real 0 apart from no
    // number.
    int value = -1;
    const auto flush = [&] {
        if (value >= 0)
            numbers.append(value);
        value = -1;
    };
    for (const QChar c : detail) {
        // Latin, Persian and Arabic-Indic digits all read as digits.
        const int digit = c.digitValue();
        if (digit >= 0) {
            // The cap keeps a long run of digits from overflowing int; max turns the -1 marker
            // into 0 before the first digit is added.
            value = std::min(100000, std::max(0, value) * 10 + digit);
            continue;
        }
        flush();
        if (numbers.size() == 2)
            break;
    }
    // Needed for a number that ends the text, since no later character flushes it.
    flush();
    if (numbers.size() < 2 || numbers.at(0) <= 0 || numbers.at(1) <= 0)
        return { 0, 0 };
    return { numbers.at(0), numbers.at(1) };
}

// 45 gives 0.45. A 0 is a valid share and stays 0, so callers must test for negative, not for
// zero.
double shareOf(const Json &percentageWatch)
{
    if (!percentageWatch.is_number())
        return -1;
    const double value = percentageWatch.get<double>();
    if (!std::isfinite(value) || value < 0 || value > 100)
        return -1;
    return value / 100;
}

namespace {
    QString textOf(const OptText &text)
    {
        return text.value_or(QString());
    }

    // Empty ids never match, or two titles lacking an id would count as the same. The last test
    // covers a local title stored under its IMDb id, as happens when the service gave no id of its
    // own.
    bool sameTitle(const ResumeStore::LastPlayed &local, const watching::WatchingList &entry)
    {
        const QString id = textOf(entry.id), imdb = textOf(entry.imdbId);
        return (!id.isEmpty() && local.titleId == id) || (!imdb.isEmpty() && local.imdbId == imdb)
            || (!imdb.isEmpty() && local.titleId == imdb);
    }
} // namespace

QList<ContinueWatchingEntry> merge(const QList<LocalTitle> &local,
    const QList<watching::WatchingList> &service, const QHash<QString, qint64> &hidden)
{
    // Without a place or a known duration there is no share to show. The clamp covers a place past
    // the end, so 130 of 120 seconds gives 1.
    const auto localShare = [](const LocalTitle &t) {
        return t.position && t.position->duration > 0
            ? std::clamp(t.position->seconds / t.position->duration, 0.0, 1.0)
            : -1.0;
    };
    QList<ContinueWatchingEntry> row;
    QSet<QString> shown, shownImdb;
    // This device's titles without a card of their own (played only from a
    // download): the service's card of the same title takes their place.
    QList<const LocalTitle *> uncarded;
    // Titles this device hid or finished: the service's entry stays out too.
    QList<const ResumeStore::LastPlayed *> left;
    // The pointers kept in uncarded and left lead into `local`, which stays unchanged throughout
    // the call.
    for (const LocalTitle &t : local) {
        const ResumeStore::LastPlayed &last = t.last;
        // 0 stands for not hidden. Hidden at 2000 and played at 1500 stays out; played at 2500
        // comes back.
        const qint64 hiddenAt = hidden.value(last.titleId, 0);
        // Hidden since it was last played, or watched to the end.
        if ((hiddenAt > 0 && hiddenAt >= last.atMs) || (t.position && t.position->watched)) {
            left.append(&last);
            continue;
        }
        if (last.type.isEmpty() || last.imdbId.isEmpty()) {
            uncarded.append(&t);
            continue;
        }
        // The first entry of a title wins, which is the newest when `local` comes newest first.
        if (shown.contains(last.titleId))
            continue;
        ContinueWatchingEntry e;
        e.titleId = last.titleId;
        e.type = last.type;
        e.imdbId = last.imdbId;
        e.name = last.name;
        e.image = last.image;
        e.season = last.season;
        e.episode = last.episode;
        e.local = true;
        e.progress = localShare(t);
        shown.insert(e.titleId);
        shownImdb.insert(e.imdbId);
        row.append(e);
    }
    for (const watching::WatchingList &entry : service) {
        ContinueWatchingEntry e;
        // The same fallback decides the key used for `shown` and `hidden`, so an entry without an
        // id is still matched by its IMDb id.
        e.titleId = textOf(entry.id).isEmpty() ? textOf(entry.imdbId) : textOf(entry.id);
        e.type = textOf(entry.type);
        e.imdbId = textOf(entry.imdbId);
        if (e.titleId.isEmpty() || shown.contains(e.titleId)
            || (!e.imdbId.isEmpty() && shownImdb.contains(e.imdbId)))
            continue;
        const auto sameAsEntry
            = [&entry](const ResumeStore::LastPlayed *last) { return sameTitle(*last, entry); };
        // Must come before the search in uncarded: a title finished or hidden here is dropped even
        // if the service still lists it.
        if (std::any_of(left.cbegin(), left.cend(), sameAsEntry))
            continue;
        // Played here since: shown again whatever was hidden before.
        const auto here = std::find_if(
            uncarded.cbegin(), uncarded.cend(), [&](const LocalTitle *t) { return sameAsEntry(&t->last); });
        // Without a later play on this device, any hide time is enough to keep the service's entry
        // out.
        if (here == uncarded.cend() && hidden.value(e.titleId, 0) > 0)
            continue;
        e.name = textOf(entry.name);
        e.image = textOf(entry.image);
        const double share = shareOf(entry.percentageWatch);
        e.percentageWatch = share < 0 ? -1 : share * 100;
        e.progress = share;
        if (e.type == QLatin1String("tvshow")) {
            const auto [season, episode] = seasonAndEpisode(textOf(entry.detail));
            e.season = season;
            e.episode = episode;
        }
        if (here != uncarded.cend()) {
            e.local = true;
            // Replaces the service's share even when the local one is unknown, and then the card
            // has no bar. percentageWatch keeps the service's figure.
            e.progress = localShare(**here);
            // Season and episode are replaced as a pair, so a local season is never shown with the
            // service's episode.
            if ((*here)->last.season > 0 && (*here)->last.episode > 0) {
                e.season = (*here)->last.season;
                e.episode = (*here)->last.episode;
            }
        }
        shown.insert(e.titleId);
        if (!e.imdbId.isEmpty())
            shownImdb.insert(e.imdbId);
        row.append(e);
    }
    return row;
}

} // namespace ContinueWatching

int ContinueWatchingModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

// The pointer leads into m_entries and holds until the next setEntries that changes the list.
const ContinueWatchingEntry *ContinueWatchingModel::entryAt(int row) const
{
    return row >= 0 && row < m_entries.size() ? &m_entries.at(row) : nullptr;
}

QVariant ContinueWatchingModel::data(const QModelIndex &index, int role) const
{
    const ContinueWatchingEntry *e = index.isValid() ? entryAt(index.row()) : nullptr;
    if (!e)
        return {};
    switch (role) {
    case TitleIdRole:
        return e->titleId;
    case TypeRole:
        return e->type;
    case ImdbIdRole:
        return e->imdbId;
    case Qt::DisplayRole:
    case NameRole:
        return e->name;
    case PosterUrlRole:
        // An empty path is passed on as no path at all.
        return MediaUrl::upload(e->image.isEmpty() ? std::nullopt : std::optional<QString>(e->image));
    case ProgressRole:
        return e->progress;
    case EpisodeLabelRole:
        return ContinueWatching::episodeLabel(e->season, e->episode);
    default:
        return {};
    }
}

QHash<int, QByteArray> ContinueWatchingModel::roleNames() const
{
    return {
        { TitleIdRole, "titleId" },
        { TypeRole, "type" },
        { ImdbIdRole, "imdbId" },
        { NameRole, "name" },
        { PosterUrlRole, "posterUrl" },
        { ProgressRole, "progress" },
        { EpisodeLabelRole, "episodeLabel" },
    };
}

// Picks the smallest signal that fits, so views can keep their cards and position. Entries are
// compared in full: if a held card's progress changed too, neither short path matches and the
// model resets.
void ContinueWatchingModel::setEntries(const QList<ContinueWatchingEntry> &entries)
{
    if (entries == m_entries)
        return;
    const qsizetype held = m_entries.size();
    // An empty model passes this test as well, so its first list arrives as an insertion from row
    // 0.
    if (entries.size() > held && std::equal(m_entries.cbegin(), m_entries.cend(), entries.cbegin())) {
        beginInsertRows({}, int(held), int(entries.size()) - 1);
        m_entries = entries;
        endInsertRows();
    } else if (entries.size() == held - 1) {
        // The first row that differs is the one taken out, when the rest match.
        qsizetype gone = 0;
        // From A B C to A C this stops at 1, and the C left over is then compared with the held
        // row 2. If the last row went, it stops at the new size and the empty remainder matches.
        while (gone < entries.size() && entries.at(gone) == m_entries.at(gone))
            ++gone;
        if (std::equal(entries.cbegin() + gone, entries.cend(), m_entries.cbegin() + gone + 1)) {
            beginRemoveRows({}, int(gone), int(gone));
            m_entries = entries;
            endRemoveRows();
        } else {
            beginResetModel();
            m_entries = entries;
            endResetModel();
        }
    } else {
        beginResetModel();
        m_entries = entries;
        endResetModel();
    }
    if (m_entries.size() != held)
        emit countChanged();
}
