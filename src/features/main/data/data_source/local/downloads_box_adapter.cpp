#include "features/main/data/data_source/local/downloads_box_adapter.h"

#include <map>

namespace {
constexpr quint8 kFieldCount = 6;
}

DownloadsModel DownloadsModelAdapter::read(BinaryReader &reader) const
{
    const quint8 count = reader.readU8();
    std::map<quint8, std::optional<QString>> fields;
    for (quint8 i = 0; i < count; ++i) {
        const quint8 index = reader.readU8();
        fields[index] = reader.readNullableText();
    }
    const auto field = [&fields](quint8 index) -> std::optional<QString> {
        const auto it = fields.find(index);
        return it == fields.end() ? std::nullopt : it->second;
    };
    DownloadsModel record;
    record.id = field(0);
    record.title = field(1);
    record.fileSize = field(2);
    record.downloadUrl = field(3);
    record.image = field(4);
    record.episodeTitle = field(5);
    record.isDownloaded = false;
    return record;
}

void DownloadsModelAdapter::write(BinaryWriter &writer, const DownloadsModel &record) const
{
    writer.writeU8(kFieldCount);
    const std::optional<QString> *fields[kFieldCount] = { &record.id, &record.title, &record.fileSize,
        &record.downloadUrl, &record.image, &record.episodeTitle };
    for (quint8 i = 0; i < kFieldCount; ++i) {
        writer.writeU8(i);
        writer.writeNullableText(*fields[i]);
    }
}
