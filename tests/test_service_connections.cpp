// Kept-alive connections against the stand-in service: idle ones must not
// hold the workers that other clients need, and many busy clients are all served.
#include "service_http.h"

#include <QtTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {
constexpr int kIdleConnections = 40; // more than the workers of a fixed pool of 32
constexpr int kClients = 50;
constexpr auto kHammerFor = std::chrono::seconds(5);
constexpr time_t kClientTimeoutSeconds = 5;

struct ClientTally {
    int answered = 0;
    int failed = 0;
    std::string firstError;
};
} // namespace

class TestServiceConnections : public QObject {
    Q_OBJECT

private slots:
    void busyAndIdleClientsAreAllServed()
    {
        ServiceProcess service({ QStringLiteral("--quiet") });
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));

        // Connections that asked once and stay open without asking more.
        std::vector<std::unique_ptr<ServiceHttp>> idle;
        for (int i = 0; i < kIdleConnections; ++i) {
            auto http = std::make_unique<ServiceHttp>(service);
            http->client().set_keep_alive(true);
            http->client().set_read_timeout(kClientTimeoutSeconds, 0);
            const auto r = http->get("init?api=true");
            QVERIFY2(
                r && r->status == 200, qPrintable(QStringLiteral("idle connection %1 not answered").arg(i)));
            idle.push_back(std::move(http));
        }

        std::vector<ClientTally> tallies(kClients);
        std::vector<std::thread> clients;
        clients.reserve(kClients);
        std::atomic<bool> go { false };
        const auto until = std::chrono::steady_clock::now() + kHammerFor;
        for (int i = 0; i < kClients; ++i) {
            clients.emplace_back([&service, &go, until, tally = &tallies[size_t(i)]] {
                ServiceHttp http(service);
                http.client().set_keep_alive(true);
                http.client().set_connection_timeout(kClientTimeoutSeconds, 0);
                http.client().set_read_timeout(kClientTimeoutSeconds, 0);
                while (!go)
                    std::this_thread::yield();
                while (std::chrono::steady_clock::now() < until) {
                    const auto r = http.get("home?api=true&scrollIndex=1");
                    if (r && r->status == 200) {
                        ++tally->answered;
                    } else {
                        if (tally->failed++ == 0)
                            tally->firstError
                                = r ? "status " + std::to_string(r->status) : httplib::to_string(r.error());
                    }
                }
            });
        }
        go = true;
        for (auto &client : clients)
            client.join();

        for (int i = 0; i < kClients; ++i) {
            const ClientTally &t = tallies[size_t(i)];
            QVERIFY2(t.failed == 0 && t.answered > 0,
                qPrintable(QStringLiteral("client %1: %2 answered, %3 failed (%4)")
                               .arg(i)
                               .arg(t.answered)
                               .arg(t.failed)
                               .arg(QString::fromStdString(t.firstError))));
        }
    }
};

QTEST_GUILESS_MAIN(TestServiceConnections)
#include "test_service_connections.moc"
