// Arbitrary bytes into every record reader. Properties checked:
//  - nothing but FormatError ever escapes a reader (no crash, no other exception);
//  - what a record writes reads back to the same JSON (except the two records
//    whose written form is deliberately not their read form);
//  - texts kept for later checking either give a string or throw FormatError.
#include "core/json/json_read.h"
#include "features/main/data/model/main_model/slideshow_model.h"
#include "features/main/data/model/main_model/video_content_model.h"
#include "features/main/data/model/record_decoders.h"
#include "features/main/data/model/search_model/discover_model.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Written under other keys than they are read from ("imdb"; "mixedContent").
bool writesItsOwnShape(const std::string &name)
{
    return name != "SlideshowModel" && name != "WatchListModel";
}

void takeEvery(const LazyTextList &list)
{
    for (qsizetype i = 0; i <= list.size(); ++i) { // one past the end must throw too
        try {
            (void)list.at(i);
        } catch (const FormatError &) {
        }
    }
}

[[noreturn]] void fail(const std::string &record, const std::string &what)
{
    std::fprintf(stderr, "%s: %s\n", record.c_str(), what.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    if (jsonread::nestedDeeperThan(text, 64))
        return 0;
    Json value;
    try {
        value = Json::parse(text);
    } catch (const Json::exception &) { // parse_error, and out_of_range for 1e400
        return 0;
    }

    for (const auto &[name, decode] : recordDecoders()) {
        Json written;
        try {
            written = decode(value);
        } catch (const FormatError &) {
            continue;
        }
        const std::string once = written.dump();
        if (!writesItsOwnShape(name))
            continue;
        try {
            const std::string twice = decode(Json::parse(once)).dump();
            if (twice != once)
                fail(name, "written form does not read back the same:\n" + once + "\n" + twice);
        } catch (const FormatError &e) {
            fail(name, std::string("written form does not read back: ") + e.what() + "\n" + once);
        }
    }

    if (value.is_object()) {
        try {
            const VideoContentModel v = VideoContentModel::fromJson(value);
            for (const StreamData &season : v.streamData.value_or(QList<StreamData>()))
                for (const Episodes &episode : season.episodes.value_or(QList<Episodes>()))
                    for (const Files &file : episode.files.value_or(QList<Files>())) {
                        takeEvery(file.downloadUrl);
                        takeEvery(file.subtitleUrlList);
                    }
        } catch (const FormatError &) {
        }
        try {
            takeEvery(DiscoverModel::fromJson(value).searchHistory);
        } catch (const FormatError &) {
        }
        try {
            if (const auto categories = SlideshowModel::fromJson(value).categories)
                takeEvery(*categories);
        } catch (const FormatError &) {
        }
    }
    return 0;
}
