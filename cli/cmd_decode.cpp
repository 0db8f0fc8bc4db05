// orlavo-cli decode RECORD: reads one JSON value on stdin, builds the record and
// writes its JSON form back, one compact line. Shows exactly what the client
// keeps of a service reply.
#include "cli_command.h"

#include "core/json/json.h"
#include "core/params/search_param.h"
#include "features/main/data/model/init_model.h"
#include "features/main/data/model/main_model/comment_model.h"
#include "features/main/data/model/main_model/home_model.h"
#include "features/main/data/model/main_model/notification_model.h"
#include "features/main/data/model/main_model/slideshow_model.h"
#include "features/main/data/model/main_model/video_content_model.h"
#include "features/main/data/model/profile_model/favorite_model.h"
#include "features/main/data/model/profile_model/profile_model.h"
#include "features/main/data/model/profile_model/watch_list_model.h"
#include "features/main/data/model/profile_model/watching_list_model.h"
#include "features/main/data/model/search_model/discover_model.h"
#include "features/main/data/model/search_model/typing_search_model.h"

#include <cstdio>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <string>

namespace {

using Decoder = std::function<Json(const Json &)>;

template<class T>
Decoder decoderOf()
{
    return [](const Json &j) { return T::fromJson(j).toJson(); };
}

const std::map<std::string, Decoder> &decoders()
{
    static const std::map<std::string, Decoder> table = {
        {"InitModel", decoderOf<InitModel>()},
        {"BaseInitModel", decoderOf<BaseInitModel>()},
        {"ProfileModel", decoderOf<ProfileModel>()},
        {"MovieContent", decoderOf<MovieContent>()},
        {"GenreList", decoderOf<GenreList>()},
        {"HomeModel", decoderOf<HomeModel>()},
        {"SlideshowModel", decoderOf<SlideshowModel>()},
        {"NotificationModel", decoderOf<NotificationModel>()},
        {"CommentModel", decoderOf<CommentModel>()},
        {"VideoContentModel", decoderOf<VideoContentModel>()},
        {"DownloadList", decoderOf<DownloadList>()},
        {"FavoriteModel", decoderOf<FavoriteModel>()},
        {"WatchListModel", decoderOf<WatchListModel>()},
        {"WatchingListModel", decoderOf<WatchingListModel>()},
        {"DiscoverModel", decoderOf<DiscoverModel>()},
        {"TypingSearchModel", decoderOf<TypingSearchModel>()},
        {"SearchParam", decoderOf<SearchParam>()},
    };
    return table;
}

std::string recordNames()
{
    std::string names;
    for (const auto &[name, decoder] : decoders())
        names += (names.empty() ? "" : ", ") + name;
    return names;
}

// Nesting beyond this is no service reply; refusing it keeps the copy and
// dump of "any" values (recursive in the JSON library) off a deep stack.
constexpr int kMaxDepth = 256;

bool tooDeep(const std::string &text)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

int run(const QStringList &args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "error: usage: orlavo-cli decode RECORD (one of %s)\n", recordNames().c_str());
        return ExitUsage;
    }
    const std::string name = args.first().toStdString();
    const auto it = decoders().find(name);
    if (it == decoders().end()) {
        std::fprintf(stderr, "error: unknown record '%s' (one of %s)\n", name.c_str(), recordNames().c_str());
        return ExitUsage;
    }

    const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    if (tooDeep(input)) {
        std::fprintf(stderr, "error: input nested deeper than %d levels\n", kMaxDepth);
        return ExitData;
    }
    std::string output;
    try {
        const Json value = Json::parse(input);
        output = it->second(value).dump();
    } catch (const Json::parse_error &e) {
        std::fprintf(stderr, "error: not JSON: %s\n", e.what());
        return ExitData;
    } catch (const FormatError &e) {
        std::fprintf(stderr, "error: %s: %s\n", name.c_str(), e.what());
        return ExitData;
    } catch (const Json::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return ExitData;
    }
    output += '\n';
    std::fwrite(output.data(), 1, output.size(), stdout);
    return ExitOk;
}

const CliCommandRegistrar registrar({
    "decode",
    "decode RECORD",
    "Read one JSON value on stdin, build RECORD from it and print what the client keeps, as one line of JSON.",
    run,
});

} // namespace
