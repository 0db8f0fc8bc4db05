#include "core/widgets/on_screen_watch.h"

#include <QQuickWindow>

namespace {
void disconnectAll(QList<QMetaObject::Connection> &connections)
{
    for (const auto &c : std::as_const(connections))
        QObject::disconnect(c);
    connections.clear();
}
} // namespace

OnScreenWatch::OnScreenWatch(QObject *parent)
    : QObject(parent)
{
}

void OnScreenWatch::setItem(QQuickItem *item)
{
    if (item == m_item)
        return;
    disconnectAll(m_itemConnections);
    m_item = item;
    if (item) {
        m_itemConnections << connect(item, &QQuickItem::windowChanged, this, &OnScreenWatch::attachWindow)
                          << connect(item, &QQuickItem::visibleChanged, this, &OnScreenWatch::check)
                          << connect(item, &QQuickItem::widthChanged, this, &OnScreenWatch::check)
                          << connect(item, &QQuickItem::heightChanged, this, &OnScreenWatch::check);
    }
    attachWindow(item ? item->window() : nullptr);
    emit itemChanged();
}

void OnScreenWatch::attachWindow(QQuickWindow *window)
{
    if (static_cast<QObject *>(window) != m_window.data()) {
        disconnectAll(m_windowConnections);
        m_window = window;
        if (window) {
            // Emitted on the GUI thread before each frame is synchronised:
            // scrolling, resizing and the item's own drawing all pass here.
            m_windowConnections << connect(window, &QQuickWindow::afterAnimating, this, &OnScreenWatch::check)
                                << connect(window, &QWindow::visibilityChanged, this, &OnScreenWatch::check);
        }
    }
    check();
}

bool OnScreenWatch::isOnScreen(const QQuickItem *item)
{
    if (!item || !item->isVisible() || item->width() <= 0 || item->height() <= 0)
        return false;
    const QQuickWindow *window = item->window();
    if (!window || !window->isVisible() || window->visibility() == QWindow::Minimized)
        return false;
    QRectF seen(QPointF(0, 0), QSizeF(window->size()));
    for (const QQuickItem *ancestor = item->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        if (ancestor->clip())
            seen &= ancestor->mapRectToScene(QRectF(0, 0, ancestor->width(), ancestor->height()));
    }
    const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return seen.intersects(area);
}

void OnScreenWatch::check()
{
    const bool onScreen = isOnScreen(m_item);
    if (onScreen == m_onScreen)
        return;
    m_onScreen = onScreen;
    emit onScreenChanged();
}
