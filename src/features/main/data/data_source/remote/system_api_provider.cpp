#include "features/main/data/data_source/remote/system_api_provider.h"

#include "config/settings.h"

QCoro::Task<HttpReply> SystemApiProvider::init()
{
    co_return co_await dioGet(AppSettings::current().serviceUrl + QStringLiteral("init?api=true"));
}
