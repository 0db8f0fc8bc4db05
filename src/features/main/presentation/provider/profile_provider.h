#pragma once
#include <QObject>

// Filled in by its own work item; the name and place are fixed.
class ProfileProvider : public QObject
{
    Q_OBJECT
public:
    explicit ProfileProvider(QObject *parent = nullptr) : QObject(parent) {}
};
