#pragma once
#include "core/network/http_handler.h"

#include <QObject>

// The init endpoint: reference lists and the texts of the fixed screens.
class SystemApiProvider : public QObject
{
    Q_OBJECT
public:
    explicit SystemApiProvider(QObject *parent = nullptr) : QObject(parent) {}

    // GET init?api=true, no token.
    QCoro::Task<HttpReply> init();
};
