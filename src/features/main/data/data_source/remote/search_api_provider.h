#pragma once
#include <QObject>

// Filled in by its own work item; the name and place are fixed.
class SearchApiProvider : public QObject
{
    Q_OBJECT
public:
    explicit SearchApiProvider(QObject *parent = nullptr) : QObject(parent) {}
};
