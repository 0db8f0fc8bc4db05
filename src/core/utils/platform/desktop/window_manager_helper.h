#pragma once
// Sizes, centres and shows the borderless main window at start-up.
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWindow>

#include <qcoro/qcorotask.h>

class WindowManagerHelper : public QObject
{
    Q_OBJECT
public:
    explicit WindowManagerHelper(QObject *parent = nullptr) : QObject(parent) {}

    // Waits for the main window, reads the size it was created with, applies
    // the start options and shows it. Started once without waiting.
    QCoro::Task<> init();

    // Hands over the main window once the root view has created it.
    void attachWindow(QWindow *window);
    QWindow *window() const { return m_window; }
    bool isInitialised() const { return m_done; }

    // 82 % of the width and 88 % of the height of the first bounds.
    static QSize startSize(const QSize &firstBounds);
    static void applyStartOptions(QWindow &window, const QSize &firstBounds);

signals:
    void windowAttached();
    void initialised();

private:
    QPointer<QWindow> m_window;
    bool m_done = false;
};
