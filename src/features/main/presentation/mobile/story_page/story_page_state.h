#pragma once
// The story screen: the announcements shown full screen one after another,
// 5 seconds each, from the one the route names; back after the last one or
// when the page is pulled down far enough. The list is taken once, when the
// page starts.
#include "features/main/data/model/main_model/notification_model.h"

#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

class StoryPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool ready READ isReady NOTIFY readyChanged)
    Q_PROPERTY(QVariantList stories READ stories NOTIFY readyChanged)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(int storyMs READ storyMs CONSTANT)
public:
    static constexpr int kStoryMs = 5000;
    // A pull down past this much overscroll closes the page.
    static constexpr double kPullToClose = 80;

    struct Backend {
        std::function<QList<NotificationModel>()> stories;
        std::function<void()> back;
    };
    static Backend defaultBackend();

    explicit StoryPageState(QObject *parent = nullptr);
    StoryPageState(Backend backend, QObject *parent = nullptr);

    bool isReady() const { return m_ready; }
    QVariantList stories() const { return m_stories; }
    int index() const { return m_index; }
    int storyMs() const { return kStoryMs; }
    // The timer of the story on show (for the views and the tests).
    QTimer &storyTimer() { return m_timer; }

    // After the first frame, with the route's extra value (the start index).
    Q_INVOKABLE void start(const QVariant &startIndex);
    // The story on show has run its time, or the viewer asked for the next
    // one: the next page, or back after the last.
    Q_INVOKABLE void next();
    // The previous page; on the first one its story starts again.
    Q_INVOKABLE void previous();
    // A tap at `x` of a page `width` wide: the left half goes forward, the right back.
    Q_INVOKABLE void tapAt(double x, double width);
    // A swipe settled on page `page`.
    Q_INVOKABLE void showPage(int page);
    // Every scroll update of the page's vertical scroll: `offset` below zero
    // is an overscroll at the top, `movement` the change since the last update.
    Q_INVOKABLE void onScrollUpdate(double offset, double movement);

signals:
    void readyChanged();
    void indexChanged();
    // The story on show starts its time again (a new page, or the same one anew).
    void storyRestarted();

private:
    void setIndex(int index);
    void close();

    Backend m_backend;
    QVariantList m_stories;
    QTimer m_timer;
    int m_index = 0;
    bool m_ready = false;
    bool m_closed = false;
};
