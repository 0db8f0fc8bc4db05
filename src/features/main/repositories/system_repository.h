#pragma once
#include "features/main/data/data_source/remote/system_api_provider.h"
#include "features/main/data/model/init_model.h"

#include <QObject>

#include <optional>

class SystemRepository : public QObject
{
    Q_OBJECT
public:
    explicit SystemRepository(SystemApiProvider &provider, QObject *parent = nullptr)
        : QObject(parent), systemApiProvider(provider) {}

    // The init data, or null when the service could not be reached or refused.
    QCoro::Task<std::optional<InitModel>> init();

    SystemApiProvider &systemApiProvider;
};
