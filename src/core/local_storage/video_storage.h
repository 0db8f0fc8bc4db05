#pragma once
#include <QObject>

// Placeholder until the record box lands.
class VideoStorage : public QObject
{
    Q_OBJECT
public:
    explicit VideoStorage(QObject *parent = nullptr) : QObject(parent) {}
};
