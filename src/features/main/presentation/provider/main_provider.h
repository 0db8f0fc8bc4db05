#pragma once
#include <QObject>

// Filled in by its own work item; the name and place are fixed.
class MainProvider : public QObject
{
    Q_OBJECT
public:
    explicit MainProvider(QObject *parent = nullptr) : QObject(parent) {}
};
