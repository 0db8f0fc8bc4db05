#pragma once
// The desktop typing-search page: movies, series and people matching the
// field's text, 20 more of each whenever the viewer scrolls near the end.
#include "core/network/load_failure.h"
#include "core/utils/scroll_pager.h"
#include "features/main/data/model/search_model/typing_search_model.h"
#include "features/main/presentation/search_page/search_lists_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class TypingSearchPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // Only the indicator: a load runs while the movies or the series are empty.
    Q_PROPERTY(bool fullPageLoading READ fullPageLoading NOTIFY isLoadingChanged)
    // Why the last page did not come: the view shows a notice and a retry.
    Q_PROPERTY(LoadFailureNs::Kind failure READ failure NOTIFY isLoadingChanged)
    Q_PROPERTY(SearchTitlesModel *movies READ movies CONSTANT)
    Q_PROPERTY(SearchTitlesModel *tvshows READ tvshows CONSTANT)
    Q_PROPERTY(SearchPeopleModel *people READ people CONSTANT)
public:
    static constexpr double kPagingDistance = 300;
    static constexpr qint64 kPageSize = 20;

    struct Backend {
        std::function<QCoro::Task<std::optional<TypingSearchModel>>(QString text, qint64 start)> flashSearch;
        std::function<void(const QString &path, const QVariant &arguments)> push;
        std::function<void()> back;
        std::function<qint64()> clock;
    };
    static Backend defaultBackend();

    explicit TypingSearchPageState(QObject *parent = nullptr);
    TypingSearchPageState(Backend backend, QObject *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    bool isLoading() const { return m_isLoading; }
    bool fullPageLoading() const;
    LoadFailure failure() const { return m_failure; }
    qint64 start() const { return m_start; }
    SearchTitlesModel *movies() { return &m_movies; }
    SearchTitlesModel *tvshows() { return &m_tvshows; }
    SearchPeopleModel *people() { return &m_people; }

    // After the first frame, with the route's text: puts it in the field and loads.
    Q_INVOKABLE void open(const QVariant &argument);
    // Every change of the scroll view's position, content height or height.
    Q_INVOKABLE bool onScrolled(double contentY, double contentHeight, double viewHeight);
    // Search icon or Enter: starts over with the field's text unless blank.
    Q_INVOKABLE bool submit();
    // The arrows beside "فیلم ها" (series false) and "سریال ها".
    Q_INVOKABLE void openKind(bool series);
    Q_INVOKABLE void openTitle(bool series, int row);
    Q_INVOKABLE void back();
    // The notice's "تلاش دوباره": the page that failed, asked once more.
    // False (nothing sent) unless the last page failed and none is running.
    Q_INVOKABLE bool retry();

    void load();
    QCoro::Task<> runLoad();

signals:
    void textChanged();
    void isLoadingChanged();

private:
    void setLoading(bool loading);

    Backend m_backend;
    QString m_text;
    bool m_isLoading = true;
    bool m_opened = false;
    qint64 m_start = 0;
    LoadFailure m_failure = LoadFailure::None;
    // A submit makes the replies of earlier loads stale.
    int m_generation = 0;
    SearchTitlesModel m_movies;
    SearchTitlesModel m_tvshows;
    SearchPeopleModel m_people;
    ScrollPager m_pager;
};
