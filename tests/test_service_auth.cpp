/*
 * Starts a service process and drives it over HTTP to pin down the client key, sign-in by phone
 * number and code, and how access and refresh tokens expire and rotate. One process, started
 * before the tests with a short token life and no refresh grace, is shared by them and stopped at
 * the end; the grace test runs a second one with settings of its own. Table-driven tests take
 * their rows from the function of the same name ending in _data. Because the shared process keeps
 * its state between tests, those that depend on a viewer's tokens sign in with a number of their
 * own.
 */
#include "service_http.h"

#include <QtTest>
#include <set>
#include <thread>

// Sign-in, the client key and the life of the two tokens.
class TestServiceAuth : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The two-second life lets expiryAndRefresh see a real expiry after a short sleep. Zero
        // grace makes a spent refresh token fail at once, which its rotation check relies on.
        m_service = std::make_unique<ServiceProcess>(QStringList { QStringLiteral("--token-ttl"),
            QStringLiteral("2"), QStringLiteral("--refresh-grace"), QStringLiteral("0") });
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
    }

    void clientKey_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("status");
        QTest::newRow("no key") << "/init?api=true" << 400;
        QTest::newRow("wrong key") << "/init?api=true&key=nope" << 400;
        QTest::newRow("empty key") << "/init?api=true&key=" << 400;
        QTest::newRow("right key") << "/init?api=true&key=orlavo2024" << 200;
        QTest::newRow("key twice, as a retried request sends it")
            << "/init?api=true&key=orlavo2024&key=orlavo2024" << 200;
        // The first copy is right, so reading just the first value would let this through.
        // Repeated keys pass only when the copies agree.
        QTest::newRow("second copy wrong") << "/init?api=true&key=orlavo2024&key=other" << 400;
        QTest::newRow("sign-in address ending in ?") << "/auth/refresh-token?" << 400;
    }
    void clientKey()
    {
        QFETCH(QString, query);
        QFETCH(int, status);
        // A plain client sends the query exactly as the row has it, with the key missing, empty or
        // doubled.
        httplib::Client client("127.0.0.1", m_service->port());
        const auto r = client.Get(query.toStdString().c_str());
        // The result is false when no reply came at all, so this has to precede any use of
        // r->status.
        QVERIFY(r);
        QCOMPARE(r->status, status);
        if (status == 400) {
            const Json body = parseJson(r->body);
            QVERIFY(body.is_object());
            // A missing message falls back to the empty string and fails the same check as an
            // empty one.
            QVERIFY(!body.value("message", std::string()).empty());
        }
    }

    void phoneNumbers_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<int>("status");
        QTest::newRow("11 digits") << "09121234567" << 200;
        QTest::newRow("10 digits") << "9121234567" << 200;
        // Each Persian digit takes two bytes in UTF-8, so these 11 digits arrive as 22 bytes.
        // Counting bytes instead of digits would refuse the number.
        QTest::newRow("11 Persian digits") << QStringLiteral("۰۹۱۲۱۲۳۴۵۶۷") << 200;
        QTest::newRow("9 digits") << "912123456" << 400;
        QTest::newRow("12 digits") << "091212345678" << 400;
        QTest::newRow("empty") << "" << 400;
    }
    void phoneNumbers()
    {
        QFETCH(QString, phone);
        QFETCH(int, status);
        ServiceHttp http(*m_service);
        const auto r = http.send("POST", "auth/phone?", Json { { "phone", phone.toStdString() } });
        QVERIFY(r);
        QCOMPARE(r->status, status);
        // Accepted and refused numbers alike must answer with a message, so this does not depend
        // on the status.
        QVERIFY(parseJson(r->body).contains("message"));
    }

    void codeValidation_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("configured code") << "09120000001"
                                         << "1234" << true;
        QTest::newRow("wrong code") << "09120000001"
                                    << "4321" << false;
        QTest::newRow("empty code") << "09120000001"
                                    << "" << false;
        // The code is the accepted one here, so the refusal has to come from the four-digit
        // number.
        QTest::newRow("bad number") << "0912"
                                    << "1234" << false;
    }
    void codeValidation()
    {
        QFETCH(QString, phone);
        QFETCH(QString, code);
        QFETCH(bool, accepted);
        ServiceHttp http(*m_service);
        const auto r = http.send("POST", "auth/validate-otp?",
            Json { { "phone", phone.toStdString() }, { "otp", code.toStdString() } });
        QVERIFY(r);
        const Json body = parseJson(r->body);
        if (accepted) {
            QCOMPARE(r->status, 200);
            QVERIFY(body["at"].is_string() && body["rt"].is_string());
            // The two tokens must differ, or one could be used in place of the other.
            QVERIFY(body["at"] != body["rt"]);
        } else {
            QCOMPARE(r->status, 400);
            QVERIFY(body["message"].is_string());
            QVERIFY(!body.contains("at"));
        }
    }

    // A missing token and an unknown one both give 401. An expired one gives 403 in
    // expiryAndRefresh, and that difference tells a client when refreshing is worthwhile.
    void profileNeedsAToken()
    {
        ServiceHttp http(*m_service);
        const auto anonymous = http.get("api/user?api=true");
        QVERIFY(anonymous);
        QCOMPARE(anonymous->status, 401);
        const auto unknown = http.get("api/user?api=true", "0123456789abcdef");
        QVERIFY(unknown);
        QCOMPARE(unknown->status, 401);

        const auto tokens = http.signIn("09125550000");
        const Json profile = http.getJson("api/user?api=true", tokens.access);
        QCOMPARE(profile["user"]["phone"].get<std::string>(), std::string("09125550000"));
        QVERIFY(profile["user"]["username"].is_string());
        QVERIFY(profile["user"]["image"].is_string());
    }

    // Follows one token pair through its life: 200 while fresh, 403 once expired, then 401 after
    // the refresh has replaced it.
    void expiryAndRefresh()
    {
        ServiceHttp http(*m_service);
        const auto first = http.signIn("09127770000");
        QVERIFY(!first.access.empty());
        QCOMPARE(http.get("api/user?api=true", first.access)->status, 200);

        // 2100 ms is just past the two-second life set in initTestCase; raising --token-ttl means
        // raising this too.
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
        QCOMPARE(http.get("api/user?api=true", first.access)->status, 403);

        // The app sends its expired access token along with the refresh request.
        const auto refreshed = http.send(
            "POST", "auth/refresh-token", Json { { "refreshToken", first.refresh } }, first.access);
        QVERIFY(refreshed);
        QCOMPARE(refreshed->status, 200);
        const Json pair = parseJson(refreshed->body);
        const std::string access = pair["at"].get<std::string>();
        const std::string refresh = pair["rt"].get<std::string>();
        QVERIFY(access != first.access && refresh != first.refresh);
        QCOMPARE(http.get("api/user?api=true", access)->status, 200);

        // Rotation: the used refresh token and the old access token are both dead now.
        QCOMPARE(
            http.send("POST", "auth/refresh-token", Json { { "refreshToken", first.refresh } })->status, 401);
        // This token answered 403 before the refresh. The change to 401 shows it has been
        // forgotten, not merely left expired.
        QCOMPARE(http.get("api/user?api=true", first.access)->status, 401);
        // And the new refresh token still works once.
        QCOMPARE(http.send("POST", "auth/refresh-token", Json { { "refreshToken", refresh } })->status, 200);
    }

    // Needs its own process, since with the shared one's zero grace the second refresh would get
    // 401.
    void racingRefreshesWithinTheGrace()
    {
        // Several requests fail with 403 together and each refreshes with the same token.
        ServiceProcess service({ QStringLiteral("--refresh-grace"), QStringLiteral("30") });
        QVERIFY2(service.isRunning(), qPrintable(service.errorString()));
        ServiceHttp http(service);
        const auto tokens = http.signIn("09126660000");
        std::vector<std::string> accesses;
        for (int i = 0; i < 3; ++i) {
            const auto r
                = http.send("POST", "auth/refresh-token", Json { { "refreshToken", tokens.refresh } });
            QVERIFY(r);
            QCOMPARE(r->status, 200);
            accesses.push_back(parseJson(r->body)["at"].get<std::string>());
        }
        // The set drops duplicates, so a size of 3 proves that each refresh issued a different
        // access token.
        QCOMPARE(std::set<std::string>(accesses.begin(), accesses.end()).size(), size_t(3));
        for (const auto &access : accesses)
            QCOMPARE(http.get("api/user?api=true", access)->status, 200);
        // The rotated access token is still dead.
        QCOMPARE(http.get("api/user?api=true", tokens.access)->status, 401);
    }

    void refreshRefusals_data()
    {
        // Bodies are raw bytes because the last row is not JSON and could not be held in a Json
        // value.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown token") << QByteArray(R"({"refreshToken":"abc"})") << 401;
        // An empty token is still a token that matches nothing, hence 401; 400 is kept for a body
        // without the field or one that cannot be parsed.
        QTest::newRow("empty token") << QByteArray(R"({"refreshToken":""})") << 401;
        QTest::newRow("no token") << QByteArray(R"({})") << 400;
        QTest::newRow("not JSON") << QByteArray("refreshToken=abc") << 400;
    }
    void refreshRefusals()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        ServiceHttp http(*m_service);
        const auto r = http.client().Post(
            http.withKey("auth/refresh-token").c_str(), body.toStdString(), "application/json");
        QVERIFY(r);
        QCOMPARE(r->status, status);
        QVERIFY(parseJson(r->body)["message"].is_string());
    }

    // Compares the whole profile replies, so any field that changed from one sign-in to the next
    // would fail the test.
    void sameNumberIsSameViewer()
    {
        ServiceHttp http(*m_service);
        const auto a = http.signIn("09121112222");
        const auto b = http.signIn("09121112222");
        QCOMPARE(http.getJson("api/user?api=true", a.access), http.getJson("api/user?api=true", b.access));
    }

    void cleanupTestCase() { QCOMPARE(m_service->stop(), 0); }

private:
    // Null until initTestCase creates it.
    std::unique_ptr<ServiceProcess> m_service;
};

QTEST_GUILESS_MAIN(TestServiceAuth)
#include "test_service_auth.moc"
