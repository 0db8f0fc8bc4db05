#include "features/main/presentation/provider/profile_provider.h"

namespace {
// A plain pointer on purpose: the program's provider lives in a static that
// is destroyed after this one, and its destructor still reads it.
ProfileProvider *&currentInstance()
{
    static ProfileProvider *instance = nullptr;
    return instance;
}
} // namespace

ProfileProvider::ProfileProvider(QObject *parent)
    : QObject(parent)
{
    currentInstance() = this;
}

ProfileProvider::~ProfileProvider()
{
    if (currentInstance() == this)
        currentInstance() = nullptr;
}

ProfileProvider *ProfileProvider::current()
{
    return currentInstance();
}

void ProfileProvider::setProfile(std::optional<ProfileModel> profile)
{
    m_profile = std::move(profile);
    Q_EMIT profileChanged();
}
