#pragma once
// The navigation keys of the root window, in both layouts.
// Back: Esc, Alt+Left (and the keyboard's back key), Backspace outside a
// text field and the mouse's back button close the top-most page through the
// router. A page or popup that takes one of these keys itself (the player
// leaving full screen, a drop-down closing) keeps it: only keys nothing
// accepted go back.
// F11 (left to the page as well: the player has its own full screen) toggles
// the desktop pages' full screen as the title bar's button does.
// ? (outside a text field; "؟" under a Persian layout) and F1 show or hide
// the keys overlay over every page, the player included; Esc hides it before
// it means "back".
// Ctrl+F opens or focuses the search field (Router::focusSearch) and Ctrl+Q
// closes the window as its close button does; these two are shortcuts, so
// they also work with a non-Latin keyboard layout active.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QEvent;
class QKeyEvent;
class QQuickItem;
class QQuickWindow;

class NavigationKeys : public QObject {
    Q_OBJECT
public:
    // Watches `window` from now on; the watcher lives as long as the window.
    static void attach(QQuickWindow *window);

    // Whether a key press nothing took means "back"; `inTextField` when the
    // focus is in a text field (there Backspace edits).
    static bool isBackKey(const QKeyEvent &event, bool inTextField);
    // Whether a key press shows or hides the keys overlay.
    static bool isHelpKey(const QKeyEvent &event, bool inTextField);

    // The keys overlay's list, which the README and the man page repeat.
    struct HelpEntry {
        QString keys;
        QString action;
    };
    struct HelpSection {
        QString heading;
        QList<HelpEntry> entries;
    };
    static const QList<HelpSection> &help();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit NavigationKeys(QQuickWindow *window);
    // The window while it is one: events still reach the filter while the
    // window is being destroyed, when it is no longer a QQuickWindow.
    QQuickWindow *window() const;
    bool focusInTextField() const;
    bool focusInPopup() const;

    QPointer<QObject> m_window;
};
