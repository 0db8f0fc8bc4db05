#include "features/authentication/presentation/splash_page_state.h"

#include "core/network/errors.h"
#include "core/utils/crash_reporter.h"

#include <QPointer>
#include <QCoro/QCoroTimer>

#include <exception>

SplashPageState::SplashPageState(QObject *parent) : SplashPageState(defaultBackend(), parent) {}

SplashPageState::SplashPageState(Backend backend, QObject *parent) : QObject(parent), m_backend(std::move(backend)) {}

void SplashPageState::start()
{
    [[maybe_unused]] auto task = run();
}

QCoro::Task<> SplashPageState::run()
{
    if (m_started)
        co_return;
    m_started = true;
    QPointer<SplashPageState> self(this);
    m_backend.startInitData();
    co_await QCoro::sleepFor(std::chrono::milliseconds(m_backend.delayMs));
    if (!self)
        co_return;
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
        CrashReporter::instance().reportException(std::current_exception(), QStringLiteral("splash getUser"));
    }
    if (!self)
        co_return;
    const bool hasToken = reach == Reach::unreachable && m_backend.hasToken && co_await m_backend.hasToken();
    if (!self)
        co_return;
    m_backend.goClear(desktopRoute(hasToken, reach));
}

QString SplashPageState::desktopRoute(bool hasToken, Reach reach)
{
    if (reach == Reach::profile || (reach == Reach::unreachable && hasToken))
        return QStringLiteral("/desktop-main");
    return QStringLiteral("/desktop-login");
}
