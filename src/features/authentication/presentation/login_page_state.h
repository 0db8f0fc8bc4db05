#pragma once
// The sign-in screen: the phone stage, then the code stage. The page forwards
// taps and typing here; this decides what is valid, what is requested and
// where the viewer goes. Shared by the desktop and the mobile layouts.
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <functional>

class LoginPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY phoneChanged)
    Q_PROPERTY(QStringList codes READ codes NOTIFY codesChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isPhoneStage READ isPhoneStage NOTIFY isPhoneStageChanged)
    Q_PROPERTY(int carouselPage READ carouselPage WRITE setCarouselPage NOTIFY carouselPageChanged)
    Q_PROPERTY(int carouselPageCount READ carouselPageCount CONSTANT)
    Q_PROPERTY(bool mobile READ isMobile WRITE setMobile NOTIFY mobileChanged)
    // The phone code page: the number its route brought (what the code was sent to).
    Q_PROPERTY(QString routePhone READ routePhone WRITE setRoutePhone NOTIFY routePhoneChanged)
public:
    static constexpr int kPhoneMaxLength = 11;
    static constexpr int kCodeBoxes = 4;
    static constexpr int kCarouselMs = 4000;
    static constexpr const char *kInvalidPhone = "لطفا شماره همراه خود را به درستی وارد نمایید";

    // What the screen needs from outside; the defaults use the repositories
    // and the router. Tests put their own in.
    struct Backend {
        std::function<QCoro::Task<bool>(QString phone)> login;
        std::function<QCoro::Task<bool>(QString phone, QString code)> validateOTP;
        // Fetches the profile; the result is not used here.
        std::function<QCoro::Task<>()> getUser;
        std::function<void(const QString &path)> goClear;
        std::function<void(const QString &path, const QString &phone)> push;
        // Closes the top-most page (the phone code page's "change number").
        std::function<void()> back;
    };
    static Backend defaultBackend();

    explicit LoginPageState(QObject *parent = nullptr);
    LoginPageState(Backend backend, QObject *parent = nullptr);

    // 10 or 11 characters after trimming; nothing else is checked.
    static bool isValidPhone(const QString &phone);
    // The trimmed boxes joined in order.
    static QString joinCode(const QStringList &boxes);

    QString phone() const { return m_phone; }
    void setPhone(const QString &phone);
    QStringList codes() const { return m_codes; }
    Q_INVOKABLE void setCode(int box, const QString &text);
    bool isLoading() const { return m_isLoading; }
    bool isPhoneStage() const { return m_isPhoneStage; }
    int carouselPage() const { return m_carouselPage; }
    void setCarouselPage(int page);
    int carouselPageCount() const { return 1; }
    bool isMobile() const { return m_mobile; }
    void setMobile(bool mobile);
    QString routePhone() const { return m_routePhone; }
    // Anything but text (a missing extra value) leaves no number.
    void setRoutePhone(const QString &phone);

    // The phone stage's button. Ignored while a request runs.
    Q_INVOKABLE void submitPhone();
    // The code stage's button: submits only a 4-character code.
    Q_INVOKABLE void submitCode();
    // A whole code pasted into one box: spread over the four boxes.
    Q_INVOKABLE void onPastedCode(const QString &code);
    // "تغییر شماره همراه": back to the phone stage, keeping what was typed;
    // on the phone code page, back to the phone page.
    Q_INVOKABLE void changeNumber();
    // The texts carousel's timer: next page, or back to the first from page 2.
    void advanceCarousel();

    // For tests: the task of the last submit.
    QCoro::Task<> runSubmitPhone();
    QCoro::Task<> runSubmitCode();

signals:
    void phoneChanged();
    void codesChanged();
    void isLoadingChanged();
    void isPhoneStageChanged();
    void carouselPageChanged();
    void mobileChanged();
    void routePhoneChanged();
    // The boxes were filled by a paste: no box keeps the focus.
    void focusCleared();

private:
    void setLoading(bool loading);

    Backend m_backend;
    QString m_phone;
    QString m_routePhone;
    QStringList m_codes = QStringList(kCodeBoxes);
    bool m_isLoading = false;
    bool m_isPhoneStage = true;
    bool m_mobile = false;
    int m_carouselPage = 0;
    QTimer m_carouselTimer;
};
