#pragma once
// The signed-in user, as the profile reply gives it.
#include "core/json/qml_value.h"

#include <QObject>

struct User {
    Q_GADGET
    Q_PROPERTY(QVariant username READ qml_username)
    Q_PROPERTY(QVariant email READ qml_email)
    Q_PROPERTY(QVariant phone READ qml_phone)
    Q_PROPERTY(QVariant image READ qml_image)
public:
    OptText username;
    OptText email;
    OptText phone;
    OptText image; // read, never written back

    static User fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(username)
    ORLAVO_QML_READ(email)
    ORLAVO_QML_READ(phone)
    ORLAVO_QML_READ(image)
};

struct ProfileModel {
    Q_GADGET
    Q_PROPERTY(QVariant user READ qml_user)
public:
    std::optional<User> user;

    static ProfileModel fromJson(const Json &json);
    Json toJson() const;

    ORLAVO_QML_READ(user)
};
