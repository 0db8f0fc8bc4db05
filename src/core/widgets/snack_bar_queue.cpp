#include "core/widgets/snack_bar_queue.h"

#include "core/widgets/snack_bar_notifier.h"

#include <QQmlEngine>

SnackBarQueue::SnackBarQueue(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDisplayMs);
    connect(&m_timer, &QTimer::timeout, this, &SnackBarQueue::closeSnackBar);
}

SnackBarQueue &SnackBarQueue::instance()
{
    static auto *queue = [] {
        auto *q = new SnackBarQueue(nullptr);
        // Requests from code below the views (the repositories) show here too.
        connect(&SnackBarNotifier::instance(), &SnackBarNotifier::requested, q, &SnackBarQueue::showSnackBar);
        return q;
    }();
    return *queue;
}

SnackBarQueue *SnackBarQueue::create(QQmlEngine *, QJSEngine *)
{
    SnackBarQueue *queue = &instance();
    QQmlEngine::setObjectOwnership(queue, QQmlEngine::CppOwnership);
    return queue;
}

void SnackBarQueue::showSnackBar(const QString &text, const QColor &color)
{
    m_queue.append({ text, color });
    if (!m_visible)
        showNext();
}

void SnackBarQueue::closeSnackBar()
{
    m_timer.stop();
    if (!m_visible)
        return;
    m_visible = false;
    emit currentChanged();
    if (!m_queue.isEmpty())
        showNext();
}

void SnackBarQueue::showNext()
{
    m_current = m_queue.takeFirst();
    m_visible = true;
    m_timer.start();
    emit currentChanged();
}
