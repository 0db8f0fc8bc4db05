#include "config/router/back_keys.h"

#include "config/router/router.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

void BackKeys::attach(QQuickWindow *window)
{
    if (!window || window->findChild<BackKeys *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    new BackKeys(window);
}

BackKeys::BackKeys(QQuickWindow *window)
    : QObject(window)
    , m_window(window)
{
    // Keys reach the root item only when every item from the focus up let
    // them pass; the back button is taken by no item, so it is seen first.
    window->contentItem()->installEventFilter(this);
    window->installEventFilter(this);
}

bool BackKeys::isBackKey(const QKeyEvent &event, bool inTextField)
{
    if (event.key() == Qt::Key_Escape && event.modifiers() == Qt::NoModifier)
        return true;
    if (event.key() == Qt::Key_Backspace && event.modifiers() == Qt::NoModifier)
        return !inTextField;
    return event.key() == Qt::Key_Back || event.matches(QKeySequence::Back);
}

QQuickWindow *BackKeys::window() const
{
    return qobject_cast<QQuickWindow *>(m_window.data());
}

bool BackKeys::focusInTextField() const
{
    const QQuickWindow *w = window();
    const QQuickItem *focus = w ? w->activeFocusItem() : nullptr;
    return focus && (focus->inherits("QQuickTextInput") || focus->inherits("QQuickTextEdit"));
}

bool BackKeys::focusInPopup() const
{
    const QQuickWindow *w = window();
    for (const QQuickItem *i = w ? w->activeFocusItem() : nullptr; i; i = i->parentItem())
        if (i->inherits("QQuickOverlay"))
            return true;
    return false;
}

bool BackKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::MouseButtonPress)
        return false;
    QQuickWindow *w = window();
    if (!w)
        return false;
    if (watched == w->contentItem() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // An open popup closes by its own keys; the page under it stays.
        if (key->isAutoRepeat() || focusInPopup() || !isBackKey(*key, focusInTextField()))
            return false;
        Router::instance().backRoute();
        key->accept();
        return true;
    }
    if (watched == w && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::BackButton) {
        Router::instance().backRoute();
        event->accept();
        return true;
    }
    return false;
}
