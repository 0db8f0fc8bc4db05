#pragma once
// The profile screen, both layouts: the signed-in viewer's picture, name and
// contact from ProfileProvider, loaded once per creation (on mobile only
// after the connectivity probe found the network), and the mobile menu of
// the viewer's lists and sign-out.
#include "core/network/load_failure.h"
#include "features/main/data/model/profile_model/profile_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class ProfilePageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // Why the last load of the profile failed: a notice and a retry.
    Q_PROPERTY(LoadFailureNs::Kind failure READ failure NOTIFY isLoadingChanged)
    Q_PROPERTY(bool mobile READ isMobile WRITE setMobile NOTIFY mobileChanged)
    // "" when there is nothing to show: the view keeps the placeholder.
    Q_PROPERTY(QString pictureUrl READ pictureUrl NOTIFY profileChanged)
    Q_PROPERTY(QString name READ name NOTIFY profileChanged)
    // The phone, or the e-mail when there is no phone.
    Q_PROPERTY(QString contact READ contact NOTIFY profileChanged)
    // The desktop label over the contact: "شماره همراه" or "ایمیل".
    Q_PROPERTY(QString contactLabel READ contactLabel NOTIFY profileChanged)
    // The mobile menu: maps {icon, text}, in order.
    Q_PROPERTY(QVariantList menu READ menu CONSTANT)
public:
    struct Backend {
        // Emits profileChanged() whenever profile() changes.
        QPointer<QObject> notifier;
        std::function<std::optional<ProfileModel>()> profile;
        // Fetches the profile; the notifier reports what came. False when
        // the request failed.
        std::function<QCoro::Task<bool>()> getUser;
        // The mobile connectivity probe: true when the public host resolved.
        std::function<QCoro::Task<bool>()> lookupHost;
        // Stores "" as both sign-in tokens, without waiting.
        std::function<void()> signOut;
        std::function<void(const QString &path, const QVariant &arguments, bool isClearBackRoutes)> go;
    };
    static Backend defaultBackend();

    enum MenuEntry { WatchList, Favorites, Downloads, Settings, SignOut };
    Q_ENUM(MenuEntry)

    explicit ProfilePageState(QObject *parent = nullptr);
    ProfilePageState(Backend backend, QObject *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    LoadFailure failure() const { return m_failure; }
    bool isMobile() const { return m_mobile; }
    void setMobile(bool mobile);
    QString pictureUrl() const;
    QString name() const;
    QString contact() const;
    QString contactLabel() const;
    QVariantList menu() const;

    // When the page is created (mobile: after its first frame); once.
    Q_INVOKABLE void start();
    // A tap anywhere on the mobile menu's entry `index`.
    Q_INVOKABLE void activate(int index);
    // The notice's "تلاش دوباره": the profile asked once more. False
    // (nothing sent) unless the last load failed and none is running.
    Q_INVOKABLE bool retry();

    // For tests: the task behind start().
    QCoro::Task<> run();

signals:
    void isLoadingChanged();
    void mobileChanged();
    void profileChanged();

private:
    QCoro::Task<> load();
    std::optional<User> user() const;
    void setLoading(bool loading);

    Backend m_backend;
    bool m_isLoading = false;
    LoadFailure m_failure = LoadFailure::None;
    bool m_mobile = false;
    bool m_started = false;
};
