#include "features/main/data/model/record_decoders.h"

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
#include "features/main/data/params/search_param.h"

namespace {
template <class T> RecordDecoder decoderOf()
{
    return [](const Json &j) { return T::fromJson(j).toJson(); };
}
} // namespace

const std::map<std::string, RecordDecoder> &recordDecoders()
{
    static const std::map<std::string, RecordDecoder> table = {
        { "InitModel", decoderOf<InitModel>() },
        { "BaseInitModel", decoderOf<BaseInitModel>() },
        { "ProfileModel", decoderOf<ProfileModel>() },
        { "MovieContent", decoderOf<MovieContent>() },
        { "GenreList", decoderOf<GenreList>() },
        { "HomeModel", decoderOf<HomeModel>() },
        { "SlideshowModel", decoderOf<SlideshowModel>() },
        { "NotificationModel", decoderOf<NotificationModel>() },
        { "CommentModel", decoderOf<CommentModel>() },
        { "VideoContentModel", decoderOf<VideoContentModel>() },
        { "DownloadList", decoderOf<DownloadList>() },
        { "FavoriteModel", decoderOf<FavoriteModel>() },
        { "WatchListModel", decoderOf<WatchListModel>() },
        { "WatchingListModel", decoderOf<WatchingListModel>() },
        { "DiscoverModel", decoderOf<DiscoverModel>() },
        { "TypingSearchModel", decoderOf<TypingSearchModel>() },
        { "SearchParam", decoderOf<SearchParam>() },
    };
    return table;
}
