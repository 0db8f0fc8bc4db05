#include "service_sign_in.h"

#include "client_test_kit.h"
#include "config/settings.h"
#include "service_http.h"
#include "service_process.h"

bool signInClient(const ServiceProcess &service, const QString &tokenDir, const QString &phone)
{
    clienttest::setUp(service.baseUrl(), tokenDir);
    AppSettings settings = AppSettings::current();
    settings.clientKey = QStringLiteral("orlavo2024");
    settings.mediaUrl = service.baseUrl();
    AppSettings::setCurrent(settings);

    ServiceHttp http(service);
    const ServiceHttp::Tokens tokens = http.signIn(phone.toStdString());
    if (tokens.access.empty())
        return false;
    clienttest::storeTokens(QString::fromStdString(tokens.access), QString::fromStdString(tokens.refresh));
    return true;
}
