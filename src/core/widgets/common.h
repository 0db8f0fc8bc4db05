#pragma once
// Small helpers shared by the screens.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Common {
inline constexpr const char *kSignInNeeded = "لطفا به حساب کاربری خود وارد شوید.";

// Signed in means exactly: the access token is not empty. When it is empty
// the viewer is told so in a red snack bar.
bool isLoggedIn(const QString &accessToken);
} // namespace Common

// The same for the views.
class CommonQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Common)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE bool isLoggedIn(const QString &accessToken) const { return Common::isLoggedIn(accessToken); }
};
