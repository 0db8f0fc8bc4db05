#pragma once
// The search page (desktop and mobile): the six top-genre tiles, the discover
// content (recent searches on the desktop, the newest movies and series) and
// the search field's submit. The views bind and forward taps.
#include "core/network/load_failure.h"
#include "features/main/data/model/init_model.h"
#include "features/main/data/model/search_model/discover_model.h"
#include "features/main/presentation/search_page/search_lists_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class SearchPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool mobile READ isMobile WRITE setMobile NOTIFY mobileChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // Why the discover content is missing: the view shows a notice and a retry.
    Q_PROPERTY(LoadFailureNs::Kind failure READ failure NOTIFY discoverChanged)
    // Each a map {faName, imagePath}, in tile order.
    Q_PROPERTY(QVariantList genres READ genreTiles NOTIFY genresChanged)
    Q_PROPERTY(QStringList searchHistory READ searchHistory NOTIFY discoverChanged)
    Q_PROPERTY(bool historyVisible READ historyVisible NOTIFY discoverChanged)
    Q_PROPERTY(SearchTitlesModel *movies READ movies CONSTANT)
    Q_PROPERTY(SearchTitlesModel *tvshows READ tvshows CONSTANT)
public:
    struct Backend {
        // The init record's genres; null when no init record or no list is held.
        std::function<std::optional<QList<BaseInitModel>>()> initGenres;
        std::function<QCoro::Task<std::optional<DiscoverModel>>(qint64 scrollIndex)> discover;
        std::function<void(const QString &path, const QVariant &arguments)> push;
    };
    static Backend defaultBackend();

    explicit SearchPageState(QObject *parent = nullptr);
    SearchPageState(Backend backend, QObject *parent = nullptr);

    bool isMobile() const { return m_mobile; }
    void setMobile(bool mobile);
    bool isLoading() const { return m_isLoading; }
    LoadFailure failure() const { return m_failure; }
    QVariantList genreTiles() const;
    const QList<BaseInitModel> &genres() const { return m_genres; }
    QStringList searchHistory() const;
    // Desktop only, with texts to show, and not put away by "پاک کردن".
    bool historyVisible() const;
    SearchTitlesModel *movies() { return &m_movies; }
    SearchTitlesModel *tvshows() { return &m_tvshows; }
    const std::optional<DiscoverModel> &discoverModel() const { return m_discover; }

    // After the page's first frame: asks for the discover content (once per
    // page) and gives the tiles the ids of the init genres.
    Q_INVOKABLE void start();
    // The field's submit. Blank text does nothing; the text goes on as typed.
    // On mobile the field loses focus first (focusReleaseRequested).
    Q_INVOKABLE bool submit(const QString &text);
    Q_INVOKABLE void openGenre(int index);
    // A poster of the movies row (series false) or the series row.
    Q_INVOKABLE void openPoster(bool series, int row);
    // "پاک کردن": the service keeps the list, so the block is put away for
    // the rest of this page's life.
    Q_INVOKABLE void clearHistory();
    // The notice's "تلاش دوباره": asks for the discover content once more.
    // False (nothing sent) unless the last load failed and none is running.
    Q_INVOKABLE bool retry();

    QCoro::Task<> runDiscover();

signals:
    void mobileChanged();
    void isLoadingChanged();
    void genresChanged();
    void discoverChanged();
    void focusReleaseRequested();

private:
    void setLoading(bool loading);
    void mapInitGenres();

    Backend m_backend;
    bool m_mobile = false;
    bool m_started = false;
    bool m_isLoading = true;
    bool m_historyCleared = false;
    LoadFailure m_failure = LoadFailure::None;
    QList<BaseInitModel> m_genres;
    std::optional<DiscoverModel> m_discover;
    SearchTitlesModel m_movies;
    SearchTitlesModel m_tvshows;
};
