#pragma once
// The signed-in viewer's profile as last fetched, for every screen. The app
// creates one instance for the whole run; ProfileRespository::getUser finds
// it as the current ProfileSink (no view tree needed) and hands it each
// fetched profile. Nothing clears it, signing out included.
#include "features/main/data/model/profile_model/profile_model.h"
#include "features/main/repositories/profile_sink.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <optional>

class ProfileProvider : public QObject, public ProfileSink {
    Q_OBJECT
    Q_PROPERTY(QVariant profile READ qmlProfile NOTIFY profileChanged)
public:
    // The newest instance becomes current(); destroying it clears current().
    explicit ProfileProvider(QObject *parent = nullptr);
    ~ProfileProvider() override;

    // The instance getUser reports to, or nullptr when none exists (the
    // command-line companion has none).
    static ProfileProvider *current();

    const std::optional<ProfileModel> &profile() const { return m_profile; }
    // Stores the profile and notifies.
    void setProfile(std::optional<ProfileModel> profile);
    void receiveProfile(std::optional<ProfileModel> profile) override { setProfile(std::move(profile)); }

    QVariant qmlProfile() const { return m_profile ? QVariant::fromValue(*m_profile) : QVariant(); }

Q_SIGNALS:
    void profileChanged();

private:
    std::optional<ProfileModel> m_profile;
};
