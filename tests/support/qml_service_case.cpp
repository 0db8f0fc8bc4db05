#include "qml_service_case.h"

#include "service_sign_in.h"

#include <QtTest>

void QmlServiceCase::start(const QStringList &arguments, const QString &phone)
{
    QVERIFY(m_tokens.isValid());
    m_warnings = std::make_unique<qmlprobe::QmlWarnings>();
    m_service = std::make_unique<ServiceProcess>(arguments);
    QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
    QVERIFY(phone.isEmpty() ? signInClient(*m_service, m_tokens.path())
                            : signInClient(*m_service, m_tokens.path(), phone));
}

void QmlServiceCase::endTest()
{
    uifakes::settleAnswers();
    QVERIFY2(qmlprobe::QmlWarnings::isEmpty(), qPrintable(qmlprobe::QmlWarnings::text()));
}
