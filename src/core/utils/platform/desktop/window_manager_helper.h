#pragma once
// Sizes, centres and shows the borderless main window at start-up, or puts
// it back where it was last time.
#include "core/utils/platform/desktop/window_place.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWindow>
#include <coroutine>
#include <qcoro/qcorotask.h>

class WindowManagerHelper : public QObject {
    Q_OBJECT
public:
    explicit WindowManagerHelper(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
    ~WindowManagerHelper() override;

    // Waits for the main window, reads the size it was created with, applies
    // the start options and shows it. Started once without waiting.
    QCoro::Task<> init();

    // Where the window was last time: init() puts it there instead of the
    // centre, no smaller than the start size.
    void setSavedPlace(const std::optional<WindowPlace::Place> &place) { m_savedPlace = place; }

    // Hands over the main window once the root view has created it.
    void attachWindow(QWindow *window);
    QWindow *window() const { return m_window; }
    bool isInitialised() const { return m_done; }

    // The bounds a window is first created with: a conventional 1280 x 720,
    // shrunk to what the screen has free. Taking the whole screen instead
    // would make a window that can never be narrowed to sit beside another.
    static QSize firstBounds(const QSize &available);
    // 82 % of the width and 88 % of the height of the first bounds.
    static QSize startSize(const QSize &firstBounds);
    static void applyStartOptions(
        QWindow &window, const QSize &firstBounds, const std::optional<WindowPlace::Place> &savedPlace = {});

signals:
    void windowAttached();
    void initialised();

private:
    struct WindowAwaiter {
        WindowManagerHelper *helper;
        bool await_ready() const noexcept { return helper->m_window != nullptr; }
        void await_suspend(std::coroutine_handle<> waiter) const noexcept { helper->m_waiter = waiter; }
        void await_resume() const noexcept { }
    };
    void resumeWaiter();

    std::coroutine_handle<> m_waiter;
    QPointer<QWindow> m_window;
    std::optional<WindowPlace::Place> m_savedPlace;
    bool m_done = false;
};
