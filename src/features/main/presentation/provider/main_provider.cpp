#include "features/main/presentation/provider/main_provider.h"

#include "config/di.h"
#include "core/json/qml_value.h"
#include "core/local_storage/app_data.h"
#include "core/utils/error_report.h"
#include "features/main/repositories/main_repository.h"
#include "features/main/repositories/profile_respository.h"
#include "features/main/repositories/system_repository.h"

#include <QPointer>

MainProvider::MainProvider(QObject *parent)
    : QObject(parent)
{
    clearAllData();
}

void MainProvider::notify()
{
    // A listener that throws must not leave the feed stuck in loading.
    try {
        Q_EMIT changed();
    } catch (...) {
    }
}

void MainProvider::failed(const QString &operation, bool lowersLoading)
{
    reportError(std::current_exception(), QStringLiteral("MainProvider.") + operation);
    if (lowersLoading) {
        m_isLoading = false;
        notify();
    }
}

QCoro::Task<> MainProvider::getInitData()
{
    QPointer<MainProvider> self(this);
    try {
        auto init = co_await locator().get<SystemRepository>().init();
        if (!self)
            co_return;
        m_initModel = std::move(init);
        notify();
    } catch (...) {
        if (self)
            failed(QStringLiteral("getInitData"), false);
    }
}

QCoro::Task<> MainProvider::getHomeData()
{
    // One feed request at a time, whatever lowered the shared flag: two would
    // ask for the same cursor and append the page twice.
    if (m_homeLoading)
        co_return;
    QPointer<MainProvider> self(this);
    const int generation = m_homeGeneration;
    const qint64 cursor = m_homeModel.scrollIndex;
    m_homeLoading = true;
    m_homeFailed = false;
    m_isLoading = true;
    notify();
    std::optional<HomeModel> page;
    bool failedHard = false;
    LoadFailure failure = LoadFailure::Connection;
    try {
        page = co_await locator().get<MainRepository>().home(cursor);
    } catch (...) {
        failure = loadFailureOf(std::current_exception());
        if (self)
            reportError(std::current_exception(), QStringLiteral("MainProvider.getHomeData"));
        failedHard = true;
    }
    if (!self || generation != m_homeGeneration)
        co_return; // cleared meanwhile: a newer request owns the feed
    m_homeLoading = false;
    m_homeFailed = failedHard || !page;
    m_homeFailure = m_homeFailed ? failure : LoadFailure::None;
    if (page && !m_homePagesLoaded.contains(cursor)) {
        // An empty page at the end of the feed may fill later: asking it again appends then.
        if (!page->homeContent.mixedContent.isEmpty())
            m_homePagesLoaded.append(cursor);
        m_homeModel.homeContent.mixedContent.append(page->homeContent.mixedContent);
        m_homeModel.scrollIndex = page->scrollIndex;
    }
    m_isLoading = false;
    notify();
}

QCoro::Task<> MainProvider::getSlideshowData()
{
    QPointer<MainProvider> self(this);
    try {
        auto slides = co_await locator().get<MainRepository>().slideshow();
        if (!self)
            co_return;
        m_slideshowList = std::move(slides);
        m_isLoading = false;
        notify();
    } catch (...) {
        if (self)
            failed(QStringLiteral("getSlideshowData"), true);
    }
}

QCoro::Task<> MainProvider::getNotificationData()
{
    if (m_notificationLoading)
        co_return;
    QPointer<MainProvider> self(this);
    const int generation = m_homeGeneration;
    m_notificationLoading = true;
    try {
        auto page = co_await locator().get<MainRepository>().getNotification(m_notificationScrollIndex);
        if (!self || generation != m_homeGeneration)
            co_return; // cleared meanwhile: the page belongs to the old list
        m_notificationLoading = false;
        m_notificationList.append(page);
        m_isLoading = false;
        ++m_notificationScrollIndex;
        notify();
    } catch (...) {
        if (!self || generation != m_homeGeneration)
            co_return;
        m_notificationLoading = false;
        failed(QStringLiteral("getNotificationData"), true);
    }
}

QCoro::Task<> MainProvider::getWatchingList()
{
    // A null cursor: the service has no further page.
    if (m_watchingLoading || !m_watchingListModel.scrollIndex)
        co_return;
    QPointer<MainProvider> self(this);
    const int generation = m_homeGeneration;
    m_watchingLoading = true;
    m_watchingFailed = false;
    Q_EMIT watchingStateChanged();
    std::optional<WatchingListModel> page;
    bool failedHard = false;
    try {
        page = co_await locator().get<ProfileRespository>().watchingList(*m_watchingListModel.scrollIndex);
    } catch (...) {
        if (self && generation == m_homeGeneration)
            reportError(std::current_exception(), QStringLiteral("MainProvider.getWatchingList"));
        failedHard = true;
    }
    if (!self || generation != m_homeGeneration)
        co_return;
    m_watchingLoading = false;
    m_watchingFailed = failedHard || !page;
    if (page) {
        m_watchingListModel.watchingList.append(page->watchingList);
        m_watchingListModel.scrollIndex = page->scrollIndex;
        notify();
    }
    Q_EMIT watchingStateChanged();
}

void MainProvider::clearAllData()
{
    m_slideshowList.clear();
    m_homeModel = HomeModel();
    m_homeModel.scrollIndex = 1;
    m_notificationList.clear();
    m_notificationScrollIndex = 0;
    m_watchingListModel = WatchingListModel();
    m_watchingListModel.scrollIndex = 0;
    m_watchingLoading = false;
    m_watchingFailed = false;
    m_notificationLoading = false;
    ++m_homeGeneration;
    m_homeLoading = false;
    m_homeFailed = false;
    m_homePagesLoaded.clear();
}

QCoro::Task<> MainProvider::callAllApi()
{
    QPointer<MainProvider> self(this);
    clearAllData();
    // Started, not awaited: the three requests run side by side. The tasks
    // finish on their own and never throw.
    getInitData();
    getHomeData();
    getSlideshowData();
    const QString token = co_await AppData::getAccessToken();
    if (!self)
        co_return;
    if (m_signedIn != !token.isEmpty()) {
        m_signedIn = !token.isEmpty();
        notify();
    }
    if (token.isEmpty())
        co_return;
    getNotificationData();
    getWatchingList();
}

void MainProvider::startCallAllApi()
{
    callAllApi();
}

void MainProvider::startGetHomeData()
{
    getHomeData();
}

void MainProvider::startGetWatchingList()
{
    getWatchingList();
}

void MainProvider::startGetNotificationData()
{
    getNotificationData();
}

QVariant MainProvider::qmlInitModel() const
{
    return qmlvalue::of(m_initModel);
}

QVariant MainProvider::qmlSlideshowList() const
{
    return qmlvalue::of(m_slideshowList);
}

QVariant MainProvider::qmlNotificationList() const
{
    return qmlvalue::of(m_notificationList);
}
