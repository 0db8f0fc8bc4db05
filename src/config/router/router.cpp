#include "config/router/router.h"

#include "config/router/navigation_keys.h"

#include <QJSEngine>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QQuickWindow>

namespace {
QList<RouteInfo> buildRoutes()
{
    const auto r = [](QLatin1StringView path, const char *page, bool shell) {
        return RouteInfo { path, QString::fromLatin1(page), shell };
    };
    return {
        r(RoutePath::kSplash, "MobileSplashPage", false),
        r(RoutePath::kMobileLogin, "MobileLoginPage", false),
        r(RoutePath::kMobileOtpVerification, "MobileOTPVerificationPage", false),
        r(RoutePath::kMobileSearchResult, "MobileSearchResultPage", false),
        r(RoutePath::kMobileSearchFilter, "MobileSearchFilterPage", false),
        r(RoutePath::kMobileMovieDetails, "MobileMovieDetailsPage", false),
        r(RoutePath::kMobileStory, "MobileStoryPage", false),
        r(RoutePath::kMobileWatchList, "MobileWatchListPage", false),
        r(RoutePath::kMobileFavorites, "MobileFavoritesPage", false),
        r(RoutePath::kMobileDownloads, "MobileDownloadsPage", false),
        r(RoutePath::kMobileSettings, "MobileSettingsPage", false),
        r(RoutePath::kDesktopSplash, "DesktopSplashPage", false),
        r(RoutePath::kDesktopLogin, "DesktopLoginPage", false),
        r(RoutePath::kVideoPlayer, "VideoPlayerPage", false),
        r(RoutePath::kMobileMain, "MobileMainPage", true),
        r(RoutePath::kMobileSearch, "MobileSearchPage", true),
        r(RoutePath::kMobileProfile, "MobileProfilePage", true),
        r(RoutePath::kDesktopMain, "DesktopMainPage", true),
        r(RoutePath::kDesktopSearch, "DesktopSearchPage", true),
        r(RoutePath::kDesktopFavorite, "DesktopFavoritePage", true),
        r(RoutePath::kDesktopWatchList, "DesktopWatchListPage", true),
        r(RoutePath::kDesktopDownloads, "DesktopDownloadsPage", true),
        r(RoutePath::kDesktopProfile, "DesktopProfilePage", true),
        r(RoutePath::kDesktopSettings, "DesktopSettingsPage", true),
        r(RoutePath::kDesktopMovieDetails, "DesktopMovieDetailsPage", true),
        r(RoutePath::kDesktopTypingSearch, "DesktopTypingSearchPage", true),
        r(RoutePath::kDesktopSearchResult, "DesktopSearchResultPage", true),
        r(RoutePath::kDesktopSearchFilter, "DesktopSearchFilterPage", true),
    };
}
} // namespace

Router::Router(QObject *parent)
    : QObject(parent)
{
}

Router::~Router()
{
    // Nobody waits forever on a page that can no longer close.
    QList<Entry> stack;
    stack.swap(m_stack);
    for (Entry &e : stack)
        finishAll(e, QVariant());
    resumeWaiters();
}

Router &Router::instance()
{
    static Router self(nullptr);
    return self;
}

void Router::setRootWindow(QWindow *window)
{
    m_rootWindow = window;
    NavigationKeys::attach(qobject_cast<QQuickWindow *>(window));
}

Router *Router::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

const QList<RouteInfo> &Router::routes()
{
    static const QList<RouteInfo> table = buildRoutes();
    return table;
}

std::optional<RouteInfo> Router::find(const QString &path)
{
    for (const RouteInfo &r : routes()) {
        if (r.path == path)
            return r;
    }
    return std::nullopt;
}

bool Router::isShellPath(const QString &path)
{
    const auto r = find(path);
    return r && r->shell;
}

QVariant Router::parseExtra(const QString &json, QString *error)
{
    // Wrapped in an array so scalars parse too.
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArrayLiteral("[") + json.toUtf8() + QByteArrayLiteral("]"), &parseError);
    if (parseError.error != QJsonParseError::NoError || doc.array().size() != 1) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                  : QStringLiteral("expected one JSON value");
        return {};
    }
    return doc.array().first().toVariant();
}

void Router::setInitialLocation(const QString &path, const QVariant &extra)
{
    // The platform may hand "/" or nothing: both mean the usual start.
    m_initialLocation = (path.isEmpty() || path == QLatin1String("/"))
        ? QString(m_mobileLayout ? kMobileStart : kDesktopStart)
        : path;
    m_initialExtra = extra;
}

QString Router::signInPath() const
{
    return QString(m_mobileLayout ? kMobileSignIn : kDesktopSignIn);
}

void Router::goToSignIn()
{
    go(signInPath(), {}, true);
}

void Router::showDownloads()
{
    if (QWindow *w = m_rootWindow) {
        w->setWindowStates(w->windowStates() & ~Qt::WindowMinimized);
        w->show();
        w->raise();
        w->requestActivate();
    }
    const QString path = QString(m_mobileLayout ? kMobileDownloads : kDesktopDownloads);
    if (currentPath() == path)
        return;
    go(path, {}, !m_mobileLayout);
}

bool Router::focusSearch()
{
    const QString path = currentPath();
    // Signed in means a shell at the bottom; the player keeps the keyboard.
    if (m_stack.isEmpty() || m_stack.first().shellId == 0 || path == RoutePath::kVideoPlayer)
        return false;
    const QString search = QString(m_mobileLayout ? kMobileSearch : kDesktopSearch);
    if (path == search || (!m_mobileLayout && path == kDesktopTypingSearch)) {
        emit searchFocusRequested();
        return true;
    }
    m_searchFocusPending = true;
    go(search, {}, true);
    return true;
}

void Router::setKeysHelpShown(bool shown)
{
    if (m_keysHelpShown == shown)
        return;
    m_keysHelpShown = shown;
    emit keysHelpShownChanged();
}

QVariantList Router::keysHelp()
{
    QVariantList sections;
    for (const NavigationKeys::HelpSection &section : NavigationKeys::help()) {
        QVariantList entries;
        for (const NavigationKeys::HelpEntry &entry : section.entries) {
            entries.append(QVariantMap {
                { QStringLiteral("keys"), entry.keys }, { QStringLiteral("action"), entry.action } });
        }
        sections.append(QVariantMap {
            { QStringLiteral("heading"), section.heading }, { QStringLiteral("entries"), entries } });
    }
    return sections;
}

void Router::start()
{
    replaceAll(m_initialLocation, m_initialExtra);
}

Router::Page Router::makePage(
    const QString &path, const QVariant &extra, std::shared_ptr<RouteCompletion> done)
{
    Page p;
    p.id = m_nextPageId++;
    p.path = path;
    const auto route = find(path);
    // An unknown path shows the not-found page, which is told the path.
    p.page = route ? route->page : QString::fromLatin1(kNotFoundPage);
    p.extra = route ? extra : QVariant(path);
    p.done = std::move(done);
    return p;
}

Router::Entry Router::newShell()
{
    Entry e;
    e.shellId = m_nextShellId++;
    return e;
}

std::shared_ptr<RouteCompletion> Router::push(const QString &path, const QVariant &extra)
{
    auto done = std::make_shared<RouteCompletion>();
    Page page = makePage(path, extra, done);
    if (isShellPath(path) && !m_stack.isEmpty() && m_stack.last().shellId != 0) {
        Entry &shell = m_stack.last();
        shell.inner.append(page);
        emit innerPushed(shell.shellId, pageMap(page, shell.shellId));
    } else if (isShellPath(path)) {
        Entry shell = newShell();
        shell.inner.append(page);
        m_stack.append(shell);
        emit rootPushed(entryMap(shell));
        emit shellBuilt(shell.shellId);
    } else {
        Entry e;
        e.page = page;
        m_stack.append(e);
        emit rootPushed(entryMap(e));
    }
    emit stackChanged();
    return done;
}

void Router::replaceAll(const QString &path, const QVariant &extra)
{
    Page page = makePage(path, extra, nullptr);
    // A shell at the bottom survives a switch between its own sections; it is
    // built anew only when the stack held no shell there (e.g. after sign-in).
    if (isShellPath(path) && !m_stack.isEmpty() && m_stack.first().shellId != 0) {
        const int above = int(m_stack.size()) - 1;
        while (m_stack.size() > 1) {
            finishAll(m_stack.last(), QVariant());
            m_stack.removeLast();
        }
        Entry &shell = m_stack.first();
        for (Page &p : shell.inner)
            finish(p, QVariant());
        shell.inner = { page };
        if (above > 0)
            emit rootPopped(above);
        emit innerReset(shell.shellId, pageMap(page, shell.shellId));
        emit stackChanged();
        resumeWaiters();
        return;
    }
    for (Entry &e : m_stack)
        finishAll(e, QVariant());
    m_stack.clear();
    Entry e;
    if (isShellPath(path)) {
        e = newShell();
        e.inner.append(page);
    } else {
        e.page = page;
    }
    m_stack.append(e);
    emit rootReset(entryMap(e));
    if (e.shellId != 0)
        emit shellBuilt(e.shellId);
    emit stackChanged();
    resumeWaiters();
}

QCoro::Task<QVariant> Router::nextRoute(
    const QString &path, const QVariant &arguments, bool isClearBackRoutes)
{
    if (isClearBackRoutes) {
        replaceAll(path, QVariant());
        co_return QVariant();
    }
    // Shared with the page entry: it lives until both are done with it.
    const std::shared_ptr<RouteCompletion> done = push(path, arguments);
    const QVariant result = co_await RouteCompletionAwaiter { done.get() };
    co_return result;
}

namespace {
// Values from QML arrive as JS values: hand pages plain lists and maps.
QVariant plain(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant();
    return value;
}
} // namespace

void Router::go(const QString &path, const QVariant &arguments_, bool isClearBackRoutes)
{
    const QVariant arguments = plain(arguments_);
    // Fire and forget: the task frees itself when the page closes.
    [[maybe_unused]] auto task = nextRoute(path, arguments, isClearBackRoutes);
}

void Router::backRoute(const QVariant &arguments_)
{
    const QVariant arguments = plain(arguments_);
    if (m_stack.isEmpty())
        return;
    Entry &top = m_stack.last();
    if (top.shellId != 0 && top.inner.size() > 1) {
        finish(top.inner.last(), arguments);
        top.inner.removeLast();
        emit innerPopped(top.shellId);
        emit stackChanged();
        resumeWaiters();
        return;
    }
    if (m_stack.size() < 2)
        return;
    finishAll(top, arguments);
    m_stack.removeLast();
    emit rootPopped(1);
    emit stackChanged();
    resumeWaiters();
}

void Router::finish(Page &page, const QVariant &result)
{
    const std::shared_ptr<RouteCompletion> done = std::move(page.done);
    page.done.reset();
    if (!done || done->done)
        return;
    done->result = result;
    done->done = true;
    if (done->waiter)
        m_waiters.push_back(std::exchange(done->waiter, {}));
}

void Router::resumeWaiters()
{
    // A resumed task may navigate again; it then resumes its own waiters.
    std::vector<std::coroutine_handle<>> waiters;
    waiters.swap(m_waiters);
    for (std::coroutine_handle<> waiter : waiters)
        waiter.resume();
}

void Router::finishAll(Entry &entry, const QVariant &result)
{
    finish(entry.page, result);
    for (Page &p : entry.inner)
        finish(p, result);
}

QString Router::currentPath() const
{
    if (m_stack.isEmpty())
        return {};
    const Entry &top = m_stack.last();
    return top.shellId != 0 ? top.inner.last().path : top.page.path;
}

int Router::depth() const
{
    int n = 0;
    for (const Entry &e : m_stack)
        n += e.shellId != 0 ? int(e.inner.size()) : 1;
    return n;
}

QStringList Router::paths() const
{
    QStringList out;
    for (const Entry &e : m_stack) {
        if (e.shellId == 0) {
            out << e.page.path;
            continue;
        }
        for (const Page &p : e.inner)
            out << p.path;
    }
    return out;
}

int Router::currentShellId() const
{
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it) {
        if (it->shellId != 0)
            return it->shellId;
    }
    return 0;
}

QStringList Router::topShellPaths(int shellId) const
{
    QStringList out;
    if (shellId == 0 || m_stack.isEmpty() || m_stack.last().shellId != shellId)
        return out;
    for (const Page &p : m_stack.last().inner)
        out << p.path;
    return out;
}

bool Router::popToShellFirstPage(int shellId)
{
    if (shellId == 0 || m_stack.isEmpty() || m_stack.last().shellId != shellId
        || m_stack.last().inner.size() < 2)
        return false;
    Entry &shell = m_stack.last();
    while (shell.inner.size() > 1) {
        finish(shell.inner.last(), QVariant());
        shell.inner.removeLast();
    }
    emit innerPoppedToFirst(shellId);
    emit stackChanged();
    resumeWaiters();
    return true;
}

QVariantMap Router::pageMap(const Page &page, int shellId)
{
    return { { QStringLiteral("id"), page.id }, { QStringLiteral("path"), page.path },
        { QStringLiteral("page"), page.page }, { QStringLiteral("extra"), page.extra },
        { QStringLiteral("shellId"), shellId } };
}

QVariantMap Router::entryMap(const Entry &entry) const
{
    if (entry.shellId == 0)
        return pageMap(entry.page, 0);
    QVariantList inner;
    for (const Page &p : entry.inner)
        inner << pageMap(p, entry.shellId);
    return { { QStringLiteral("shellId"), entry.shellId }, { QStringLiteral("inner"), inner } };
}

QVariantList Router::rootEntries() const
{
    QVariantList out;
    for (const Entry &e : m_stack)
        out << entryMap(e);
    return out;
}
