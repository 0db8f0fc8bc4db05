#pragma once
// The navigation keys every pushed page answers in both layouts: Esc,
// Alt+Left (and the keyboard's back key), Backspace outside a text field and
// the mouse's back button close the top-most page through the router. A page
// or popup that takes one of these keys itself (the player leaving full
// screen, a drop-down closing) keeps it: only keys nothing accepted go back.
#include <QObject>
#include <QPointer>

class QEvent;
class QKeyEvent;
class QQuickItem;
class QQuickWindow;

class BackKeys : public QObject {
    Q_OBJECT
public:
    // Watches `window` from now on; the watcher lives as long as the window.
    static void attach(QQuickWindow *window);

    // Whether a key press nothing took means "back"; `inTextField` when the
    // focus is in a text field (there Backspace edits).
    static bool isBackKey(const QKeyEvent &event, bool inTextField);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit BackKeys(QQuickWindow *window);
    // The window while it is one: events still reach the filter while the
    // window is being destroyed, when it is no longer a QQuickWindow.
    QQuickWindow *window() const;
    bool focusInTextField() const;
    bool focusInPopup() const;

    QPointer<QObject> m_window;
};
