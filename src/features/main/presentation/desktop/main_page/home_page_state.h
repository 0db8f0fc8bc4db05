#pragma once
// The home screen: starts the feed, slides and side lists, pages the feed as
// the viewer scrolls, and opens a title. The catalogue data itself lives in
// MainProvider; this mirrors it for the views.
#include "features/main/data/model/main_model/movie_content.h"
#include "features/main/data/model/main_model/slideshow_model.h"
#include "features/main/presentation/desktop/main_page/home_feed_model.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class HomePageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(HomeFeedModel *feed READ feed CONSTANT)
    Q_PROPERTY(QVariantList slides READ slides NOTIFY slidesChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool mobile READ isMobile WRITE setMobile NOTIFY mobileChanged)
public:
    // A further page is asked for when less than this is left to scroll.
    static constexpr double kPagingDistance = 300;

    struct Backend
    {
        // Emits changed() whenever the data below changes.
        QPointer<QObject> notifier;
        std::function<bool()> isLoading;
        std::function<QList<MovieContent>()> feed;
        std::function<QList<SlideshowModel>()> slides;
        // Both started without waiting.
        std::function<void()> callAllApi;
        std::function<void()> getHomeData;
        std::function<void(const QString &path, const QVariant &arguments)> push;
    };
    static Backend defaultBackend();

    explicit HomePageState(QObject *parent = nullptr);
    HomePageState(Backend backend, QObject *parent = nullptr);

    HomeFeedModel *feed() { return &m_feed; }
    QVariantList slides() const { return m_slides; }
    bool isLoading() const { return m_isLoading; }
    bool isMobile() const { return m_mobile; }
    void setMobile(bool mobile);

    // After the page's first frame: everything is loaded afresh.
    Q_INVOKABLE void start();
    // Every scroll change, with what is left to the end of the scroll view.
    // Returns true when it asked for a further page.
    Q_INVOKABLE bool onScrolled(double remainingPx);
    // A card or a slide: the details of [type, imdbId] (each text or null).
    Q_INVOKABLE void openTitle(const QVariant &type, const QVariant &imdbId);

public slots:
    // Re-reads the shared state.
    void refresh();

signals:
    void slidesChanged();
    void isLoadingChanged();
    void mobileChanged();

private:
    Backend m_backend;
    HomeFeedModel m_feed;
    QVariantList m_slides;
    bool m_isLoading = false;
    bool m_mobile = false;
};
