#include "features/authentication/presentation/login_page_state.h"

#include "config/app_colors.h"
#include "config/router/route_paths.h"
#include "core/utils/error_report.h"
#include "core/widgets/snack_bar_queue.h"

#include <QPointer>
#include <exception>

LoginPageState::LoginPageState(QObject *parent)
    : LoginPageState(defaultBackend(), parent)
{
}

LoginPageState::LoginPageState(Backend backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
{
    m_carouselTimer.setInterval(kCarouselMs);
    connect(&m_carouselTimer, &QTimer::timeout, this, &LoginPageState::advanceCarousel);
    m_carouselTimer.start();
}

bool LoginPageState::isValidPhone(const QString &phone)
{
    const qsizetype length = phone.trimmed().size();
    return length == 10 || length == 11;
}

QString LoginPageState::joinCode(const QStringList &boxes)
{
    QString code;
    for (const QString &box : boxes)
        code += box.trimmed();
    return code;
}

void LoginPageState::setPhone(const QString &phone)
{
    const QString cut = phone.left(kPhoneMaxLength);
    if (cut == m_phone)
        return;
    m_phone = cut;
    emit phoneChanged();
}

void LoginPageState::setCode(int box, const QString &text)
{
    if (box < 0 || box >= kCodeBoxes || m_codes[box] == text)
        return;
    m_codes[box] = text;
    emit codesChanged();
}

void LoginPageState::setCarouselPage(int page)
{
    if (page < 0 || page >= carouselPageCount() || page == m_carouselPage)
        return;
    m_carouselPage = page;
    emit carouselPageChanged();
}

void LoginPageState::setMobile(bool mobile)
{
    if (mobile == m_mobile)
        return;
    m_mobile = mobile;
    emit mobileChanged();
}

void LoginPageState::setRoutePhone(const QString &phone)
{
    if (phone == m_routePhone)
        return;
    m_routePhone = phone;
    emit routePhoneChanged();
}

void LoginPageState::advanceCarousel()
{
    // With fewer pages than the target the carousel stays where it is.
    setCarouselPage(m_carouselPage == 2 ? 0 : m_carouselPage + 1);
}

void LoginPageState::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void LoginPageState::submitPhone()
{
    [[maybe_unused]] auto task = runSubmitPhone();
}

void LoginPageState::submitCode()
{
    [[maybe_unused]] auto task = runSubmitCode();
}

QCoro::Task<> LoginPageState::runSubmitPhone()
{
    if (m_isLoading)
        co_return;
    const QString phone = m_phone.trimmed();
    if (!isValidPhone(phone)) {
        SnackBarQueue::instance().showSnackBar(
            QString::fromUtf8(kInvalidPhone), AppColors::color(AppColors::red40));
        co_return;
    }
    setLoading(true);
    QPointer<LoginPageState> self(this);
    bool sent = false;
    try {
        sent = co_await m_backend.login(phone);
    } catch (...) {
        // A time-out or a malformed reply: reported; the stage stays usable.
        reportError(std::current_exception(), QStringLiteral("login"));
    }
    if (!self)
        co_return;
    if (sent) {
        if (m_mobile) {
            m_backend.push(RoutePath::kMobileOtpVerification, phone);
        } else if (m_isPhoneStage) {
            m_isPhoneStage = false;
            emit isPhoneStageChanged();
        }
    }
    setLoading(false);
}

QCoro::Task<> LoginPageState::runSubmitCode()
{
    if (m_isLoading)
        co_return;
    const QString code = joinCode(m_codes);
    if (code.size() != kCodeBoxes)
        co_return;
    setLoading(true);
    QPointer<LoginPageState> self(this);
    // The phone code page has no field of its own: the code belongs to the
    // number the phone page sent it to.
    const QString phone = (m_mobile ? m_routePhone : m_phone).trimmed();
    bool valid = false;
    try {
        valid = co_await m_backend.validateOTP(phone, code);
    } catch (...) {
        reportError(std::current_exception(), QStringLiteral("validateOTP"));
    }
    if (!self)
        co_return;
    if (valid) {
        try {
            co_await m_backend.getUser();
        } catch (...) {
            // The tokens are stored: the profile is fetched again on the home screen.
            reportError(std::current_exception(), QStringLiteral("getUser"));
        }
        if (!self)
            co_return;
        m_backend.goClear(QString(m_mobile ? RoutePath::kMobileMain : RoutePath::kDesktopMain));
    }
    if (self)
        setLoading(false);
}

void LoginPageState::onPastedCode(const QString &code)
{
    QStringList boxes(kCodeBoxes);
    for (int i = 0; i < kCodeBoxes && i < code.size(); ++i)
        boxes[i] = code.at(i);
    if (boxes != m_codes) {
        m_codes = boxes;
        emit codesChanged();
    }
    emit focusCleared();
}

void LoginPageState::changeNumber()
{
    if (m_mobile) {
        if (m_backend.back)
            m_backend.back();
        return;
    }
    if (m_isPhoneStage)
        return;
    m_isPhoneStage = true;
    emit isPhoneStageChanged();
}
