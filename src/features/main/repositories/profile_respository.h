#pragma once
#include <QObject>
#include "features/main/data/data_source/remote/profile_api_provider.h"
// Filled in by its own work item; the name and place are fixed.
class ProfileRespository : public QObject
{
    Q_OBJECT
public:
    explicit ProfileRespository(ProfileApiProvider &provider, QObject *parent = nullptr)
        : QObject(parent), apiProvider(provider) {}
    ProfileApiProvider &apiProvider;
};
