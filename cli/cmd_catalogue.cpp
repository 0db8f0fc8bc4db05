// orlavo-cli home, slideshow, notifications, title, comments, comment, rate
// and the title toggles (favourite, watch list, follow).
#include "cli_client.h"
#include "config/di.h"
#include "features/main/repositories/main_repository.h"

#include <cstdio>

using namespace cliclient;

namespace {

MainRepository &repository()
{
    return locator().get<MainRepository>();
}

int home(const QStringList &args)
{
    qint64 cursor = 0;
    if (!expectCount(args, 1, "home CURSOR") || !toInteger(args[0], cursor))
        return ExitUsage;
    return run([cursor]() -> QCoro::Task<Json> { co_return jsonOf(co_await repository().home(cursor)); });
}

int slideshow(const QStringList &args)
{
    if (!expectCount(args, 0, "slideshow"))
        return ExitUsage;
    return run([]() -> QCoro::Task<Json> { co_return jsonOf(co_await repository().slideshow()); });
}

int notifications(const QStringList &args)
{
    qint64 page = 0;
    if (!expectCount(args, 1, "notifications PAGE") || !toInteger(args[0], page))
        return ExitUsage;
    return run(
        [page]() -> QCoro::Task<Json> { co_return jsonOf(co_await repository().getNotification(page)); });
}

int title(const QStringList &args)
{
    if (!expectCount(args, 2, "title TYPE IMDBID"))
        return ExitUsage;
    const QString &type = args[0];
    const QString &imdbId = args[1];
    return run([type, imdbId]() -> QCoro::Task<Json> {
        co_return jsonOf(co_await repository().getVideoContent(type, imdbId));
    });
}

int comments(const QStringList &args)
{
    qint64 cursor = 0;
    if (!expectCount(args, 2, "comments IMDBID CURSOR") || !toInteger(args[1], cursor))
        return ExitUsage;
    const QString &imdbId = args[0];
    return run([imdbId, cursor]() -> QCoro::Task<Json> {
        co_return jsonOf(co_await repository().getComments(imdbId, cursor));
    });
}

int comment(const QStringList &args)
{
    constexpr const char *synopsis = "comment IMDBID TEXT [--spoiler] [--reply-to ID]";
    QStringList words;
    bool spoiler = false;
    std::optional<QString> replyTo;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--spoiler")) {
            spoiler = true;
        } else if (args[i] == QLatin1String("--reply-to")) {
            if (i + 1 >= args.size())
                return usage(synopsis);
            replyTo = args[++i];
        } else {
            words << args[i];
        }
    }
    if (words.size() != 2)
        return usage(synopsis);
    const QString imdbId = words[0];
    const QString text = words[1];
    return run([imdbId, text, spoiler, replyTo]() -> QCoro::Task<Json> {
        co_return jsonOf(co_await repository().sendComment(imdbId, text, spoiler, replyTo));
    });
}

int rate(const QStringList &args)
{
    qint64 rating = 0;
    if (!expectCount(args, 2, "rate RATING IMDBID") || !toInteger(args[0], rating))
        return ExitUsage;
    const QString &imdbId = args[1];
    return run([rating, imdbId]() -> QCoro::Task<Json> {
        co_return jsonOf(co_await repository().rating(rating, imdbId));
    });
}

// The toggles take two texts in the order the repository does.
using Toggle = QCoro::Task<bool> (MainRepository::*)(QString, QString);

std::function<int(const QStringList &)> toggle(Toggle operation, const char *synopsis)
{
    return [operation, synopsis](const QStringList &args) {
        if (!expectCount(args, 2, synopsis))
            return int(ExitUsage);
        const QString &first = args[0];
        const QString &second = args[1];
        return run([operation, first, second]() -> QCoro::Task<Json> {
            co_return jsonOf(co_await (repository().*operation)(first, second));
        });
    };
}

const CliCommandRegistrar homeCommand(
    { "home", "home CURSOR", "Print one home feed page (the first page is CURSOR 1).", home });
const CliCommandRegistrar slideshowCommand({ "slideshow", "slideshow", "Print the home slides.", slideshow });
const CliCommandRegistrar notificationsCommand({ "notifications", "notifications PAGE",
    "Print one page of announcements (the first is 0).", notifications });
const CliCommandRegistrar titleCommand(
    { "title", "title TYPE IMDBID", "Print a title's details and files (TYPE movie or tvshow).", title });
const CliCommandRegistrar commentsCommand({ "comments", "comments IMDBID CURSOR",
    "Print one page of a title's comments (the first is 0).", comments });
const CliCommandRegistrar commentCommand({ "comment", "comment IMDBID TEXT [--spoiler] [--reply-to ID]",
    "Write a comment, or an answer to comment ID.", comment });
const CliCommandRegistrar rateCommand({ "rate", "rate RATING IMDBID", "Rate a title.", rate });
const CliCommandRegistrar favoriteAddCommand({ "favorite-add", "favorite-add TYPE IMDBID",
    "Add a title to favourites.", toggle(&MainRepository::addToFavorite, "favorite-add TYPE IMDBID") });
const CliCommandRegistrar favoriteRemoveCommand(
    { "favorite-remove", "favorite-remove TYPE IMDBID", "Remove a title from favourites.",
        toggle(&MainRepository::removeToFavorite, "favorite-remove TYPE IMDBID") });
const CliCommandRegistrar wishlistAddCommand({ "wishlist-add", "wishlist-add IMDBID TYPE",
    "Add a title to the watch list.", toggle(&MainRepository::addWishlist, "wishlist-add IMDBID TYPE") });
const CliCommandRegistrar wishlistRemoveCommand(
    { "wishlist-remove", "wishlist-remove IMDBID TYPE", "Remove a title from the watch list.",
        toggle(&MainRepository::removeWishlist, "wishlist-remove IMDBID TYPE") });
const CliCommandRegistrar followCommand({ "follow", "follow TYPE IMDBID", "Follow a title.",
    toggle(&MainRepository::follow, "follow TYPE IMDBID") });
const CliCommandRegistrar unfollowCommand({ "unfollow", "unfollow TYPE IMDBID", "Stop following a title.",
    toggle(&MainRepository::unfollow, "unfollow TYPE IMDBID") });

} // namespace
