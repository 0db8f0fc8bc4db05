#pragma once
// Whether an item can be seen: visible, in a shown window, and inside the
// window and every clipping ancestor (a scrolled-away row of a list is not).
// Looked at again on every frame the window draws and when the item or the
// window is shown or hidden, so an idle window costs nothing; animations
// that nobody can see bind their running to `onScreen`.
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

class OnScreenWatch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(bool onScreen READ onScreen NOTIFY onScreenChanged)
public:
    explicit OnScreenWatch(QObject *parent = nullptr);

    QQuickItem *item() const { return m_item; }
    void setItem(QQuickItem *item);
    bool onScreen() const { return m_onScreen; }

    // The rule itself, for one item as it stands now.
    static bool isOnScreen(const QQuickItem *item);

signals:
    void itemChanged();
    void onScreenChanged();

private:
    void attachWindow(QQuickWindow *window);
    void check();

    QPointer<QQuickItem> m_item;
    // Not a QPointer<QQuickWindow>: a window being destroyed is compared here
    // after it has stopped being a QQuickWindow.
    QPointer<QObject> m_window;
    QList<QMetaObject::Connection> m_itemConnections;
    QList<QMetaObject::Connection> m_windowConnections;
    bool m_onScreen = false;
};
