#pragma once
// The one router of the program. It owns the navigation stacks; the QML root
// mirrors them from the signals below, so screens never build each other and
// C++ can navigate without knowing any QML.
#include "config/router/route_paths.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWindow>
#include <QtQml/qqmlregistration.h>
#include <coroutine>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class QQmlEngine;
class QJSEngine;

struct RouteInfo {
    QString path;
    QString page; // the page class, also the QML file name
    bool shell = false;
};

// What a pushed page hands back when it closes; awaited by nextRoute. The
// router resumes the waiting task itself once its stack has settled, so no
// waiter is left behind, even when the router goes away.
struct RouteCompletion {
    std::coroutine_handle<> waiter;
    QVariant result;
    bool done = false;
};

// Trivially destructible on purpose: g++ 12 may destroy a temporary awaiter
// twice. The awaiting coroutine keeps the completion alive.
struct RouteCompletionAwaiter {
    RouteCompletion *completion;
    bool await_ready() const noexcept { return completion->done; }
    void await_suspend(std::coroutine_handle<> waiter) const noexcept { completion->waiter = waiter; }
    QVariant await_resume() const { return completion->result; }
};

class Router : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString currentPath READ currentPath NOTIFY stackChanged)
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
    Q_PROPERTY(QString initialLocation READ initialLocation CONSTANT)
    // The desktop splash is the first page: the window shows its face until the stacks load.
    Q_PROPERTY(bool startsWithSplash READ startsWithSplash CONSTANT)
    // The phone-shaped screen set runs (chosen at start).
    Q_PROPERTY(bool mobileLayout READ isMobileLayout CONSTANT)
    // The top-most entry is a shell frame (its bars show).
    Q_PROPERTY(bool shellOnTop READ isShellOnTop NOTIFY stackChanged)
    // The keys overlay (? or F1) is shown over every page.
    Q_PROPERTY(bool keysHelpShown READ keysHelpShown WRITE setKeysHelpShown NOTIFY keysHelpShownChanged)
    // What it lists: sections with "heading" and "entries" ("keys", "action").
    Q_PROPERTY(QVariantList keysHelp READ keysHelp CONSTANT)
public:
    static constexpr QLatin1StringView kDesktopStart = RoutePath::kDesktopSplash;
    static constexpr QLatin1StringView kMobileStart = RoutePath::kSplash;
    static constexpr const char *kNotFoundPage = "NotFoundPage";
    static constexpr QLatin1StringView kDesktopSignIn = RoutePath::kDesktopLogin;
    static constexpr QLatin1StringView kMobileSignIn = RoutePath::kMobileLogin;

    // No default constructor: QML must take the program's router from create().
    explicit Router(QObject *parent);
    ~Router() override;

    // The program's router, reachable from anywhere (snack bars use it too).
    static Router &instance();
    static Router *create(QQmlEngine *, QJSEngine *);

    // The route table: the thirteen full-window routes, then the shell's thirteen.
    static const QList<RouteInfo> &routes();
    static std::optional<RouteInfo> find(const QString &path);
    static bool isShellPath(const QString &path);
    // An extra value given as JSON text (array, object or scalar). Sets
    // `error` and returns null when the text is not JSON.
    static QVariant parseExtra(const QString &json, QString *error = nullptr);

    // The window the root stack lives in: what snack bars and screen-size
    // queries reach through the router.
    QWindow *rootWindow() const { return m_rootWindow; }
    // Also where the navigation keys start to work (Esc, Alt+Left, the
    // mouse's back button, Ctrl+F, Ctrl+Q, F11).
    void setRootWindow(QWindow *window);

    QString initialLocation() const { return m_initialLocation; }
    bool startsWithSplash() const { return m_initialLocation == kDesktopStart; }
    void setInitialLocation(const QString &path, const QVariant &extra = {});
    bool isMobileLayout() const { return m_mobileLayout; }
    // Before start(): the screen set decides where a refused or ended sign-in leads.
    void setMobileLayout(bool mobile) { m_mobileLayout = mobile; }
    // The sign-in page of the screen set that runs.
    QString signInPath() const;
    // A refused sign-in (or a sign-out): the sign-in page with the stack cleared.
    Q_INVOKABLE void goToSignIn();
    bool isShellOnTop() const { return !m_stack.isEmpty() && m_stack.last().shellId != 0; }

    // Brings the window up on the downloads page of the screen set that runs
    // (a click on a finished download's notice). On the desktop the section
    // replaces what was open, as its side-menu entry does.
    Q_INVOKABLE void showDownloads();
    static constexpr QLatin1StringView kDesktopDownloads = RoutePath::kDesktopDownloads;
    static constexpr QLatin1StringView kMobileDownloads = RoutePath::kMobileDownloads;

    // Ctrl+F: the search field of the screen set that runs takes the
    // keyboard. A search page on top is told at once (searchFocusRequested);
    // else the search section opens, as its menu entry does, and its page
    // takes the request when shown (takeSearchFocus). Signed-out pages and
    // the player have no search: false, nothing changes.
    Q_INVOKABLE bool focusSearch();
    // True once after focusSearch opened the search page.
    Q_INVOKABLE bool takeSearchFocus() { return std::exchange(m_searchFocusPending, false); }
    static constexpr QLatin1StringView kDesktopSearch = RoutePath::kDesktopSearch;
    static constexpr QLatin1StringView kDesktopTypingSearch = RoutePath::kDesktopTypingSearch;
    static constexpr QLatin1StringView kMobileSearch = RoutePath::kMobileSearch;

    bool keysHelpShown() const { return m_keysHelpShown; }
    void setKeysHelpShown(bool shown);
    Q_INVOKABLE void toggleKeysHelp() { setKeysHelpShown(!m_keysHelpShown); }
    static QVariantList keysHelp();

    // Shows the initial location (with its extra value, if one was given).
    Q_INVOKABLE void start();

    // Pushes `path` with `arguments` as its extra value and completes with what
    // backRoute hands back when that page closes (null when closed otherwise).
    // With isClearBackRoutes the whole stack is replaced, no extra value is
    // passed and the task completes at once with null.
    QCoro::Task<QVariant> nextRoute(
        const QString &path, const QVariant &arguments = {}, bool isClearBackRoutes = false);
    // For QML: the same navigation without waiting for the result.
    Q_INVOKABLE void go(const QString &path, const QVariant &arguments = {}, bool isClearBackRoutes = false);
    // Closes the top-most page and hands `arguments` to whoever opened it.
    // The last page stays.
    Q_INVOKABLE void backRoute(const QVariant &arguments = {});

    QString currentPath() const;
    int depth() const; // pages in total, inner ones included
    // The paths from the bottom up; a shell's pages appear in place.
    QStringList paths() const;
    int currentShellId() const;
    // The paths of shell `shellId`'s pages, first page first, while that shell
    // is the top-most entry; empty otherwise.
    QStringList topShellPaths(int shellId) const;
    // Closes every page of the top-most shell `shellId` above its first one.
    // False when that shell is not on top or shows its first page already.
    bool popToShellFirstPage(int shellId);

    // Snapshot for a view that attaches late: the root entries, bottom first.
    Q_INVOKABLE QVariantList rootEntries() const;

signals:
    // Root stack: push one entry, pop `count` entries, or clear and show one.
    void rootPushed(const QVariantMap &entry);
    void rootPopped(int count);
    void rootReset(const QVariantMap &entry);
    // The inner stack of shell `shellId`.
    void innerPushed(int shellId, const QVariantMap &page);
    void innerPopped(int shellId);
    void innerReset(int shellId, const QVariantMap &page);
    // Pages of shell `shellId` above its first one were closed.
    void innerPoppedToFirst(int shellId);
    // A shell frame was built anew (its menu starts from the home entry).
    void shellBuilt(int shellId);
    void stackChanged();
    // The search page on top: its field takes the keyboard.
    void searchFocusRequested();
    void keysHelpShownChanged();

private:
    struct Page {
        int id = 0;
        QString path;
        QString page;
        QVariant extra;
        std::shared_ptr<RouteCompletion> done;
    };
    struct Entry {
        int shellId = 0; // non-zero: a shell holding `inner`
        Page page; // the page of a full-window entry
        QList<Page> inner;
    };

    Page makePage(const QString &path, const QVariant &extra, std::shared_ptr<RouteCompletion> done);
    std::shared_ptr<RouteCompletion> push(const QString &path, const QVariant &extra);
    void replaceAll(const QString &path, const QVariant &extra);
    void finish(Page &page, const QVariant &result);
    void finishAll(Entry &entry, const QVariant &result);
    // Resumes the tasks whose pages closed; called once the stack is consistent.
    void resumeWaiters();
    static QVariantMap pageMap(const Page &page, int shellId);
    QVariantMap entryMap(const Entry &entry) const;
    Entry newShell();

    QList<Entry> m_stack;
    std::vector<std::coroutine_handle<>> m_waiters;
    int m_nextPageId = 1;
    int m_nextShellId = 1;
    QPointer<QWindow> m_rootWindow;
    QString m_initialLocation = kDesktopStart;
    QVariant m_initialExtra;
    bool m_mobileLayout = false;
    bool m_searchFocusPending = false;
    bool m_keysHelpShown = false;
};
