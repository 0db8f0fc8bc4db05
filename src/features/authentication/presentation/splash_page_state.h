#pragma once
// The splash: decides between the home screen and the sign-in screen. The
// desktop one loads the init data beside the profile request; the phone one
// first probes the connection by a name look-up and opens the home screen
// straight away when there is none. Neither waits before asking: a
// signed-in viewer sees the home page as soon as the answers are in.
#include "core/utils/host_probe.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

class SplashPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool mobile READ isMobile WRITE setMobile NOTIFY mobileChanged)
public:
    // How the profile request ended.
    enum class Reach { profile, refused, unreachable };
    // Where the desktop splash goes: home with a profile, and also with a
    // stored token when the service could not be reached at all (the viewer
    // still has the downloads); the sign-in page otherwise.
    static QString desktopRoute(bool hasToken, Reach reach);

    // The sign-in page reads the init data once, when it is built: the
    // desktop splash lets it arrive before leaving, but waits no longer than
    // this after it started.
    static constexpr int kInitWaitMs = 1000;

    struct Backend {
        // Started without waiting; the task ends when the init data is in
        // (or failed).
        std::function<QCoro::Task<>()> startInitData;
        // True when a profile came back.
        std::function<QCoro::Task<bool>()> getUser;
        // The desktop's profile request, telling a missing connection apart
        // from a refusal; when unset getUser decides alone.
        std::function<QCoro::Task<Reach>()> reachUser;
        // Whether an access token is stored.
        std::function<QCoro::Task<bool>()> hasToken;
        std::function<void(const QString &path)> goClear;
        // The phone set's connectivity probe.
        std::function<QCoro::Task<HostProbeResult>()> probe;
        // The path shown now: a refused sign-in may have moved the viewer on.
        std::function<QString()> currentPath;
    };
    static Backend defaultBackend();

    explicit SplashPageState(QObject *parent = nullptr);
    SplashPageState(Backend backend, QObject *parent = nullptr);

    bool isMobile() const { return m_mobile; }
    void setMobile(bool mobile);

    // After the page's first frame.
    Q_INVOKABLE void start();
    QCoro::Task<> run();

signals:
    void mobileChanged();
    void initDataSettled();

private:
    QCoro::Task<> settleInitData(QCoro::Task<> init);
    QCoro::Task<bool> fetchUser();
    QCoro::Task<> runMobile();

    Backend m_backend;
    bool m_started = false;
    bool m_initSettled = false;
    bool m_mobile = false;
};
