#pragma once
// The search results screen (desktop and mobile): runs the advanced search
// of one parameter page by page, shows its active filters as removable
// chips, takes a new text from its field and a new parameter from the filter
// screen. The mobile layout opened with a text shows the flash result
// instead until a filter is set.
#include "core/network/load_failure.h"
#include "core/utils/scroll_pager.h"
#include "features/main/data/model/search_model/typing_search_model.h"
#include "features/main/data/params/search_param.h"
#include "features/main/presentation/search_page/search_lists_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class SearchResultPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool mobile READ isMobile WRITE setMobile NOTIFY mobileChanged)
    Q_PROPERTY(QString fieldText READ fieldText WRITE setFieldText NOTIFY fieldTextChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // Only the indicator: desktop while the first titles are awaited, mobile
    // while page 1 (or the flash result) is.
    Q_PROPERTY(bool fullPageLoading READ fullPageLoading NOTIFY isLoadingChanged)
    // Why the last page (or flash result) did not come: a notice and a retry.
    Q_PROPERTY(LoadFailureNs::Kind failure READ failure NOTIFY isLoadingChanged)
    Q_PROPERTY(bool flash READ isFlash NOTIFY paramChanged)
    Q_PROPERTY(bool showFlashMovies READ showFlashMovies NOTIFY paramChanged)
    Q_PROPERTY(bool showFlashSeries READ showFlashSeries NOTIFY paramChanged)
    // Each a map {key, text, removable}, in the order they stand.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY paramChanged)
    Q_PROPERTY(SearchTitlesModel *results READ results CONSTANT)
    Q_PROPERTY(SearchTitlesModel *flashMovies READ flashMovies CONSTANT)
    Q_PROPERTY(SearchTitlesModel *flashSeries READ flashSeries CONSTANT)
public:
    static constexpr double kPagingDistance = 300;

    struct Backend {
        // Null when the request failed.
        std::function<QCoro::Task<std::optional<QList<MovieContent>>>(SearchParam param)> search;
        std::function<QCoro::Task<std::optional<TypingSearchModel>>(QString text, qint64 start)> flashSearch;
        std::function<void(const QString &path, const QVariant &arguments)> push;
        // Opens the filter screen and completes with what it returns.
        std::function<QCoro::Task<QVariant>(const QString &path, const QVariant &arguments)> pushForResult;
        std::function<void()> back;
        std::function<qint64()> clock;
    };
    static Backend defaultBackend();

    explicit SearchResultPageState(QObject *parent = nullptr);
    SearchResultPageState(Backend backend, QObject *parent = nullptr);
    ~SearchResultPageState() override;

    bool isMobile() const { return m_mobile; }
    void setMobile(bool mobile);
    QString fieldText() const { return m_fieldText; }
    void setFieldText(const QString &text);
    bool isLoading() const { return m_isLoading; }
    bool fullPageLoading() const;
    LoadFailure failure() const { return m_failure; }
    bool isFlash() const { return m_flash; }
    bool showFlashMovies() const;
    bool showFlashSeries() const;
    QVariantList chips() const;
    SearchTitlesModel *results() { return &m_results; }
    SearchTitlesModel *flashMovies() { return &m_flashMovies; }
    SearchTitlesModel *flashSeries() { return &m_flashSeries; }
    const SearchParam &param() const { return m_param; }

    // After the first frame, with the route's argument list.
    Q_INVOKABLE void open(const QVariant &arguments);
    // Every change of the scroll view's position, content height or height.
    Q_INVOKABLE bool onScrolled(double contentY, double contentHeight, double viewHeight);
    // Search icon or Enter with the field's text.
    Q_INVOKABLE bool submit();
    Q_INVOKABLE void removeChip(const QString &key);
    Q_INVOKABLE void openFilter();
    // A result row (flash false) or a row of the flash result's movies or series.
    Q_INVOKABLE void openTitle(int row);
    Q_INVOKABLE void openFlashTitle(bool series, int row);
    Q_INVOKABLE void back();
    // The notice's "تلاش دوباره": what failed, asked once more. False
    // (nothing sent) unless the last load failed and none is running.
    Q_INVOKABLE bool retry();

    // For tests: the tasks behind the calls above.
    QCoro::Task<> runLoadPage();
    QCoro::Task<> runFlashLoad();
    QCoro::Task<> runOpenFilter();

signals:
    void mobileChanged();
    void fieldTextChanged();
    void isLoadingChanged();
    void paramChanged();
    void focusReleaseRequested();

private:
    void beginLoad();
    void endLoad();
    void loadPage();
    void flashLoad();
    // A new search of the held parameter: earlier replies become stale.
    void startOver();
    void openDetails(const MovieContent *title);

    Backend m_backend;
    bool m_mobile = false;
    bool m_opened = false;
    SearchParam m_param;
    QString m_fieldText;
    bool m_isLoading = false;
    bool m_flash = false;
    LoadFailure m_failure = LoadFailure::None;
    int m_generation = 0;
    bool m_filterOpen = false;
    SearchTitlesModel m_results;
    SearchTitlesModel m_flashMovies;
    SearchTitlesModel m_flashSeries;
    ScrollPager m_pager;
};
