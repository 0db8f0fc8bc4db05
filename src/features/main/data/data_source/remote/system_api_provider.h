#pragma once
#include <QObject>

// Filled in by its own work item; the name and place are fixed.
class SystemApiProvider : public QObject
{
    Q_OBJECT
public:
    explicit SystemApiProvider(QObject *parent = nullptr) : QObject(parent) {}
};
