#pragma once
// The serializer that writes a downloads record's bytes in the box.
#include "core/local_storage/record_box.h"
#include "features/main/data/model/profile_model/downloads_model/downloads_model.h"

class DownloadsModelAdapter final : public TypeAdapter<DownloadsModel> {
public:
    static constexpr int kTypeId = 0;
    int typeId() const override { return kTypeId; }
    DownloadsModel read(BinaryReader &reader) const override;
    void write(BinaryWriter &writer, const DownloadsModel &record) const override;
    bool operator==(const DownloadsModelAdapter &) const { return true; }
};

inline size_t qHash(const DownloadsModelAdapter &adapter, size_t seed = 0)
{
    return ::qHash(adapter.typeId(), seed);
}
