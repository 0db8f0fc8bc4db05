#pragma once
// The desktop's bell: the service's announcements, newest first, how many of
// them this device has not opened yet, and the one opened large. "Opened" is
// remembered on this device per announcement id. Further pages come only as
// the viewer scrolls the panel near its end.
#include "core/utils/scroll_pager.h"
#include "features/main/data/model/main_model/notification_model.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

class AnnouncementsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Each {id, title, message, image, opened}, newest first.
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY itemsChanged)
    // The count in Persian digits, "۹+" past nine; empty at 0.
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY itemsChanged)
    // The announcement opened large, {id, title, message, image}; empty when none.
    Q_PROPERTY(QVariantMap shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(bool hasShown READ hasShown NOTIFY shownChanged)
    Q_PROPERTY(QString shownTitle READ shownTitle NOTIFY shownChanged)
    Q_PROPERTY(QString shownMessage READ shownMessage NOTIFY shownChanged)
    Q_PROPERTY(QString shownImage READ shownImage NOTIFY shownChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY itemsChanged)
public:
    static constexpr double kPagingDistance = 200;

    struct Backend {
        // Emits changed() whenever the list below changes.
        QPointer<QObject> notifier;
        std::function<QList<NotificationModel>()> announcements;
        std::function<bool()> loading;
        // Started without waiting.
        std::function<void()> getMore;
        std::function<QSet<QString>()> openedIds;
        std::function<void(const QString &id)> markOpened;
        std::function<qint64()> clock;
    };
    static Backend defaultBackend();

    explicit AnnouncementsState(QObject *parent = nullptr);
    AnnouncementsState(Backend backend, QObject *parent = nullptr);

    QVariantList items() const { return m_items; }
    int unreadCount() const { return m_unread; }
    QString badgeText() const;
    QVariantMap shown() const { return m_shown; }
    bool hasShown() const { return !m_shown.isEmpty(); }
    QString shownTitle() const { return m_shown.value(QStringLiteral("title")).toString(); }
    QString shownMessage() const { return m_shown.value(QStringLiteral("message")).toString(); }
    QString shownImage() const { return m_shown.value(QStringLiteral("image")).toString(); }
    bool isLoading() const { return m_loading; }

    // An announcement of the panel, by its row: shown large and remembered as opened.
    Q_INVOKABLE void open(int row);
    Q_INVOKABLE void closeShown();
    // Every change of the panel's scroll position, content height or height.
    Q_INVOKABLE bool onScrolled(double contentY, double contentHeight, double viewHeight);
    // The panel opened: the paging starts afresh.
    Q_INVOKABLE void panelOpened();

public slots:
    void refresh();

signals:
    void itemsChanged();
    void shownChanged();

private:
    Backend m_backend;
    QVariantList m_items;
    QSet<QString> m_opened;
    int m_unread = 0;
    QVariantMap m_shown;
    bool m_loading = false;
    ScrollPager m_pager;
    qsizetype m_countBeforePage = 0;
};
