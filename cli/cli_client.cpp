#include "cli_client.h"

#include "config/di.h"
#include "config/service_client.h"
#include "core/network/errors.h"
#include "core/network/http_client.h"
#include "core/widgets/snack_bar_notifier.h"

#include <QObject>

#include <cstdio>

namespace cliclient {

namespace {

struct Outcome
{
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
        outcome.exit = ExitFailure;
        outcome.error = e.what();
    } catch (const std::exception &e) {
        outcome.exit = ExitFailure;
        outcome.error = e.what();
    }
    co_return outcome;
}

} // namespace

int run(std::function<QCoro::Task<Json>()> call)
{
    registerServiceClient();
    bool refused = false;
    QObject context;
    QObject::connect(&locator().get<HttpClient>(), &HttpClient::unauthorized, &context, [&refused] { refused = true; });
    QObject::connect(&SnackBarNotifier::instance(), &SnackBarNotifier::requested, &context,
                     [](const QString &text, const QColor &) {
                         std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
                     });

    const Outcome outcome = QCoro::waitFor(guarded(std::move(call)));
    if (outcome.exit != ExitOk) {
        std::fprintf(stderr, "error: %s\n", outcome.error.c_str());
    } else {
        const std::string line = outcome.value.dump() + '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }
    if (refused)
        std::fprintf(stderr, "unauthorized: the service refused the sign-in (401); sign in with 'login' and 'verify'\n");
    return outcome.exit;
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
