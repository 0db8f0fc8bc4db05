#pragma once
// What receives each profile ProfileRespository::getUser reads: the shared
// profile notifier registers itself here, so the repository needs nothing
// above it. The newest receiver is current; destroying it clears current().
#include "features/main/data/model/profile_model/profile_model.h"

#include <optional>

class ProfileSink {
public:
    ProfileSink(const ProfileSink &) = delete;
    ProfileSink &operator=(const ProfileSink &) = delete;

    virtual void receiveProfile(std::optional<ProfileModel> profile) = 0;
    // The receiver getUser reports to, or nullptr (the command-line companion has none).
    static ProfileSink *current();

protected:
    ProfileSink();
    virtual ~ProfileSink();
};
