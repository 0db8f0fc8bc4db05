/*
 * Serves the downloads list to the views by role and turns each new list into small row signals.
 * The state name and the action button's texts are worked out from the row's state when a role is
 * read, so they are not stored. A full update goes through setRows, which pairs old and new rows
 * by key, while setPercent is the short path for progress alone. Both edit m_rows, and the views
 * keep in step through the begin/end calls and dataChanged.
 */
#include "features/main/presentation/downloads/downloads_list_model.h"

#include <QSet>

// notDownloaded leaves the switch and takes the last return, as would a state added later without
// a case of its own. actionIcon and actionName are built the same way.
QString DownloadRow::stateName(DownloadRowState state)
{
    switch (state) {
    case DownloadRowState::downloading:
        return QStringLiteral("downloading");
    case DownloadRowState::waiting:
        return QStringLiteral("waiting");
    case DownloadRowState::downloaded:
        return QStringLiteral("downloaded");
    case DownloadRowState::notDownloaded:
        break;
    }
    return QStringLiteral("notDownloaded");
}

QString DownloadRow::actionIcon(DownloadRowState state)
{
    switch (state) {
    case DownloadRowState::downloading:
    case DownloadRowState::waiting:
        return QStringLiteral("assets/image/svg/close-circle.svg");
    case DownloadRowState::downloaded:
        return QStringLiteral("assets/image/svg/play.svg");
    case DownloadRowState::notDownloaded:
        break;
    }
    return QStringLiteral("assets/image/svg/downloads.svg");
}

QString DownloadRow::actionName(DownloadRowState state)
{
    switch (state) {
    case DownloadRowState::downloading:
    case DownloadRowState::waiting:
        return QStringLiteral("لغو دانلود");
    case DownloadRowState::downloaded:
        return QStringLiteral("پخش");
    case DownloadRowState::notDownloaded:
        break;
    }
    return QStringLiteral("دانلود");
}

QString DownloadRow::actionBackground(DownloadRowState state)
{
    return state == DownloadRowState::downloaded ? QStringLiteral("blueGradient") : QStringLiteral("dark");
}

int DownloadsListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

// The pointer leads into m_rows, so it holds only until the rows next change; copy what is needed
// before anything can refresh the list.
const DownloadRow *DownloadsListModel::rowAt(int index) const
{
    return index >= 0 && index < m_rows.size() ? &m_rows.at(index) : nullptr;
}

QVariant DownloadsListModel::data(const QModelIndex &index, int role) const
{
    // Turns away an invalid index, a row past the end and an index with a parent, so at() below
    // stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DownloadRow &row = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.id;
    case StateRole:
        return DownloadRow::stateName(row.state);
    case PosterRole:
        return row.poster;
    case TitleRole:
        return row.title;
    case EpisodeTitleRole:
        return row.episodeTitle;
    case FileSizeRole:
        return row.fileSize;
    case PercentRole:
        return row.percent;
    case ActionIconRole:
        return DownloadRow::actionIcon(row.state);
    case ActionBackgroundRole:
        return DownloadRow::actionBackground(row.state);
    case ActionNameRole:
        return DownloadRow::actionName(row.state);
    case MobileLineRole:
        // The size wins when both texts are set.
        return row.fileSize.isEmpty() ? row.episodeTitle : row.fileSize;
    default:
        return {};
    }
}

QHash<int, QByteArray> DownloadsListModel::roleNames() const
{
    return {
        { IdRole, "recordId" },
        { StateRole, "rowState" },
        { PosterRole, "poster" },
        { TitleRole, "title" },
        { EpisodeTitleRole, "episodeTitle" },
        { FileSizeRole, "fileSize" },
        { PercentRole, "percent" },
        { ActionIconRole, "actionIcon" },
        { ActionBackgroundRole, "actionBackground" },
        { ActionNameRole, "actionName" },
        { MobileLineRole, "mobileLine" },
    };
}

// Gives the identity by which setRows pairs rows. A row without id that moves from place 2 to 1
// changes its key, so it counts as one row gone and another added. The prefix keeps place 2 apart
// from a record whose id is "2".
QString DownloadsListModel::keyOf(const DownloadRow &row, int index)
{
    // A record without id cannot be matched: it is keyed by its place.
    return row.id.isEmpty() ? QStringLiteral("\x01%1").arg(index) : row.id;
}

QList<int> DownloadsListModel::changedRoles(const DownloadRow &a, const DownloadRow &b)
{
    QList<int> roles;
    if (a.id != b.id)
        roles << IdRole;
    // The three action roles are computed from the state, so they go stale together with it. A new
    // role derived from a field has to be added beside that field here, or views keep the old
    // value.
    if (a.state != b.state)
        roles << StateRole << ActionIconRole << ActionBackgroundRole << ActionNameRole;
    if (a.poster != b.poster)
        roles << PosterRole;
    if (a.title != b.title)
        roles << TitleRole;
    if (a.episodeTitle != b.episodeTitle)
        roles << EpisodeTitleRole;
    if (a.fileSize != b.fileSize)
        roles << FileSizeRole;
    if (a.episodeTitle != b.episodeTitle || a.fileSize != b.fileSize)
        roles << MobileLineRole;
    if (a.percent != b.percent)
        roles << PercentRole;
    return roles;
}

// The order of steps matters: removals, a check of the order, insertions, then changed fields.
// From A B C to A C D, B is removed, the common keys A C match what is held, D is inserted at 2,
// and the rows are compared by place. oldKeys is edited along with m_rows so that both keep the
// same indexes.
void DownloadsListModel::setRows(const QList<DownloadRow> &rows)
{
    // Taken before any step, so countChanged compares the first and last sizes; one row removed
    // and one inserted sends none.
    const int oldCount = count();
    QStringList newKeys;
    for (int i = 0; i < rows.size(); ++i)
        newKeys << keyOf(rows[i], i);
    const QSet<QString> newSet(newKeys.cbegin(), newKeys.cend());
    QStringList oldKeys;
    for (int i = 0; i < m_rows.size(); ++i)
        oldKeys << keyOf(m_rows[i], i);
    const QSet<QString> oldSet(oldKeys.cbegin(), oldKeys.cend());

    const auto startOver = [&] {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        if (count() != oldCount)
            emit countChanged();
    };
    // A repeated key makes the set smaller than its list. Such rows cannot be paired by key, so
    // the list is reset.
    if (newSet.size() != newKeys.size() || oldSet.size() != oldKeys.size()) {
        startOver();
        return;
    }

    // Rows that went away, one run at a time from the end.
    for (int i = int(m_rows.size()) - 1; i >= 0;) {
        if (newSet.contains(oldKeys[i])) {
            --i;
            continue;
        }
        // Stretches the run down to its first row: with 2 and 3 gone and 1 kept, rows 2 to 3 leave
        // in one signal. Going from the end leaves the lower indexes valid.
        int first = i;
        while (first > 0 && !newSet.contains(oldKeys[first - 1]))
            --first;
        beginRemoveRows({}, first, i);
        m_rows.remove(first, i - first + 1);
        oldKeys.remove(first, i - first + 1);
        endRemoveRows();
        i = first - 1;
    }

    QStringList common;
    for (const QString &key : newKeys) {
        if (oldSet.contains(key))
            common << key;
    }
    // oldKeys now holds just the rows that stay. If the new list has them in another order, such
    // as B A for A B, insertions alone cannot reach it.
    if (common != oldKeys) {
        startOver();
        return;
    }

    // New rows, in place: the rows held now are exactly the common ones, in order.
    for (int i = 0; i < rows.size();) {
        if (i < m_rows.size() && oldKeys[i] == newKeys[i]) {
            ++i;
            continue;
        }
        int end = i;
        while (end < rows.size() && !oldSet.contains(newKeys[end]))
            ++end;
        if (end == i) { // cannot happen with the order checked above; never loop on it
            startOver();
            return;
        }
        // The range includes its last row, hence end - 1.
        beginInsertRows({}, i, end - 1);
        for (int j = i; j < end; ++j) {
            m_rows.insert(j, rows[j]);
            oldKeys.insert(j, newKeys[j]);
        }
        endInsertRows();
        i = end;
    }

    // Both lists now have the same keys at the same places, so comparing by index is enough. Rows
    // just inserted equal their source and send nothing.
    for (int i = 0; i < rows.size(); ++i) {
        const QList<int> roles = changedRoles(m_rows[i], rows[i]);
        if (roles.isEmpty())
            continue;
        m_rows[i] = rows[i];
        const QModelIndex at = index(i);
        emit dataChanged(at, at, roles);
    }
    if (count() != oldCount)
        emit countChanged();
}

// Other rows keep the percent that setRows gave them, and an unchanged value sends no signal.
void DownloadsListModel::setPercent(int percent)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        DownloadRow &row = m_rows[i];
        if (row.state != DownloadRowState::downloading || row.percent == percent)
            continue;
        row.percent = percent;
        const QModelIndex at = index(i);
        emit dataChanged(at, at, { PercentRole });
    }
}
