#include "core/utils/platform/desktop/window_manager_helper.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

QSize WindowManagerHelper::firstBounds(const QSize &available)
{
    const QSize conventional(1280, 720);
    return available.isValid() ? conventional.boundedTo(available) : conventional;
}

QSize WindowManagerHelper::startSize(const QSize &firstBounds)
{
    return { int(std::lround(firstBounds.width() * 0.82)), int(std::lround(firstBounds.height() * 0.88)) };
}

void WindowManagerHelper::applyStartOptions(
    QWindow &window, const QSize &firstBounds, const std::optional<WindowPlace::Place> &savedPlace)
{
    const QSize size = startSize(firstBounds);
    if (window.windowStates() & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized))
        window.setWindowStates(Qt::WindowNoState);
    window.setFlag(Qt::FramelessWindowHint, true);
    window.setFlag(Qt::WindowStaysOnTopHint, false);
    window.setTitle(QStringLiteral("Orlavo"));
    if (savedPlace) {
        window.setMinimumSize(size);
        WindowPlace::restore(window, *savedPlace);
        window.requestActivate();
        return;
    }
    window.resize(size);
    if (const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window.setPosition(
            area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
    }
    window.setMinimumSize(size);
    window.show();
    window.requestActivate();
}

WindowManagerHelper::~WindowManagerHelper()
{
    // A set-up still waiting for its window ends without one.
    m_window = nullptr;
    resumeWaiter();
}

void WindowManagerHelper::resumeWaiter()
{
    if (std::coroutine_handle<> waiter = std::exchange(m_waiter, {}))
        waiter.resume();
}

void WindowManagerHelper::attachWindow(QWindow *window)
{
    m_window = window;
    emit windowAttached();
    resumeWaiter();
}

QCoro::Task<> WindowManagerHelper::init()
{
    QPointer<WindowManagerHelper> self(this);
    co_await WindowAwaiter { this };
    if (!self || !m_window)
        co_return;
    applyStartOptions(*m_window, m_window->size(), m_savedPlace);
    m_done = true;
    emit initialised();
}
