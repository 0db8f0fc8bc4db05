#pragma once
// Snack bars at the bottom of the window: one at a time, each for three
// seconds, later ones waiting their turn. The view binds to `current` and
// `visible`; anything in the program may call showSnackBar.
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <type_traits>

class QQmlEngine;
class QJSEngine;

class SnackBarQueue : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SnackBar)
    QML_SINGLETON
    Q_PROPERTY(bool visible READ isVisible NOTIFY currentChanged)
    Q_PROPERTY(QString text READ text NOTIFY currentChanged)
    Q_PROPERTY(QColor color READ color NOTIFY currentChanged)
public:
    static constexpr int kDisplayMs = 3000;

    // No default constructor on purpose: QML would build a queue of its own
    // with it instead of taking the program's from create(), and no bar
    // shown from C++ would ever reach the window.
    explicit SnackBarQueue(QObject *parent);

    // The program's queue; QML gets the same object.
    static SnackBarQueue &instance();
    static SnackBarQueue *create(QQmlEngine *, QJSEngine *);

    // Shows `text` on `color` now, or after the ones already waiting.
    Q_INVOKABLE void showSnackBar(const QString &text, const QColor &color);
    // Hides the one on show; the next waiting one follows.
    Q_INVOKABLE void closeSnackBar();

    bool isVisible() const { return m_visible; }
    QString text() const { return m_current.text; }
    QColor color() const { return m_current.color; }
    int waiting() const { return int(m_queue.size()); }
    void setDisplayMs(int ms) { m_timer.setInterval(ms); }

signals:
    void currentChanged();

private:
    struct Bar {
        QString text;
        QColor color;
    };
    void showNext();

    QList<Bar> m_queue;
    Bar m_current;
    bool m_visible = false;
    QTimer m_timer;
};

static_assert(
    !std::is_default_constructible_v<SnackBarQueue>, "QML must take the program's queue from create()");
