#include "features/main/presentation/widgets/desktop/side_menu_state.h"

#include "config/router/router.h"
#include "core/local_storage/app_data.h"

void signOutTokens()
{
    // Signing out keeps both keys and stores "" in them; the navigation does
    // not wait for the writes (the tasks finish on their own).
    AppData::saveAccessToken(QString());
    AppData::saveRefreshToken(QString());
}

SideMenuState::SideMenuState(QObject *parent)
    : SideMenuState(Router::instance(), &signOutTokens, parent)
{
}

SideMenuState::SideMenuState(Router &router, std::function<void()> signOut, QObject *parent)
    : QObject(parent)
    , m_router(&router)
    , m_signOut(std::move(signOut))
{
    // A shell built anew (after the splash or a sign-in) starts from home.
    connect(&router, &Router::shellBuilt, this, [this](int shellId) {
        if (m_shellId == 0)
            highlightStartOf(shellId);
    });
    // A section opened from outside the menu (a notice's click) is marked as
    // if its entry had been tapped; other first pages leave the mark alone.
    connect(&router, &Router::innerReset, this, [this](int shellId, const QVariantMap &page) {
        if (m_shellId != 0 && m_shellId != shellId)
            return;
        const QString path = page.value(QStringLiteral("path")).toString();
        for (const SideMenuEntry &e : entries()) {
            if (!e.path.isEmpty() && e.path == path)
                setHighlighted(e.page);
        }
    });
}

void SideMenuState::setShellId(int id)
{
    m_shellId = id;
    if (id != 0)
        highlightStartOf(id);
}

void SideMenuState::highlightStartOf(int shellId)
{
    const QString first = m_router ? m_router->topShellPaths(shellId).value(0) : QString();
    for (const SideMenuEntry &e : entries()) {
        if (!e.path.isEmpty() && e.path == first) {
            setHighlighted(e.page);
            return;
        }
    }
    setHighlighted(PageNameEnum::main);
}

const QList<SideMenuEntry> &SideMenuState::entries()
{
    static const QList<SideMenuEntry> list = {
        { PageNameEnum::main, QStringLiteral("صفحه اصلی"),
            QStringLiteral("assets/image/svg/bottom-nav-home.svg"), QStringLiteral("/desktop-main") },
        { PageNameEnum::search, QStringLiteral("جستجو"),
            QStringLiteral("assets/image/svg/bottom-nav-search.svg"), QStringLiteral("/desktop-search") },
        { PageNameEnum::profile, QStringLiteral("پروفایل"),
            QStringLiteral("assets/image/svg/bottom-nav-profile.svg"), QStringLiteral("/desktop-profile") },
        { PageNameEnum::watching, QStringLiteral("لیست تماشا"),
            QStringLiteral("assets/image/svg/bottom-nav-watching.svg"),
            QStringLiteral("/desktop-watch-list") },
        { PageNameEnum::favorites, QStringLiteral("علاقهمندی ها"),
            QStringLiteral("assets/image/svg/favorite.svg"), QStringLiteral("/desktop-favorite") },
        { PageNameEnum::downloads, QStringLiteral("دانلودها"),
            QStringLiteral("assets/image/svg/bottom-nav-downloads.svg"),
            QStringLiteral("/desktop-downloads") },
        { PageNameEnum::settings, QStringLiteral("تنظیمات"), QStringLiteral("assets/image/svg/settings.svg"),
            QStringLiteral("/desktop-settings") },
        { PageNameEnum::blank, QStringLiteral("خروج از حساب"),
            QStringLiteral("assets/image/svg/bottom-nav-exit.svg"), QString() },
    };
    return list;
}

int SideMenuState::highlightedIndex() const
{
    const auto &list = entries();
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].page == m_highlighted)
            return i;
    }
    return -1;
}

void SideMenuState::setHighlighted(PageNameEnum page)
{
    if (m_highlighted == page)
        return;
    m_highlighted = page;
    emit highlightedChanged();
}

void SideMenuState::tap(PageNameEnum page)
{
    if (page == PageNameEnum::blank) {
        // Always acts and never moves the highlight.
        if (m_signOut)
            m_signOut();
        if (m_router)
            m_router->goToSignIn();
        return;
    }
    for (const SideMenuEntry &e : entries()) {
        if (e.page != page)
            continue;
        if (page == m_highlighted) {
            backToSectionStart(e.path);
            return;
        }
        setHighlighted(page);
        if (m_router)
            m_router->go(e.path, {}, true);
        return;
    }
}

void SideMenuState::backToSectionStart(const QString &path)
{
    if (!m_router)
        return;
    const int shell = m_shellId != 0 ? m_shellId : m_router->currentShellId();
    const QStringList pages = m_router->topShellPaths(shell);
    // On the section's first page, shown on top, the tap reloads it: the
    // page is built anew and asks for its content once (the way back after
    // a failure). Anything else on its own has nothing to do.
    if (pages.size() < 2) {
        if (pages.value(0) == path && m_router->currentPath() == path)
            m_router->go(path, {}, true);
        return;
    }
    // Back to the page the section started with, as the viewer left it;
    // a shell that started elsewhere (a title opened directly) gets the section anew.
    if (pages.first() == path)
        m_router->popToShellFirstPage(shell);
    else
        m_router->go(path, {}, true);
}

void SideMenuState::tapIndex(int index)
{
    if (index >= 0 && index < entries().size())
        tap(entries()[index].page);
}

QVariantList SideMenuState::entryList() const
{
    QVariantList out;
    for (const SideMenuEntry &e : entries()) {
        out << QVariantMap { { QStringLiteral("text"), e.text }, { QStringLiteral("icon"), e.icon },
            { QStringLiteral("signOut"), e.page == PageNameEnum::blank } };
    }
    return out;
}
