#include "features/main/presentation/provider/profile_provider.h"

namespace {
QPointer<ProfileProvider> &currentInstance()
{
    static QPointer<ProfileProvider> instance;
    return instance;
}
} // namespace

ProfileProvider::ProfileProvider(QObject *parent) : QObject(parent)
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
    return currentInstance().data();
}

void ProfileProvider::setProfile(std::optional<ProfileModel> profile)
{
    m_profile = std::move(profile);
    Q_EMIT profileChanged();
}
