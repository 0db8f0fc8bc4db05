// How the search screens reach the search repository, the init record and
// the router in the running program.
#include "config/app_providers.h"
#include "config/di.h"
#include "config/router/router.h"
#include "features/main/presentation/provider/main_provider.h"
#include "features/main/presentation/search_page/search_filter_page_state.h"
#include "features/main/presentation/search_page/search_page_state.h"
#include "features/main/presentation/search_page/search_result_page_state.h"
#include "features/main/presentation/search_page/typing_search_page_state.h"
#include "features/main/repositories/search_repository.h"

namespace {
// The repository's calls take their arguments by value, so the tasks outlive
// these lambdas safely.
SearchRepository &repo()
{
    return locator().get<SearchRepository>();
}

void goTo(const QString &path, const QVariant &arguments)
{
    Router::instance().go(path, arguments);
}

void goBack()
{
    Router::instance().backRoute();
}
} // namespace

SearchPageState::Backend SearchPageState::defaultBackend()
{
    Backend b;
    b.initGenres = []() -> std::optional<QList<BaseInitModel>> {
        const auto &init = AppProviders::instance().mainProvider()->initModel();
        return init ? init->genres : std::nullopt;
    };
    b.discover = [](qint64 scrollIndex) { return repo().discover(scrollIndex); };
    b.push = goTo;
    return b;
}

TypingSearchPageState::Backend TypingSearchPageState::defaultBackend()
{
    Backend b;
    b.flashSearch = [](QString text, qint64 start) { return repo().flashSearch(text, start); };
    b.push = goTo;
    b.back = goBack;
    return b;
}

SearchResultPageState::Backend SearchResultPageState::defaultBackend()
{
    Backend b;
    b.search = [](SearchParam param) { return repo().searchPage(param); };
    b.flashSearch = [](QString text, qint64 start) { return repo().flashSearch(text, start); };
    b.push = goTo;
    b.pushForResult = [](const QString &path, const QVariant &arguments) {
        return Router::instance().nextRoute(path, arguments);
    };
    b.back = goBack;
    return b;
}

SearchFilterPageState::Backend SearchFilterPageState::defaultBackend()
{
    Backend b;
    b.initModel = [] { return AppProviders::instance().mainProvider()->initModel(); };
    b.back = [](const QVariant &result) { Router::instance().backRoute(result); };
    return b;
}
