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

    struct Backend
    {
        // Started without waiting.
        std::function<void()> startInitData;
        // True when a profile came back.
        std::function<QCoro::Task<bool>()> getUser;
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
