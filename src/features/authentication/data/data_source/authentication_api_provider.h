#pragma once
#include <QObject>

// Filled in by its own work item; the name and place are fixed.
class AuthenticationApiProvider : public QObject
{
    Q_OBJECT
public:
    explicit AuthenticationApiProvider(QObject *parent = nullptr) : QObject(parent) {}
};
