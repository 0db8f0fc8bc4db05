#include "features/main/repositories/search_repository.h"

#include "core/json/json_read.h"

QCoro::Task<std::optional<TypingSearchModel>> SearchRepository::flashSearch(QString text, qint64 start)
{
    HttpReply reply;
    try {
        reply = co_await apiProvider.flashSearch(text, start);
    } catch (const HttpClientError &) {
        co_return std::nullopt;
    }
    co_return TypingSearchModel::fromJson(reply.data);
}

QCoro::Task<QList<MovieContent>> SearchRepository::search(SearchParam param)
{
    try {
        auto titles = co_await searchPage(std::move(param));
        co_return titles.value_or(QList<MovieContent>());
    } catch (const FormatError &) {
    }
    co_return {};
}

QCoro::Task<std::optional<QList<MovieContent>>> SearchRepository::searchPage(SearchParam param)
{
    HttpReply reply;
    try {
        reply = co_await apiProvider.search(std::move(param));
    } catch (const HttpClientError &) {
        co_return std::nullopt;
    }
    if (!reply.data.is_object())
        throw FormatError("search: the reply is not an object");
    QList<MovieContent> titles;
    const auto items = reply.data.find("items");
    if (items == reply.data.end() || !items->is_array())
        co_return titles;
    try {
        const qsizetype count = jsonread::entriesToRead(*items, "items");
        for (qsizetype i = 0; i < count; ++i)
            titles.append(MovieContent::fromJson((*items)[size_t(i)]));
    } catch (const FormatError &) {
    } catch (const Json::exception &) {
    }
    co_return titles;
}

QCoro::Task<std::optional<DiscoverModel>> SearchRepository::discover(qint64 scrollIndex)
{
    HttpReply reply;
    try {
        reply = co_await apiProvider.discover(scrollIndex);
    } catch (const HttpClientError &) {
        co_return std::nullopt;
    }
    co_return DiscoverModel::fromJson(reply.data);
}
