#pragma once
// The common ground of QML page tests against the stand-in service: crash
// reports kept in a temporary folder, the service with a signed-in viewer,
// and no QML warning allowed in any test.
#include "qml_probe.h"
#include "service_process.h"
#include "ui_fakes.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class QmlServiceCase {
public:
    // From initTestCase(): starts the service with `arguments` and signs the viewer in (the
    // sign-in's own phone when `phone` is empty). Fails the running test when either does not work.
    void start(const QStringList &arguments = {}, const QString &phone = {});
    ServiceProcess &service() { return *m_service; }

    // From init() and cleanup(): each test starts without warnings and must end without any.
    static void beginTest() { qmlprobe::QmlWarnings::clear(); }
    static void endTest();

private:
    uifakes::CrashReportsInTempDir m_reports;
    QTemporaryDir m_tokens;
    std::unique_ptr<ServiceProcess> m_service;
    std::unique_ptr<qmlprobe::QmlWarnings> m_warnings;
};
