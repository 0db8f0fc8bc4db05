#pragma once
// The watch list screen, both layouts: a movies tab and a series tab, each
// paged from cursor 0 (both first pages asked at opening), one loading flag
// for both, the tab bar's switch, opening a title and removing one after the
// delete sheet confirms.
#include "core/network/load_failure.h"
#include "core/utils/scroll_pager.h"
#include "features/main/data/model/profile_model/watch_list_model.h"
#include "features/main/presentation/library/library_titles_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class WatchListPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryTitlesModel *movies READ movies CONSTANT)
    Q_PROPERTY(LibraryTitlesModel *tvshows READ tvshows CONSTANT)
    // The list of the tab shown.
    Q_PROPERTY(LibraryTitlesModel *shown READ shown NOTIFY isMovieTabChanged)
    Q_PROPERTY(bool isMovieTab READ isMovieTab NOTIFY isMovieTabChanged)
    // A page of either tab is on its way.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // Loading while the tab shown holds nothing: its body is the indicator.
    Q_PROPERTY(bool showsSpinner READ showsSpinner NOTIFY showsSpinnerChanged)
    // Why the last page of the tab shown did not come: a notice and a retry.
    Q_PROPERTY(LoadFailureNs::Kind failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(bool mobile READ isMobile WRITE setMobile NOTIFY mobileChanged)
public:
    static constexpr double kPagingDistance = 200;

    struct Backend {
        std::function<QCoro::Task<std::optional<WatchListModel>>(qint64 n)> movieWatchList;
        std::function<QCoro::Task<std::optional<WatchListModel>>(qint64 n)> tvshowWatchList;
        std::function<QCoro::Task<bool>(QString imdbId)> deleteMovieWishList;
        std::function<QCoro::Task<bool>(QString imdbId)> deleteTvshowWishList;
        // The delete sheet with the title's name: true when the viewer confirms.
        std::function<QCoro::Task<QVariant>(QString name)> confirmDelete;
        std::function<void(const QString &path, const QVariant &arguments)> push;
        // Milliseconds on a steady clock, for the back-off; empty: the real one.
        std::function<qint64()> clock;
    };
    static Backend defaultBackend();

    explicit WatchListPageState(QObject *parent = nullptr);
    WatchListPageState(Backend backend, QObject *parent = nullptr);

    LibraryTitlesModel *movies() { return &m_movies.titles; }
    LibraryTitlesModel *tvshows() { return &m_tvshows.titles; }
    LibraryTitlesModel *shown() { return &tab().titles; }
    bool isMovieTab() const { return m_isMovieTab; }
    bool isLoading() const { return m_movies.busy || m_tvshows.busy; }
    bool showsSpinner() const;
    LoadFailure failure() const { return tab().failure; }
    bool isMobile() const { return m_mobile; }
    void setMobile(bool mobile);
    std::optional<qint64> movieCursor() const { return m_movies.cursor; }
    std::optional<qint64> tvshowCursor() const { return m_tvshows.cursor; }

    // When the page is created: the first page of both tabs, together.
    Q_INVOKABLE void start();
    // A tap on either half of the tab bar: the other tab is shown. Nothing
    // is loaded and both lists stay.
    Q_INVOKABLE void switchTab();
    // Every change of the scroll view's position, content height or height:
    // pages the tab shown. True when it asked for a page.
    Q_INVOKABLE bool onScrolled(double contentY, double contentHeight, double viewHeight);
    // A card of the tab shown: its details. On mobile the kind comes from
    // the tab, not from the title.
    Q_INVOKABLE void openTitle(int row);
    // A card's delete control (or the Delete key) in the tab shown.
    Q_INVOKABLE void requestDelete(int row);
    // The notice's "تلاش دوباره": the failed page of the tab shown, asked
    // once more. False (nothing sent) unless it failed and none is running.
    Q_INVOKABLE bool retry();

    // For tests: the tasks behind the calls above.
    QCoro::Task<> getMoive();
    QCoro::Task<> getTvshow();
    QCoro::Task<> runDelete(int row);

signals:
    void isMovieTabChanged();
    void isLoadingChanged();
    void showsSpinnerChanged();
    void failureChanged();
    void mobileChanged();

private:
    struct Tab {
        explicit Tab(std::function<qint64()> clock)
            : pager(kPagingDistance, std::move(clock))
        {
        }
        LibraryTitlesModel titles;
        std::optional<qint64> cursor = 0;
        bool busy = false;
        LoadFailure failure = LoadFailure::None;
        ScrollPager pager;
    };
    Tab &tab() { return m_isMovieTab ? m_movies : m_tvshows; }
    const Tab &tab() const { return m_isMovieTab ? m_movies : m_tvshows; }
    QCoro::Task<> load(bool movies);
    void setBusy(Tab &tab, bool busy);
    void setFailure(Tab &tab, LoadFailure failure);

    Backend m_backend;
    Tab m_movies;
    Tab m_tvshows;
    bool m_isMovieTab = true;
    bool m_mobile = false;
    bool m_started = false;
    bool m_showsSpinner = false;
};
