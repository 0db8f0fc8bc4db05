#pragma once
#include <QObject>

// Filled in by its own work item; the name and place are fixed.
class ProfileApiProvider : public QObject
{
    Q_OBJECT
public:
    explicit ProfileApiProvider(QObject *parent = nullptr) : QObject(parent) {}
};
