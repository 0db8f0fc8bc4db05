#include "features/main/presentation/library/profile_page_state.h"

#include "core/utils/media_url.h"
#include "features/main/presentation/provider/error_report.h"

#include <QPointer>
#include <iterator>

namespace {
struct MenuRow {
    const char *icon;
    const char *text;
    const char *path; // null: sign-out
};

constexpr MenuRow kMenu[] = {
    { "assets/image/svg/watchlist-line.svg", "لیست تماشا", "/mobile-watchlist" },
    { "assets/image/svg/heart.svg", "علاقه\u200cمندی ها", "/mobile-favorites" },
    { "assets/image/svg/downloads.svg", "دانلود ها", "/mobile-downloads" },
    { "assets/image/svg/settings.svg", "تنظیمات", "/mobile-settings" },
    { "assets/image/svg/logout.svg", "خروج از حساب", nullptr },
};

bool present(const OptText &text)
{
    return text && !text->isEmpty();
}
} // namespace

ProfilePageState::ProfilePageState(QObject *parent)
    : ProfilePageState(defaultBackend(), parent)
{
}

ProfilePageState::ProfilePageState(Backend backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
{
    if (m_backend.notifier)
        connect(m_backend.notifier, SIGNAL(profileChanged()), this, SIGNAL(profileChanged()));
}

void ProfilePageState::setMobile(bool mobile)
{
    if (mobile == m_mobile)
        return;
    m_mobile = mobile;
    emit mobileChanged();
}

void ProfilePageState::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

std::optional<User> ProfilePageState::user() const
{
    const std::optional<ProfileModel> profile = m_backend.profile ? m_backend.profile() : std::nullopt;
    return profile ? profile->user : std::nullopt;
}

QString ProfilePageState::pictureUrl() const
{
    const auto u = user();
    return u && present(u->image) ? MediaUrl::upload(u->image) : QString();
}

QString ProfilePageState::name() const
{
    const auto u = user();
    return u ? u->username.value_or(QString()) : QString();
}

QString ProfilePageState::contact() const
{
    const auto u = user();
    if (!u)
        return {};
    return present(u->phone) ? *u->phone : u->email.value_or(QString());
}

QString ProfilePageState::contactLabel() const
{
    const auto u = user();
    return u && present(u->phone) ? QStringLiteral("شماره همراه") : QStringLiteral("ایمیل");
}

QVariantList ProfilePageState::menu() const
{
    QVariantList rows;
    for (const MenuRow &row : kMenu)
        rows.append(QVariantMap { { QStringLiteral("icon"), QString::fromUtf8(row.icon) },
            { QStringLiteral("text"), QString::fromUtf8(row.text) } });
    return rows;
}

void ProfilePageState::start()
{
    [[maybe_unused]] auto task = run();
}

QCoro::Task<> ProfilePageState::run()
{
    if (m_started)
        co_return;
    m_started = true;
    if (!m_mobile) {
        co_await load();
        co_return;
    }
    QPointer<ProfilePageState> self(this);
    bool reachable = false;
    try {
        reachable = co_await m_backend.lookupHost();
    } catch (...) {
        reportError(std::current_exception(), QStringLiteral("lookupHost"));
    }
    if (!self)
        co_return;
    if (reachable) {
        [[maybe_unused]] auto task = load();
    } else {
        // Offline: what the notifier holds stays on show.
        emit profileChanged();
    }
}

QCoro::Task<> ProfilePageState::load()
{
    m_failure = LoadFailure::None;
    setLoading(true);
    QPointer<ProfilePageState> self(this);
    LoadFailure failure = LoadFailure::None;
    try {
        if (!co_await m_backend.getUser())
            failure = LoadFailure::Connection;
    } catch (...) {
        failure = loadFailureOf(std::current_exception());
        reportError(std::current_exception(), QStringLiteral("getUser"));
    }
    if (!self)
        co_return;
    m_failure = failure;
    setLoading(false);
}

bool ProfilePageState::retry()
{
    if (!m_started || m_isLoading || m_failure == LoadFailure::None)
        return false;
    [[maybe_unused]] auto task = load();
    return true;
}

void ProfilePageState::activate(int index)
{
    if (index < 0 || index >= int(std::size(kMenu)))
        return;
    const MenuRow &row = kMenu[index];
    if (row.path) {
        m_backend.go(QString::fromLatin1(row.path), {}, false);
        return;
    }
    m_backend.signOut();
    m_backend.go(QStringLiteral("/mobile-login"), {}, true);
}
