#include "features/authentication/presentation/splash_page_state.h"

#include "config/router/route_paths.h"
#include "core/network/errors.h"
#include "core/utils/error_report.h"

#include <QCoro/QCoroSignal>
#include <QElapsedTimer>
#include <QPointer>
#include <exception>

SplashPageState::SplashPageState(QObject *parent)
    : SplashPageState(defaultBackend(), parent)
{
}

SplashPageState::SplashPageState(Backend backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
{
}

void SplashPageState::setMobile(bool mobile)
{
    if (mobile == m_mobile)
        return;
    m_mobile = mobile;
    emit mobileChanged();
}

void SplashPageState::start()
{
    [[maybe_unused]] auto task = run();
}

QCoro::Task<> SplashPageState::run()
{
    if (m_started)
        co_return;
    m_started = true;
    if (m_mobile) {
        co_await runMobile();
        co_return;
    }
    QPointer<SplashPageState> self(this);
    QElapsedTimer clock;
    clock.start();
    [[maybe_unused]] auto init = settleInitData(m_backend.startInitData());
    Reach reach = Reach::refused;
    try {
        if (m_backend.reachUser)
            reach = co_await m_backend.reachUser();
        else
            reach = co_await m_backend.getUser() ? Reach::profile : Reach::refused;
    } catch (const TimeoutError &) {
        reach = Reach::unreachable;
    } catch (...) {
        // A bad reply must not leave the viewer on the splash.
        reportError(std::current_exception(), QStringLiteral("splash getUser"));
    }
    if (!self)
        co_return;
    const bool hasToken = reach == Reach::unreachable && m_backend.hasToken && co_await m_backend.hasToken();
    if (!self)
        co_return;
    if (const qint64 left = kInitWaitMs - clock.elapsed(); !m_initSettled && left > 0) {
        co_await qCoro(this, &SplashPageState::initDataSettled, std::chrono::milliseconds(left));
        if (!self)
            co_return;
    }
    m_backend.goClear(desktopRoute(hasToken, reach));
}

QCoro::Task<> SplashPageState::settleInitData(QCoro::Task<> init)
{
    QPointer<SplashPageState> self(this);
    co_await std::move(init);
    if (!self)
        co_return;
    m_initSettled = true;
    emit initDataSettled();
}

QString SplashPageState::desktopRoute(bool hasToken, Reach reach)
{
    if (reach == Reach::profile || (reach == Reach::unreachable && hasToken))
        return RoutePath::kDesktopMain;
    return RoutePath::kDesktopLogin;
}

QCoro::Task<bool> SplashPageState::fetchUser()
{
    try {
        co_return co_await m_backend.getUser();
    } catch (...) {
        // A time-out or a bad reply must not leave the viewer on the splash.
        reportError(std::current_exception(), QStringLiteral("splash getUser"));
    }
    co_return false;
}

QCoro::Task<> SplashPageState::runMobile()
{
    QPointer<SplashPageState> self(this);
    const HostProbeResult probe = co_await m_backend.probe();
    if (!self)
        co_return;
    if (probe == HostProbeResult::NetworkError) {
        // Offline: the home screen, which shows what it can.
        m_backend.goClear(RoutePath::kMobileMain);
        co_return;
    }
    if (probe != HostProbeResult::Reached)
        co_return;
    const bool signedIn = co_await fetchUser();
    if (!self)
        co_return;
    if (signedIn) {
        m_backend.goClear(RoutePath::kMobileMain);
        co_return;
    }
    // A refused sign-in has moved on to the sign-in page already; any other
    // failure would leave the viewer on the splash for good.
    if (!m_backend.currentPath || m_backend.currentPath() == RoutePath::kSplash)
        m_backend.goClear(RoutePath::kMobileLogin);
}
