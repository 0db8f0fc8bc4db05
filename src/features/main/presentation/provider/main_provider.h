#pragma once
// The catalogue state the screens share: init data, home feed pages, slides,
// announcements and the continue-watching list. One instance for the whole
// run. Every change emits changed(); views rebind on it.
//
// The operations never throw: a request failure leaves the lists as they
// were (the repositories give empty results), and an error they pass on (a
// time-out, a malformed reply) is reported and still ends the loading state.
#include "core/network/load_failure.h"
#include "features/main/data/model/init_model.h"
#include "features/main/data/model/main_model/home_model.h"
#include "features/main/data/model/main_model/notification_model.h"
#include "features/main/data/model/main_model/slideshow_model.h"
#include "features/main/data/model/profile_model/watching_list_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QVariant>
#include <optional>

class MainProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isHomeLoading READ isHomeLoading NOTIFY changed)
    Q_PROPERTY(bool homeFailed READ homeFailed NOTIFY changed)
    Q_PROPERTY(QVariant initModel READ qmlInitModel NOTIFY changed)
    Q_PROPERTY(QVariant homeModel READ qmlHomeModel NOTIFY changed)
    Q_PROPERTY(QVariant slideshowList READ qmlSlideshowList NOTIFY changed)
    Q_PROPERTY(QVariant notificationList READ qmlNotificationList NOTIFY changed)
    Q_PROPERTY(QVariant watchingListModel READ qmlWatchingListModel NOTIFY changed)
public:
    explicit MainProvider(QObject *parent = nullptr);

    const std::optional<InitModel> &initModel() const { return m_initModel; }
    bool isLoading() const { return m_isLoading; }
    // A feed page request is in flight. Unlike isLoading, which the slides
    // and announcements also lower, only the feed request itself clears it.
    bool isHomeLoading() const { return m_homeLoading; }
    // The last feed page request failed (error status, no connection, a
    // time-out or a malformed reply).
    bool homeFailed() const { return m_homeFailed; }
    // Why it failed: an unreadable reply or a connection failure.
    LoadFailure homeFailure() const { return m_homeFailed ? m_homeFailure : LoadFailure::None; }
    const QList<SlideshowModel> &slideshowList() const { return m_slideshowList; }
    const HomeModel &homeModel() const { return m_homeModel; }
    const QList<NotificationModel> &notificationList() const { return m_notificationList; }
    qint64 notificationScrollIndex() const { return m_notificationScrollIndex; }
    const WatchingListModel &watchingListModel() const { return m_watchingListModel; }
    // The last callAllApi found a stored sign-in.
    bool isSignedIn() const { return m_signedIn; }
    // A continue-watching page is in flight.
    bool isWatchingLoading() const { return m_watchingLoading; }
    // The last continue-watching page failed.
    bool watchingFailed() const { return m_watchingFailed; }
    // The service named a further continue-watching page.
    bool watchingHasMore() const { return m_watchingListModel.scrollIndex.has_value(); }
    // An announcements page is in flight.
    bool isNotificationLoading() const { return m_notificationLoading; }

    // Replaces initModel with the init call's result (null when it failed).
    QCoro::Task<> getInitData();
    // Loads the next feed page and appends it. Does nothing while a feed
    // page is in flight; a reply that a clearAllData made stale is dropped,
    // and a page is never appended twice.
    QCoro::Task<> getHomeData();
    // Replaces the slides; lowers isLoading.
    QCoro::Task<> getSlideshowData();
    // Appends the next announcements page; lowers isLoading; always moves
    // to the next page number after an answer. One page at a time.
    QCoro::Task<> getNotificationData();
    // Appends the next continue-watching page; nothing changes on failure.
    // One page at a time, none once the service named no further page.
    QCoro::Task<> getWatchingList();
    // Back to the initial lists and page indexes; initModel and isLoading
    // stay, a feed request in flight is forgotten. Does not notify.
    void clearAllData();
    // Clears, then starts init, the first feed page and the slides, and,
    // when signed in, announcements and continue watching. Completes once
    // they are started, not when they finish.
    QCoro::Task<> callAllApi();

    // For the views: the same operations, started without waiting.
    Q_INVOKABLE void startCallAllApi();
    Q_INVOKABLE void startGetHomeData();
    Q_INVOKABLE void startGetWatchingList();
    Q_INVOKABLE void startGetNotificationData();

    QVariant qmlInitModel() const;
    QVariant qmlHomeModel() const { return QVariant::fromValue(m_homeModel); }
    QVariant qmlSlideshowList() const;
    QVariant qmlNotificationList() const;
    QVariant qmlWatchingListModel() const { return QVariant::fromValue(m_watchingListModel); }

Q_SIGNALS:
    void changed();
    // A continue-watching page started or ended (also one that failed,
    // which changes no list and so emits no changed()).
    void watchingStateChanged();

private:
    void notify();
    void failed(const QString &operation, bool lowersLoading);

    std::optional<InitModel> m_initModel;
    bool m_isLoading = true;
    QList<SlideshowModel> m_slideshowList;
    HomeModel m_homeModel;
    QList<NotificationModel> m_notificationList;
    qint64 m_notificationScrollIndex = 0;
    WatchingListModel m_watchingListModel;
    bool m_signedIn = false;
    bool m_watchingLoading = false;
    bool m_watchingFailed = false;
    bool m_notificationLoading = false;
    bool m_homeLoading = false;
    bool m_homeFailed = false;
    LoadFailure m_homeFailure = LoadFailure::None;
    // Bumped by clearAllData: a feed reply of an older generation is stale.
    int m_homeGeneration = 0;
    // The cursors whose pages are in the feed since the last clear.
    QList<qint64> m_homePagesLoaded;
};
