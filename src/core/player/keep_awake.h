#pragma once
// Keeps the screen from blanking while a video plays. The desktop's
// org.freedesktop.ScreenSaver service when it runs; else the desktop portal's
// Inhibit (sandboxes, bare window managers with a portal); else, on X11, the
// X screen saver is reset while playing. Without any of them it does nothing.
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

class KeepAwake : public QObject {
    Q_OBJECT
public:
    enum class Route { None, ScreenSaver, Portal, X11 };
    Q_ENUM(Route)

    static constexpr int kX11ResetMs = 30000;

    explicit KeepAwake(QObject *parent = nullptr);
    ~KeepAwake() override;

    void setActive(bool active);
    bool isActive() const { return m_wanted; }
    // True while the screen is kept awake by one of the routes.
    bool isHeld() const { return m_cookie.has_value() || !m_portalRequest.isEmpty() || m_xReset.isActive(); }
    // The route that holds it, None when nothing does.
    Route route() const { return isHeld() ? m_route : Route::None; }
    // What the desktop is told, for its list of inhibitors.
    static QString reason();

signals:
    void heldChanged();

private:
    void tryFrom(Route route);
    void release();
    bool startX11();
    void resetX11();

    bool m_wanted = false;
    bool m_pending = false;
    Route m_route = Route::None;
    std::optional<uint> m_cookie;
    QString m_portalRequest; // the portal's request object, closed to release
    QTimer m_xReset;
};
