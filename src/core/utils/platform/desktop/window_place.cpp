/*
 * Stores, reads back and re-applies the window's normal bounds under one group of settings keys
 * per layout. keep() attaches a Keeper, which records geometry changes while the window has no
 * special state and writes them through save() on close or quit. At the next start saved()
 * rebuilds a Place, and restore() runs it through fit() against the current screens before showing
 * the window.
 */
#include "core/utils/platform/desktop/window_place.h"

#include "config/settings.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QWindow>

namespace {
// Layout "desktop" with name "width" gives "window/desktop/width".
QString keyOf(const QString &layout, const char *name)
{
    return QStringLiteral("window/%1/%2").arg(layout, QLatin1String(name));
}

// Wayland does not let a client read or choose where its window is.
bool platformHasPositions()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Multiplies in 64 bits so large sizes cannot overflow an int; an empty intersection counts as 0.
qint64 area(const QRect &r)
{
    return r.isValid() ? qint64(r.width()) * r.height() : 0;
}

// Follows a window's bounds while it is neither maximised nor full screen,
// and saves them.
class Keeper : public QObject {
public:
    // The window is the QObject parent, so the Keeper is deleted along with it.
    Keeper(QWindow *window, const QString &layout)
        : QObject(window)
        , m_window(window)
        , m_layout(layout)
    {
        for (auto changed :
            { &QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged })
            connect(window, changed, this, &Keeper::follow);
        connect(window, &QWindow::windowStateChanged, this, &Keeper::stateChanged);
        // Records the starting bounds, which no change signal would report.
        follow();
        window->installEventFilter(this);
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &Keeper::save);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Saves while the window still exists, and returns false so the close event carries on as
        // usual.
        if (watched == m_window && event->type() == QEvent::Close)
            save();
        return false;
    }

private:
    void follow()
    {
        // One change can arrive as several signals. Skipping equal geometry keeps the second from
        // copying the new bounds over m_before.
        if (!m_window || m_window->windowStates() != Qt::WindowNoState || m_window->geometry() == m_normal)
            return;
        m_before = m_normal;
        m_normal = m_window->geometry();
    }

    // The maximised or full-screen bounds may come before the state (from
    // some window managers, and from Qt itself): the bounds before those
    // are the normal ones.
    void stateChanged(Qt::WindowState state)
    {
        const QScreen *screen = m_window ? m_window->screen() : nullptr;
        if (state == Qt::WindowNoState || !screen || !m_before.isValid())
            return;
        // If 800 x 600 is followed by the screen's full area while the state is still normal,
        // follow() takes that area as m_normal; the state change then puts 800 x 600 back.
        if (m_normal == screen->availableGeometry() || m_normal == screen->geometry())
            m_normal = m_before;
    }

    void save()
    {
        follow();
        if (!m_window || !m_normal.isValid())
            return;
        WindowPlace::save(m_layout,
            { m_normal, platformHasPositions(), bool(m_window->windowStates() & Qt::WindowMaximized) });
    }

    QPointer<QWindow> m_window;
    QString m_layout;
    QRect m_normal;
    QRect m_before;
};
} // namespace

std::optional<WindowPlace::Place> WindowPlace::saved(const QString &layout)
{
    const std::unique_ptr<QSettings> store = AppSettings::openStore();
    bool okW = false, okH = false;
    const int w = store->value(keyOf(layout, "width")).toInt(&okW);
    const int h = store->value(keyOf(layout, "height")).toInt(&okH);
    // A missing or non-numeric entry clears its ok flag, so a half-written size counts as nothing
    // saved.
    if (!okW || !okH || w <= 0 || h <= 0)
        return std::nullopt;
    Place place;
    bool okX = false, okY = false;
    const int x = store->value(keyOf(layout, "x")).toInt(&okX);
    const int y = store->value(keyOf(layout, "y")).toInt(&okY);
    // One coordinate alone is not used: both must parse, or the place carries a size only.
    place.hasPosition = okX && okY;
    place.bounds = QRect(place.hasPosition ? x : 0, place.hasPosition ? y : 0, w, h);
    place.maximised = store->value(keyOf(layout, "maximised")).toBool();
    return place;
}

void WindowPlace::save(const QString &layout, const Place &place)
{
    const std::unique_ptr<QSettings> store = AppSettings::openStore();
    store->setValue(keyOf(layout, "width"), place.bounds.width());
    store->setValue(keyOf(layout, "height"), place.bounds.height());
    if (place.hasPosition) {
        store->setValue(keyOf(layout, "x"), place.bounds.x());
        store->setValue(keyOf(layout, "y"), place.bounds.y());
    } else {
        // Old coordinates are dropped, or saved() would pair them with the new size.
        store->remove(keyOf(layout, "x"));
        store->remove(keyOf(layout, "y"));
    }
    store->setValue(keyOf(layout, "maximised"), place.maximised);
}

QRect WindowPlace::fit(
    const QRect &bounds, const QSize &minimum, const QList<QRect> &screens, const QRect &fallback)
{
    QRect screen;
    for (const QRect &candidate : screens) {
        // The comparison is strict, so on a tie the earlier screen stays, and a screen without
        // overlap is not picked.
        if (area(candidate.intersected(bounds)) > area(screen.intersected(bounds)))
            screen = candidate;
    }
    const bool onAScreen = screen.isValid();
    if (!onAScreen)
        screen = fallback;
    QSize size = bounds.size();
    if (screen.isValid())
        size = size.boundedTo(screen.size());
    // Applied after the screen limit, so the minimum wins: on a screen 1000 wide, a minimum of
    // 1050 gives 1050.
    size = size.expandedTo(minimum);
    if (!screen.isValid())
        return QRect(bounds.topLeft(), size);
    if (!onAScreen) {
        return QRect(screen.x() + (screen.width() - size.width()) / 2,
            screen.y() + (screen.height() - size.height()) / 2, size.width(), size.height());
    }
    // Inside the screen, the top-left corner (and the title bar) first.
    const int x = qMax(screen.left(), qMin(bounds.x(), screen.x() + screen.width() - size.width()));
    // On a screen from 0 to 1080, a window 700 high saved at y 600 moves up to 380. If it is
    // taller than the screen, the outer qMax keeps its top edge at the screen's top.
    const int y = qMax(screen.top(), qMin(bounds.y(), screen.y() + screen.height() - size.height()));
    return QRect(x, y, size.width(), size.height());
}

void WindowPlace::restore(QWindow &window, const Place &place)
{
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    const QScreen *primary = QGuiApplication::primaryScreen();
    const QRect fallback = primary ? primary->availableGeometry() : QRect();
    const QRect bounds = fit(place.bounds, window.minimumSize(), screens, fallback);
    // Without a usable position only the fitted size is applied and placement is left to the
    // platform.
    if (place.hasPosition && platformHasPositions())
        window.setGeometry(bounds);
    else
        window.resize(bounds.size());
    if (place.maximised)
        window.showMaximized();
    else
        window.show();
}

void WindowPlace::keep(QWindow *window, const QString &layout)
{
    // No pointer is kept here, since the window owns the Keeper.
    if (window)
        new Keeper(window, layout);
}
