#pragma once
#include "catalogue.h"
#include "options.h"
#include "store.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

using Json = nlohmann::ordered_json;

// Everything a handler needs, built once in main.
struct ServiceContext {
    ServiceOptions options;
    std::unique_ptr<Store> store;
    std::filesystem::path mediaDir;

    // Fault decisions draw from here so that a run with a given seed is repeatable.
    std::mutex faultMutex;
    SeededRandom faultRandom { 0x5EED };
    bool draw(double rate);

    // The waits of the fault options (latency, throttle) end as soon as the
    // service is asked to stop, so that stopping never waits for them.
    // False when the wait ended for the stop.
    bool waitUntil(std::chrono::steady_clock::time_point until);
    void beginStop();

private:
    std::mutex m_stopMutex;
    std::condition_variable m_stopWake;
    bool m_stopping = false;
};

// Persian texts of the error replies.
namespace messages {
inline constexpr const char *kBadKey = "کلید دسترسی برنامه نامعتبر است.";
inline constexpr const char *kBadPhone = "شماره موبایل وارد شده معتبر نیست.";
inline constexpr const char *kBadCode = "کد تایید وارد شده صحیح نیست.";
inline constexpr const char *kCodeSent = "کد تایید برای شما ارسال شد.";
inline constexpr const char *kSignIn = "لطفا به حساب کاربری خود وارد شوید.";
inline constexpr const char *kExpired = "نشست شما منقضی شده است.";
inline constexpr const char *kBadRefresh = "نشست شما معتبر نیست، لطفا دوباره وارد شوید.";
inline constexpr const char *kNotFound = "موردی یافت نشد.";
inline constexpr const char *kBadRequest = "درخواست نامعتبر است.";
inline constexpr const char *kServerError = "خطایی در سرور رخ داد، لطفا دوباره تلاش کنید.";
inline constexpr const char *kDone = "انجام شد.";
} // namespace messages

// Reply helpers shared by the handler files.
void sendJson(httplib::Response &res, const Json &body, int status = 200);
void sendMessage(httplib::Response &res, int status, const char *message);

// Reads a JSON object body; sends 400 and returns nullopt when it is not one.
std::optional<Json> readBody(const httplib::Request &req, httplib::Response &res);

// A member of a JSON object, or null when absent (the const operator[] must not see a missing key).
const Json &field(const Json &object, const char *name);

// An integer query parameter; `fallback` when missing or not a whole number.
int64_t queryInt(const httplib::Request &req, const char *name, int64_t fallback);

// "http://host:port/" as the client reached us, for absolute addresses in replies.
std::string publicBase(const ServiceContext &ctx, const httplib::Request &req);

enum class AuthMode { Optional, Required };

// Resolves the bearer token. Returns false after sending 401 (unknown, revoked, missing when required)
// or 403 (expired). userId stays 0 for an anonymous viewer.
bool authenticate(
    ServiceContext &ctx, const httplib::Request &req, httplib::Response &res, AuthMode mode, int64_t &userId);

// The area registrations.
void registerAuthRoutes(httplib::Server &server, ServiceContext &ctx);
void registerCatalogueRoutes(httplib::Server &server, ServiceContext &ctx);
void registerLibraryRoutes(httplib::Server &server, ServiceContext &ctx);
void registerSearchRoutes(httplib::Server &server, ServiceContext &ctx);
void registerMediaRoutes(httplib::Server &server, ServiceContext &ctx);

// True for the paths of pictures and files, which are fetched without the client key.
bool isMediaPath(const std::string &path);
