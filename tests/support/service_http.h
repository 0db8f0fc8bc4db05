#pragma once
#include "core/json/json.h"
#include "service_process.h"

#include <httplib.h>
#include <optional>
#include <string>

// Plain HTTP against a running stand-in service, for the service's own tests.
class ServiceHttp {
public:
    explicit ServiceHttp(const ServiceProcess &service, std::string key = "orlavo2024");

    httplib::Client &client() { return m_client; }
    // Appends "key" the way the app does: "&" when the path has a "?", else "?".
    std::string withKey(const std::string &path) const;

    httplib::Result get(const std::string &path, const std::string &token = {});
    httplib::Result send(
        const std::string &method, const std::string &path, const Json &body, const std::string &token = {});
    // GET that must answer 200 with JSON; returns null JSON otherwise.
    Json getJson(const std::string &path, const std::string &token = {});

    // Signs in with the default code; empty pair on failure.
    struct Tokens {
        std::string access;
        std::string refresh;
    };
    Tokens signIn(const std::string &phone = "09120000000", const std::string &code = "1234");

private:
    httplib::Client m_client;
    std::string m_key;
};

Json parseJson(const std::string &text);
