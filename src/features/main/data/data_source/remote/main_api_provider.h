#pragma once
#include <QObject>

// Filled in by its own work item; the name and place are fixed.
class MainApiProvider : public QObject
{
    Q_OBJECT
public:
    explicit MainApiProvider(QObject *parent = nullptr) : QObject(parent) {}
};
