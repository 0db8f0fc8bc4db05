#include "features/authentication/presentation/splash_page_state.h"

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
    bool signedIn = false;
    try {
        signedIn = co_await m_backend.getUser();
    } catch (...) {
        // A time-out or a bad reply must not leave the viewer on the splash.
        CrashReporter::instance().reportException(std::current_exception(), QStringLiteral("splash getUser"));
    }
    if (!self)
        co_return;
    m_backend.goClear(QString::fromLatin1(signedIn ? "/desktop-main" : "/desktop-login"));
}
