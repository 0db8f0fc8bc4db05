#pragma once
#include <QObject>

// Filled in by its own work item; the name and place are fixed.
class DownloadManagerProvider : public QObject
{
    Q_OBJECT
public:
    explicit DownloadManagerProvider(QObject *parent = nullptr) : QObject(parent) {}
};
