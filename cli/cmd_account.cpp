// orlavo-cli login, verify, logout, init, profile: the sign-in and the
// account, through the same repositories and token store as the app.
#include "cli_client.h"
#include "config/di.h"
#include "core/local_storage/app_data.h"
#include "features/authentication/repositories/authentication_repository.h"
#include "features/main/repositories/profile_respository.h"
#include "features/main/repositories/system_repository.h"

using namespace cliclient;

namespace {

int login(const QStringList &args)
{
    if (!expectCount(args, 1, "login PHONE"))
        return ExitUsage;
    const QString &phone = args[0];
    return run(
        [phone]() -> QCoro::Task<Json> {
            co_return jsonOf(co_await locator().get<AuthenticationRepository>().login(phone));
        },
        Refusal::SignIn);
}

int verify(const QStringList &args)
{
    if (!expectCount(args, 2, "verify PHONE CODE"))
        return ExitUsage;
    const QString &phone = args[0];
    const QString &code = args[1];
    return run(
        [phone, code]() -> QCoro::Task<Json> {
            co_return jsonOf(co_await locator().get<AuthenticationRepository>().validateOTP(phone, code));
        },
        Refusal::SignIn);
}

int logout(const QStringList &args)
{
    if (!expectCount(args, 0, "logout"))
        return ExitUsage;
    return run([]() -> QCoro::Task<Json> {
        co_await AppData::saveAccessToken(QString());
        co_await AppData::saveRefreshToken(QString());
        co_return true;
    });
}

int init(const QStringList &args)
{
    if (!expectCount(args, 0, "init"))
        return ExitUsage;
    return run(
        []() -> QCoro::Task<Json> { co_return jsonOf(co_await locator().get<SystemRepository>().init()); });
}

int profile(const QStringList &args)
{
    if (!expectCount(args, 0, "profile"))
        return ExitUsage;
    return run([]() -> QCoro::Task<Json> {
        co_return jsonOf(co_await locator().get<ProfileRespository>().getUser());
    });
}

const CliCommandRegistrar loginCommand(
    { "login", "login PHONE", "Ask the service to send a sign-in code to PHONE.", login });
const CliCommandRegistrar verifyCommand(
    { "verify", "verify PHONE CODE", "Check the code and keep the two sign-in tokens.", verify });
const CliCommandRegistrar logoutCommand({ "logout", "logout", "Forget the stored sign-in tokens.", logout });
const CliCommandRegistrar initCommand(
    { "init", "init", "Print the init data (reference lists, texts).", init });
const CliCommandRegistrar profileCommand(
    { "profile", "profile", "Print the signed-in viewer's profile.", profile });

} // namespace
