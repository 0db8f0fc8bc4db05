#include "features/main/presentation/announcements/announcements_state.h"

#include "core/utils/media_url.h"
#include "core/utils/persian_date.h"

#include <algorithm>

AnnouncementsState::AnnouncementsState(QObject *parent)
    : AnnouncementsState(defaultBackend(), parent)
{
}

AnnouncementsState::AnnouncementsState(Backend backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
    , m_pager(kPagingDistance, m_backend.clock)
{
    if (m_backend.openedIds)
        m_opened = m_backend.openedIds();
    if (m_backend.notifier)
        connect(m_backend.notifier, SIGNAL(changed()), this, SLOT(refresh()));
    refresh();
}

QString AnnouncementsState::badgeText() const
{
    if (m_unread <= 0)
        return QString();
    return m_unread > 9 ? PersianDate::persianNumber(9) + QLatin1Char('+')
                        : PersianDate::persianNumber(m_unread);
}

void AnnouncementsState::refresh()
{
    QList<NotificationModel> list
        = m_backend.announcements ? m_backend.announcements() : QList<NotificationModel>();
    // The service's times are ISO texts, which sort as they read; one
    // without a time goes last. Same times keep the service's order.
    std::stable_sort(list.begin(), list.end(), [](const NotificationModel &a, const NotificationModel &b) {
        return a.publishedAt.value_or(QString()) > b.publishedAt.value_or(QString());
    });
    QVariantList items;
    QSet<QString> seen;
    int unread = 0;
    for (const NotificationModel &n : std::as_const(list)) {
        const QString id = n.id.value_or(QString());
        if (!id.isEmpty() && seen.contains(id))
            continue; // a page asked twice lists its announcements once
        seen.insert(id);
        const bool opened = !id.isEmpty() && m_opened.contains(id);
        unread += opened ? 0 : 1;
        items.append(QVariantMap {
            { QStringLiteral("id"), id },
            { QStringLiteral("title"), n.title.value_or(QString()) },
            { QStringLiteral("message"), n.message.value_or(QString()) },
            { QStringLiteral("image"), MediaUrl::upload(n.imageUrl) },
            { QStringLiteral("opened"), opened },
        });
    }
    const bool loading = m_backend.loading && m_backend.loading();
    if (loading && !m_loading)
        m_countBeforePage = items.size();
    else if (!loading && m_loading)
        m_pager.finished(
            items.size() > m_countBeforePage ? ScrollPager::Outcome::Added : ScrollPager::Outcome::Empty);
    if (items == m_items && unread == m_unread && loading == m_loading)
        return;
    m_items = items;
    m_unread = unread;
    m_loading = loading;
    emit itemsChanged();
}

void AnnouncementsState::open(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    const QVariantMap item = m_items.at(row).toMap();
    const QString id = item.value(QStringLiteral("id")).toString();
    if (!id.isEmpty() && !m_opened.contains(id)) {
        m_opened.insert(id);
        if (m_backend.markOpened)
            m_backend.markOpened(id);
    }
    m_shown = item;
    m_shown.remove(QStringLiteral("opened"));
    emit shownChanged();
    refresh();
}

void AnnouncementsState::closeShown()
{
    if (m_shown.isEmpty())
        return;
    m_shown.clear();
    emit shownChanged();
}

bool AnnouncementsState::onScrolled(double contentY, double contentHeight, double viewHeight)
{
    if (!m_pager.report(contentY, contentHeight, viewHeight, m_loading) || !m_backend.getMore)
        return false;
    m_backend.getMore();
    return true;
}

void AnnouncementsState::panelOpened()
{
    m_pager.reset();
}
