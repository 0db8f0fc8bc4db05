#pragma once
// The program's whole root view (MyApp.qml with the route stacks and every
// page) against the stand-in service, set up in the program's own order: a
// home of the test's own, the service and the settings that point at it,
// the locator, the tokens, then the root view. Header only: it needs the
// views library, which only the view tests link.
#include "config/di.h"
#include "config/router/router.h"
#include "config/settings.h"
#include "core/local_storage/app_data.h"
#include "qml_probe.h"
#include "service_http.h"
#include "service_process.h"
#include "tinted_image_provider.h"
#include "ui_fakes.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

class RootWindowCase {
public:
    // From initTestCase(): the download records' box and the app's files go
    // to this home; the settings point at the service (`adjust` changes
    // them further) before the locator is filled.
    void start(const std::function<void(AppSettings &)> &adjust = {})
    {
        qputenv("HOME", m_home.path().toUtf8());
        m_service = std::make_unique<ServiceProcess>(QStringList { QStringLiteral("--quiet") });
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
        AppSettings settings = AppSettings::defaults();
        settings.serviceUrl = m_service->baseUrl();
        settings.mediaUrl = m_service->baseUrl();
        settings.requestTimeoutMs = 10000;
        if (adjust)
            adjust(settings);
        AppSettings::setCurrent(settings);
        AppData::useFileStoreIn(m_tokens.path());
        setupLocator();
    }

    // Stores the tokens of a fresh sign-in with `phone`, or none (signed out) when it is empty.
    void storeTokens(const QString &phone = {})
    {
        if (QTest::currentTestFailed())
            return;
        QString access, refresh;
        if (!phone.isEmpty()) {
            const ServiceHttp::Tokens tokens = ServiceHttp(*m_service).signIn(phone.toStdString());
            QVERIFY(!tokens.access.empty());
            access = QString::fromStdString(tokens.access);
            refresh = QString::fromStdString(tokens.refresh);
        }
        QCoro::waitFor(AppData::saveAccessToken(access));
        QCoro::waitFor(AppData::saveRefreshToken(refresh));
    }

    // Loads the root view as the program does and hands its window to the
    // router; the window is not shown yet. Each step does nothing once one
    // before it failed: check QTest::currentTestFailed() after this one.
    void loadRoot()
    {
        if (QTest::currentTestFailed())
            return;
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine->addImageProvider(QStringLiteral("tinted"), new TintedImageProvider);
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Orlavo/MyApp.qml")));
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        QVERIFY(m_window);
        Router::instance().setRootWindow(m_window);
    }

    // From cleanupTestCase(): the pages go before the engine, the engine
    // before the service.
    void stop()
    {
        qmlprobe::emptyWindow(m_window);
        m_engine.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_service.reset();
    }

    ServiceProcess &service() { return *m_service; }
    QQuickWindow *window() const { return m_window; }

private:
    uifakes::CrashReportsInTempDir m_reports;
    QTemporaryDir m_home;
    QTemporaryDir m_tokens;
    std::unique_ptr<ServiceProcess> m_service;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};
