#pragma once
#include <QObject>

// Filled in by its own work item; the name and place are fixed.
class WindowManagerHelper : public QObject
{
    Q_OBJECT
public:
    explicit WindowManagerHelper(QObject *parent = nullptr) : QObject(parent) {}
};
