#include "features/main/data/data_source/remote/search_api_provider.h"

#include "config/settings.h"
#include "features/main/data/data_source/remote/url_parts.h"

using urlparts::encoded;

namespace {

QString idText(const BaseInitModel &entry)
{
    return entry.id ? QString::number(*entry.id) : QString();
}

QString nameText(const BaseInitModel &entry)
{
    return encoded(entry.name.value_or(QString()));
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QString SearchApiProvider::searchAddress(const SearchParam &param)
{
    const bool movies = param.type && *param.type == SearchTypeEnum::movies;
    QString address = AppSettings::current().serviceUrl
                      + (movies ? QStringLiteral("movies") : QStringLiteral("tvshows"))
                      + QStringLiteral("?scrollIndex=") + QString::number(param.page) + QStringLiteral("&api=1");
    if (param.query)
        address += QStringLiteral("&query=") + encoded(*param.query);
    if (param.userSelectedOrderList)
        address += QStringLiteral("&order=") + idText(*param.userSelectedOrderList);
    if (param.genre)
        address += QStringLiteral("&genre=") + idText(*param.genre);
    if (param.userSelectedIMDBrate)
        address += QStringLiteral("&rate=") + nameText(*param.userSelectedIMDBrate);
    if (param.userSelectedUsersRate)
        address += QStringLiteral("&usersRate=") + nameText(*param.userSelectedUsersRate);
    if (param.userSelectedCountry)
        address += QStringLiteral("&country=") + idText(*param.userSelectedCountry);
    if (param.userSelectedLanguage)
        address += QStringLiteral("&language=") + idText(*param.userSelectedLanguage);
    if (param.dubbed)
        address += QStringLiteral("&dubbed=") + flag(*param.dubbed);
    if (param.subtitle)
        address += QStringLiteral("&softSub=") + flag(*param.subtitle);
    return address;
}

QCoro::Task<HttpReply> SearchApiProvider::flashSearch(QString text, qint64 start)
{
    co_return co_await dioGetWithToken(AppSettings::current().serviceUrl + QStringLiteral("flash/search/")
                                       + encoded(text) + QStringLiteral("?api=true&limit=")
                                       + QString::number(kFlashLimit) + QStringLiteral("&start=")
                                       + QString::number(start));
}

QCoro::Task<HttpReply> SearchApiProvider::search(SearchParam param)
{
    co_return co_await dioGet(searchAddress(param));
}

QCoro::Task<HttpReply> SearchApiProvider::discover(qint64 scrollIndex)
{
    co_return co_await dioGet(AppSettings::current().serviceUrl + QStringLiteral("discover?scrollIndex=")
                              + QString::number(scrollIndex));
}
