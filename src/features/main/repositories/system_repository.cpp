/*
 * Fetches the start-up data and parses it after the try block, so parsing errors reach the caller.
 */
#include "features/main/repositories/system_repository.h"

QCoro::Task<std::optional<InitModel>> SystemRepository::init()
{
    HttpReply reply;
    try {
        reply = co_await systemApiProvider.init();
    } catch (const HttpClientError &) {
        co_return std::nullopt;
    }
    co_return InitModel::fromJson(reply.data);
}
