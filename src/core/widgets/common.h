#pragma once
// Small helpers shared by the screens.
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// Insets of a box, in logical pixels.
struct EdgeInsets {
    Q_GADGET
    QML_VALUE_TYPE(edgeInsets)
    Q_PROPERTY(qreal left MEMBER left)
    Q_PROPERTY(qreal top MEMBER top)
    Q_PROPERTY(qreal right MEMBER right)
    Q_PROPERTY(qreal bottom MEMBER bottom)
public:
    qreal left = 0;
    qreal top = 0;
    qreal right = 0;
    qreal bottom = 0;
    friend bool operator==(const EdgeInsets &, const EdgeInsets &) = default;
};

namespace Common {
inline constexpr const char *kSignInNeeded = "لطفا به حساب کاربری خود وارد شوید.";

// Signed in means exactly: the access token is not empty. When it is empty
// the viewer is told so in a red snack bar.
bool isLoggedIn(const QString &accessToken);

inline constexpr qreal kPagePadding = 24;
inline constexpr qreal kCornerRadius = 10;

// Left and right `horizontal` (24 when not given), top and bottom `vertical`.
EdgeInsets padding(std::optional<qreal> horizontal = std::nullopt, qreal vertical = 0);
// An empty box of that size.
inline QSizeF space(qreal height, qreal width = 0)
{
    return { width, height };
}
// The radius of all four corners (10 when not given).
inline qreal borderRadius(std::optional<qreal> radius = std::nullopt)
{
    return radius.value_or(kCornerRadius);
}
// The window's size in logical pixels; empty before the root view exists.
QSizeF getScreenSize();
} // namespace Common

// The same for the views.
class CommonQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Common)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE bool isLoggedIn(const QString &accessToken) const { return Common::isLoggedIn(accessToken); }
    Q_INVOKABLE EdgeInsets padding() const { return Common::padding(); }
    Q_INVOKABLE EdgeInsets padding(qreal horizontal, qreal vertical = 0) const
    {
        return Common::padding(horizontal, vertical);
    }
    Q_INVOKABLE QSizeF space(qreal height, qreal width = 0) const { return Common::space(height, width); }
    Q_INVOKABLE qreal borderRadius() const { return Common::borderRadius(); }
    Q_INVOKABLE qreal borderRadius(qreal radius) const { return Common::borderRadius(radius); }
    Q_INVOKABLE QSizeF getScreenSize() const { return Common::getScreenSize(); }
};
