#pragma once
// One announcement of the service (shown as a story on mobile).
#include "core/json/qml_value.h"

#include <QObject>

struct NotificationModel {
    Q_GADGET
    Q_PROPERTY(QVariant id READ qml_id)
    Q_PROPERTY(QVariant message READ qml_message)
    Q_PROPERTY(QVariant title READ qml_title)
    Q_PROPERTY(QVariant publishedAt READ qml_publishedAt)
    Q_PROPERTY(QVariant imageUrl READ qml_imageUrl)
public:
    OptText id;
    OptText message;
    OptText title;
    OptText publishedAt;
    OptText imageUrl;

    static NotificationModel fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(id)
    ORLAVO_QML_READ(message)
    ORLAVO_QML_READ(title)
    ORLAVO_QML_READ(publishedAt)
    ORLAVO_QML_READ(imageUrl)
};
