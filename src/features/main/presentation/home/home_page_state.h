#pragma once
// The home screen: starts the feed, slides and side lists, pages the feed as
// the viewer scrolls, and opens a title. The catalogue data itself lives in
// MainProvider; this mirrors it for the views.
#include "core/network/load_failure.h"
#include "core/utils/scroll_pager.h"
#include "features/main/data/model/main_model/movie_content.h"
#include "features/main/data/model/main_model/notification_model.h"
#include "features/main/data/model/main_model/slideshow_model.h"
#include "features/main/presentation/home/continue_watching_model.h"
#include "features/main/presentation/home/home_feed_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

class HomePageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(HomeFeedModel *feed READ feed CONSTANT)
    Q_PROPERTY(QVariantList slides READ slides NOTIFY slidesChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // The last feed page failed: the view shows a notice with a retry.
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    // Why it failed; None unless failed.
    Q_PROPERTY(LoadFailureNs::Kind failure READ failure NOTIFY failedChanged)
    Q_PROPERTY(bool mobile READ isMobile WRITE setMobile NOTIFY mobileChanged)
    // The announcements as story thumbnails (phone layout): picture and title.
    Q_PROPERTY(QVariantList stories READ stories NOTIFY storiesChanged)
    // "ادامه تماشا": shown only while signed in and not empty.
    Q_PROPERTY(ContinueWatchingModel *watching READ watching CONSTANT)
    Q_PROPERTY(bool watchingShown READ watchingShown NOTIFY watchingShownChanged)
public:
    // A further page is asked for when less than this is left to scroll.
    static constexpr double kPagingDistance = 300;
    // The same for the continue-watching row, sideways.
    static constexpr double kWatchingPagingDistance = 300;

    struct Backend {
        // Emits changed() whenever the data below changes.
        QPointer<QObject> notifier;
        // A feed page is in flight (not the shared flag that the slides
        // also lower).
        std::function<bool()> isLoading;
        // The last feed page failed.
        std::function<bool()> failed;
        // Why; empty: a connection failure.
        std::function<LoadFailure()> failure;
        std::function<QList<MovieContent>()> feed;
        std::function<QList<SlideshowModel>()> slides;
        // The announcements; empty when not given.
        std::function<QList<NotificationModel>()> stories;
        // Both started without waiting.
        std::function<void()> callAllApi;
        std::function<void()> getHomeData;
        std::function<void(const QString &path, const QVariant &arguments)> push;
        // Milliseconds on a steady clock, for the back-off; empty: the real one.
        std::function<qint64()> clock;

        // Continue watching; each may be empty (no row).
        std::function<bool()> signedIn;
        std::function<QList<watching::WatchingList>()> watchingList;
        // A page is in flight; the last one failed; the service named a further one.
        std::function<bool()> watchingLoading;
        std::function<bool()> watchingFailed;
        std::function<bool()> watchingHasMore;
        // Started without waiting.
        std::function<void()> getWatchingList;
        // The player's memory of titles, read afresh on each call.
        std::function<QList<ContinueWatching::LocalTitle>()> localTitles;
        // Titles hidden from the row on this device: id to when.
        std::function<QHash<QString, qint64>()> hiddenTitles;
        std::function<void(const QString &titleId)> hideTitle;
        // Phone layout: the delete sheet for `name`; true when confirmed.
        std::function<QCoro::Task<bool>(QString name)> confirmDelete;
    };
    static Backend defaultBackend();

    explicit HomePageState(QObject *parent = nullptr);
    HomePageState(Backend backend, QObject *parent = nullptr);

    HomeFeedModel *feed() { return &m_feed; }
    QVariantList slides() const { return m_slides; }
    QVariantList stories() const { return m_stories; }
    bool isLoading() const { return m_isLoading; }
    bool failed() const { return m_failed; }
    LoadFailure failure() const { return m_failure; }
    bool isMobile() const { return m_mobile; }
    void setMobile(bool mobile);
    ContinueWatchingModel *watching() { return &m_watching; }
    bool watchingShown() const { return m_watchingShown; }

    // After the page's first frame: everything is loaded afresh.
    Q_INVOKABLE void start();
    // Every change of the scroll view's position, content height or height.
    // Returns true when it asked for a further page: the viewer scrolled to
    // near the end, or a page with titles left the view unfilled.
    Q_INVOKABLE bool onScrolled(double contentY, double contentHeight, double viewHeight);
    // The notice's retry control: asks at once for the page that failed, or
    // for everything the page opens with while no title is shown.
    Q_INVOKABLE bool retry();
    // A card or a slide: the details of [type, imdbId] (each text or null).
    Q_INVOKABLE void openTitle(const QVariant &type, const QVariant &imdbId);
    // A story thumbnail: the story screen from the announcement at `index`.
    Q_INVOKABLE void openStory(int index);

    // Every change of the row's position, content width or width; the
    // position counts from the row's start (its right edge, right to left).
    // True when it asked for the next page.
    Q_INVOKABLE bool onWatchingScrolled(double position, double contentWidth, double viewWidth);
    // A card: the title's details, told to offer "ادامه پخش".
    Q_INVOKABLE void openWatching(int index);
    // A card's remove control: asks first (the phone's delete sheet, or the
    // desktop view's confirmation through removeConfirmRequested).
    Q_INVOKABLE void askRemoveWatching(int index);
    // "بله" of the desktop confirmation.
    Q_INVOKABLE void confirmRemoveWatching();
    Q_INVOKABLE void cancelRemoveWatching() { m_pendingRemove.clear(); }
    // The service has no removal for this list: the title is hidden on this
    // device, remembered locally.
    void removeWatching(const QString &titleId);
    // The player's memory may have changed (the page shows again).
    Q_INVOKABLE void reloadMemory();
    // The route argument a card's details open with: [type, imdbId, resume].
    static QVariantList watchingArguments(const ContinueWatchingEntry &entry);

public slots:
    // Re-reads the shared state.
    void refresh();

signals:
    void slidesChanged();
    void storiesChanged();
    void isLoadingChanged();
    void failedChanged();
    void mobileChanged();
    void watchingShownChanged();
    // The desktop view asks "از لیست ادامه تماشا حذف شود؟" about `name`.
    void removeConfirmRequested(const QString &name);

private:
    Backend m_backend;
    HomeFeedModel m_feed;
    QVariantList m_slides;
    QVariantList m_stories;
    bool m_isLoading = false;
    bool m_failed = false;
    LoadFailure m_failure = LoadFailure::None;
    bool m_mobile = false;
    ScrollPager m_pager;
    // Titles held when the page in flight was asked for.
    qsizetype m_countBeforePage = 0;

    void refreshWatching();
    ContinueWatchingModel m_watching;
    bool m_watchingShown = false;
    ScrollPager m_watchingPager;
    bool m_watchingLoading = false;
    qsizetype m_watchingBeforePage = 0;
    QList<ContinueWatching::LocalTitle> m_localTitles;
    QHash<QString, qint64> m_hidden;
    QString m_pendingRemove;
};
