#pragma once
// The favourites screen, both layouts: pages the viewer's favourites from
// cursor 0 as they scroll (a null cursor ends the list), opens a title and
// removes one after the delete sheet confirms.
#include "core/network/load_failure.h"
#include "core/utils/scroll_pager.h"
#include "features/main/data/model/profile_model/favorite_model.h"
#include "features/main/presentation/library/library_titles_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class FavoritePageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryTitlesModel *titles READ titles CONSTANT)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // Nothing held yet and a page on its way: the page is the indicator.
    Q_PROPERTY(bool showsSpinner READ showsSpinner NOTIFY isLoadingChanged)
    // Why the last page did not come: the view shows a notice and a retry.
    Q_PROPERTY(LoadFailureNs::Kind failure READ failure NOTIFY isLoadingChanged)
    Q_PROPERTY(bool mobile READ isMobile WRITE setMobile NOTIFY mobileChanged)
public:
    // A further page is asked for when less than this is left to scroll.
    static constexpr double kDesktopPagingDistance = 400;
    static constexpr double kMobilePagingDistance = 200;

    struct Backend {
        std::function<QCoro::Task<std::optional<FavoriteModel>>(qint64 n)> favorites;
        std::function<QCoro::Task<bool>(QString imdbId)> deleteFavorite;
        // The delete sheet with the title's name: true when the viewer confirms.
        std::function<QCoro::Task<QVariant>(QString name)> confirmDelete;
        std::function<void(const QString &path, const QVariant &arguments)> push;
        // Milliseconds on a steady clock, for the back-off; empty: the real one.
        std::function<qint64()> clock;
    };
    static Backend defaultBackend();

    explicit FavoritePageState(QObject *parent = nullptr);
    FavoritePageState(Backend backend, QObject *parent = nullptr);

    LibraryTitlesModel *titles() { return &m_titles; }
    bool isLoading() const { return m_isLoading; }
    bool showsSpinner() const { return m_isLoading && m_titles.count() == 0; }
    LoadFailure failure() const { return m_failure; }
    bool isMobile() const { return m_mobile; }
    void setMobile(bool mobile);
    // The next page to ask for; null once the list has ended.
    std::optional<qint64> cursor() const { return m_cursor; }

    // When the page is created: the first page.
    Q_INVOKABLE void start();
    // Every change of the scroll view's position, content height or height.
    // True when it asked for the next page.
    Q_INVOKABLE bool onScrolled(double contentY, double contentHeight, double viewHeight);
    // A card: the details of the title at `row`.
    Q_INVOKABLE void openTitle(int row);
    // A card's delete control (or the Delete key): asks, then removes.
    Q_INVOKABLE void requestDelete(int row);
    // The notice's "تلاش دوباره": the page that failed, asked once more.
    // False (nothing sent) unless the last page failed and none is running.
    Q_INVOKABLE bool retry();

    // For tests: the tasks behind the calls above.
    QCoro::Task<> getData();
    QCoro::Task<> runDelete(int row);

signals:
    void isLoadingChanged();
    void mobileChanged();

private:
    void setLoading(bool loading);

    Backend m_backend;
    LibraryTitlesModel m_titles;
    std::optional<qint64> m_cursor = 0;
    bool m_isLoading = false;
    LoadFailure m_failure = LoadFailure::None;
    bool m_mobile = false;
    bool m_started = false;
    ScrollPager m_pager;
};
