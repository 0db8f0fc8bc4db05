#pragma once
#include <QObject>
#include "features/main/data/data_source/remote/system_api_provider.h"
// Filled in by its own work item; the name and place are fixed.
class SystemRepository : public QObject
{
    Q_OBJECT
public:
    explicit SystemRepository(SystemApiProvider &provider, QObject *parent = nullptr)
        : QObject(parent), systemApiProvider(provider) {}
    SystemApiProvider &systemApiProvider;
};
