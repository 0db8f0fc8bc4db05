#pragma once
#include <QObject>

// Placeholder until the request layer lands.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    explicit HttpClient(QObject *parent = nullptr) : QObject(parent) {}
};
