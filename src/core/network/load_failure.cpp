#include "core/network/load_failure.h"

#include "core/json/json.h"

LoadFailure loadFailureOf(const std::exception_ptr &error)
{
    if (!error)
        return LoadFailure::None;
    try {
        std::rethrow_exception(error);
    } catch (const FormatError &) {
        return LoadFailure::Unreadable;
    } catch (const Json::exception &) {
        return LoadFailure::Unreadable;
    } catch (...) {
        return LoadFailure::Connection;
    }
}
