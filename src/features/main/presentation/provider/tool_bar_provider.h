#pragma once
#include <QObject>

// Filled in by its own work item; the name and place are fixed.
class ToolBarProvider : public QObject
{
    Q_OBJECT
public:
    explicit ToolBarProvider(QObject *parent = nullptr) : QObject(parent) {}
};
