#pragma once
#include <QObject>
#include "features/main/data/data_source/remote/main_api_provider.h"
// Filled in by its own work item; the name and place are fixed.
class MainRepository : public QObject
{
    Q_OBJECT
public:
    explicit MainRepository(MainApiProvider &provider, QObject *parent = nullptr)
        : QObject(parent), mainApiProvider(provider) {}
    MainApiProvider &mainApiProvider;
};
