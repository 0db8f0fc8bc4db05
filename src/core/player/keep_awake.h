#pragma once
// Keeps the screen from blanking while a video plays, through the desktop's
// org.freedesktop.ScreenSaver service. Without a session bus it does nothing.
#include <QObject>

#include <optional>

class KeepAwake : public QObject
{
    Q_OBJECT
public:
    explicit KeepAwake(QObject *parent = nullptr) : QObject(parent) {}
    ~KeepAwake() override;

    void setActive(bool active);
    bool isActive() const { return m_wanted; }
    // True while the screen saver holds our inhibition.
    bool isHeld() const { return m_cookie.has_value(); }

private:
    void release();

    bool m_wanted = false;
    bool m_pending = false;
    std::optional<uint> m_cookie;
};
