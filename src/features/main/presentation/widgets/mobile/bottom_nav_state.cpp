#include "features/main/presentation/widgets/mobile/bottom_nav_state.h"

#include "config/router/route_paths.h"
#include "config/router/router.h"

BottomNavState::BottomNavState(QObject *parent)
    : BottomNavState(Router::instance(), parent)
{
}

BottomNavState::BottomNavState(Router &router, QObject *parent)
    : QObject(parent)
    , m_router(&router)
{
    connect(&router, &Router::stackChanged, this, &BottomNavState::follow);
    follow();
}

const QList<BottomNavEntry> &BottomNavState::entries()
{
    static const QList<BottomNavEntry> list = {
        { QStringLiteral("خانه"), QStringLiteral("assets/image/svg/bottom-nav-home.svg"),
            RoutePath::kMobileMain },
        { QStringLiteral("جستجو"), QStringLiteral("assets/image/svg/bottom-nav-search.svg"),
            RoutePath::kMobileSearch },
        { QStringLiteral("پروفایل"), QStringLiteral("assets/image/svg/bottom-nav-profile.svg"),
            RoutePath::kMobileProfile },
    };
    return list;
}

int BottomNavState::shell() const
{
    return m_shellId != 0 || !m_router ? m_shellId : m_router->currentShellId();
}

void BottomNavState::follow()
{
    if (!m_router)
        return;
    const QStringList pages = m_router->topShellPaths(shell());
    if (pages.isEmpty())
        return;
    const auto &list = entries();
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].path == pages.first() && i != m_highlighted) {
            m_highlighted = i;
            emit highlightedChanged();
        }
    }
}

void BottomNavState::tapIndex(int index)
{
    if (!m_router || index < 0 || index >= entries().size())
        return;
    if (index == m_highlighted) {
        // The section shown: back to its first page, if anything sits above it.
        m_router->popToShellFirstPage(shell());
        return;
    }
    m_router->go(entries()[index].path, {}, true);
}

QVariantList BottomNavState::entryList() const
{
    QVariantList out;
    for (const BottomNavEntry &e : entries())
        out << QVariantMap { { QStringLiteral("text"), e.text }, { QStringLiteral("icon"), e.icon },
            { QStringLiteral("path"), e.path } };
    return out;
}
