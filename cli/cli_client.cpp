#include "cli_client.h"

#include "config/di.h"
#include "config/service_client.h"
#include "core/local_storage/app_data.h"
#include "core/network/errors.h"
#include "core/network/http_client.h"
#include "core/widgets/snack_bar_notifier.h"

#include <QObject>
#include <cstdio>
#include <optional>
#include <utility>

namespace cliclient {

namespace {

    struct Outcome {
        Json value;
        int exit = ExitOk;
        std::string error;
    };

    // QCoro::waitFor never returns when the task throws: every error becomes a value here.
    QCoro::Task<Outcome> guarded(std::function<QCoro::Task<Json>()> call)
    {
        Outcome outcome;
        try {
            outcome.value = co_await call();
        } catch (const TimeoutError &e) {
            outcome.exit = ExitTempFail;
            outcome.error = std::string("time-out: ") + e.what();
        } catch (const FormatError &e) {
            outcome.exit = ExitData;
            outcome.error = std::string("malformed reply: ") + e.what();
        } catch (const Json::exception &e) {
            outcome.exit = ExitData;
            outcome.error = std::string("malformed reply: ") + e.what();
        } catch (const HttpClientError &e) {
            // Repositories map this one; reaching here would be a fault of ours.
            outcome.exit = ExitSoftware;
            outcome.error = e.what();
        } catch (const std::exception &e) {
            outcome.exit = ExitSoftware;
            outcome.error = e.what();
        }
        co_return outcome;
    }

} // namespace

int run(std::function<QCoro::Task<Json>()> call, Refusal refusal)
{
    registerServiceClient();
    bool unauthorized = false;
    // The last failed call: the command's own request ends after any renewal it caused.
    std::optional<std::pair<int, QString>> failure;
    QObject context;
    HttpClient &client = locator().get<HttpClient>();
    QObject::connect(&client, &HttpClient::unauthorized, &context, [&unauthorized] { unauthorized = true; });
    QObject::connect(&client, &HttpClient::callFailed, &context,
        [&failure](int status, const QString &what) { failure.emplace(status, what); });
    QObject::connect(&SnackBarNotifier::instance(), &SnackBarNotifier::requested, &context,
        [](const QString &text, const QColor &) {
            std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
        });

    Outcome outcome = QCoro::waitFor(guarded(std::move(call)));
    if (outcome.exit == ExitOk && failure) {
        const auto &[status, what] = *failure;
        const bool signInRefused
            = unauthorized || (refusal == Refusal::SignIn && status >= 400 && status < 500);
        outcome.exit = signInRefused ? ExitNoPermission : ExitUnavailable;
        if (unauthorized)
            outcome.error = "the service refused the sign-in (HTTP 401); sign in with 'login' and 'verify'";
        else if (signInRefused)
            outcome.error = "the service refused the sign-in (HTTP " + std::to_string(status) + ")";
        else if (status == 0)
            outcome.error = "no connection: " + what.toStdString();
        else
            outcome.error = what.toStdString();
    }
    // The request worked, but a new sign-in could not be stored: the next
    // command would find the old one, already used up.
    if (outcome.exit == ExitOk && AppData::saveFailures() > 0) {
        outcome.exit = ExitCantCreate;
        outcome.error = "cannot save the sign-in in " + AppData::tokenFilePath().toStdString();
    }
    if (outcome.exit != ExitOk) {
        std::fprintf(stderr, "error: %s\n", outcome.error.c_str());
        return outcome.exit;
    }
    const std::string line = outcome.value.dump() + '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    return ExitOk;
}

bool toInteger(const QString &text, qint64 &out)
{
    bool ok = false;
    out = text.toLongLong(&ok);
    if (!ok)
        std::fprintf(stderr, "error: not an integer: '%s'\n", text.toUtf8().constData());
    return ok;
}

int usage(const char *synopsis)
{
    std::fprintf(stderr, "error: usage: orlavo-cli %s\n", synopsis);
    return ExitUsage;
}

bool expectCount(const QStringList &args, qsizetype count, const char *synopsis)
{
    if (args.size() == count)
        return true;
    usage(synopsis);
    return false;
}

} // namespace cliclient
