#pragma once
// The desktop splash: loads the init data in the background, waits a second,
// asks for the profile and opens the home screen or the sign-in screen.
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>

#include <functional>

class SplashPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    static constexpr int kDelayMs = 1000;

    // How the profile request ended.
    enum class Reach { profile, refused, unreachable };
    // Where the desktop splash goes: home with a profile, and also with a
    // stored token when the service could not be reached at all (the viewer
    // still has the downloads); the sign-in page otherwise.
    static QString desktopRoute(bool hasToken, Reach reach);

    struct Backend
    {
        // Started without waiting.
        std::function<void()> startInitData;
        // True when a profile came back.
        std::function<QCoro::Task<bool>()> getUser;
        // The desktop's profile request, telling a missing connection apart
        // from a refusal; when unset getUser decides alone.
        std::function<QCoro::Task<Reach>()> reachUser;
        // Whether an access token is stored.
        std::function<QCoro::Task<bool>()> hasToken;
        std::function<void(const QString &path)> goClear;
        int delayMs = kDelayMs;
    };
    static Backend defaultBackend();

    explicit SplashPageState(QObject *parent = nullptr);
    SplashPageState(Backend backend, QObject *parent = nullptr);

    // After the page's first frame.
    Q_INVOKABLE void start();
    QCoro::Task<> run();

private:
    Backend m_backend;
    bool m_started = false;
};
