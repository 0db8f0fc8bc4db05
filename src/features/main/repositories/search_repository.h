#pragma once
#include <QObject>
#include "features/main/data/data_source/remote/search_api_provider.h"
// Filled in by its own work item; the name and place are fixed.
class SearchRepository : public QObject
{
    Q_OBJECT
public:
    explicit SearchRepository(SearchApiProvider &provider, QObject *parent = nullptr)
        : QObject(parent), apiProvider(provider) {}
    SearchApiProvider &apiProvider;
};
