#pragma once
// What QML tests look for in a drawn page: items by object name (delegates of
// repeaters and views included) and the warnings the QML engine printed.
#include "core/image/rounded_image_provider.h"

#include <QCoreApplication>
#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QtGlobal>

namespace qmlprobe {

// Items deleted from a shown window hand their scene-graph nodes (and the
// textures those hold) back on the window's next frame; a window destroyed
// before that frame leaks them. Call after deleting items, before the window
// goes.
inline void renderOnceMore(QQuickWindow *window)
{
    // The pictures the deleted items were still waiting for end first: cut
    // off with the engine, their responses and downloads would leak.
    [[maybe_unused]] const bool settled
        = QTest::qWaitFor([] { return rounded_image::workInProgress() == 0; }, 5000);
    if (!window || !window->isExposed())
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bool swapped = false;
    const auto connection
        = QObject::connect(window, &QQuickWindow::frameSwapped, [&swapped] { swapped = true; });
    window->releaseResources();
    window->update();
    // Without a frame (a hidden window) there is nothing more to give back.
    [[maybe_unused]] const bool drawn = QTest::qWaitFor([&swapped] { return swapped; }, 2000);
    QObject::disconnect(connection);
    QCoreApplication::processEvents();
}

// Deletes every item of a window that is about to go and lets it draw once
// without them, so that what they drew is given back (see renderOnceMore).
inline void emptyWindow(QQuickWindow *window)
{
    if (!window)
        return;
    const QList<QQuickItem *> children = window->contentItem()->childItems();
    qDeleteAll(children);
    renderOnceMore(window);
}

// Every item under `root`, breadth first, `root` included.
inline QList<QQuickItem *> allItems(QQuickItem *root)
{
    QList<QQuickItem *> items;
    if (root)
        items << root;
    for (qsizetype i = 0; i < items.size(); ++i)
        items.append(items.at(i)->childItems());
    return items;
}

inline QList<QQuickItem *> allNamed(QQuickItem *root, QStringView name)
{
    QList<QQuickItem *> found;
    for (QQuickItem *item : allItems(root))
        if (item->objectName() == name)
            found << item;
    return found;
}

inline QQuickItem *byName(QQuickItem *root, QStringView name)
{
    for (QQuickItem *item : allItems(root))
        if (item->objectName() == name)
            return item;
    return nullptr;
}

inline QQuickItem *byName(QQuickItem *root, const char *name)
{
    return byName(root, QString::fromUtf8(name));
}

// Drawn: visible, with a size, at least partly inside its window.
inline bool drawn(QQuickItem *item)
{
    if (!item || !item->isVisible() || item->width() <= 0 || item->height() <= 0 || !item->window())
        return false;
    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QRectF(QPointF(0, 0), QSizeF(item->window()->size())).intersects(box);
}

// The drawn items under `root` named `name`, in breadth-first order.
inline QList<QQuickItem *> drawnNamed(QQuickItem *root, QStringView name)
{
    QList<QQuickItem *> found;
    for (QQuickItem *item : allNamed(root, name))
        if (drawn(item))
            found << item;
    return found;
}

// Collects warnings that name a .qml file while it lives; one at a time.
class QmlWarnings {
public:
    QmlWarnings() { s_previous = qInstallMessageHandler(&QmlWarnings::handle); }
    ~QmlWarnings() { qInstallMessageHandler(s_previous); }
    QmlWarnings(const QmlWarnings &) = delete;
    QmlWarnings &operator=(const QmlWarnings &) = delete;

    static QStringList &list()
    {
        static QStringList warnings;
        return warnings;
    }
    static void clear() { list().clear(); }
    static bool isEmpty() { return list().isEmpty(); }
    static QString text() { return list().join(QLatin1Char('\n')); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type >= QtWarningMsg && message.contains(QLatin1String(".qml")))
            list() << message;
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace qmlprobe
