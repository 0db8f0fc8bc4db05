#pragma once
// Every route's path, as the router's table lists it and screens ask for it.
// QML pages may spell a path out; C++ names it here.
#include <QLatin1StringView>

namespace RoutePath {
// Full-window pages.
inline constexpr QLatin1StringView kSplash("/splash");
inline constexpr QLatin1StringView kMobileLogin("/mobile-login");
inline constexpr QLatin1StringView kMobileOtpVerification("/mobile-otp-verification");
inline constexpr QLatin1StringView kMobileSearchResult("/mobile-search-result");
inline constexpr QLatin1StringView kMobileSearchFilter("/mobile-search-filter");
inline constexpr QLatin1StringView kMobileMovieDetails("/mobile-movie-details");
inline constexpr QLatin1StringView kMobileStory("/mobile-story");
inline constexpr QLatin1StringView kMobileWatchList("/mobile-watchlist");
inline constexpr QLatin1StringView kMobileFavorites("/mobile-favorites");
inline constexpr QLatin1StringView kMobileDownloads("/mobile-downloads");
inline constexpr QLatin1StringView kMobileSettings("/mobile-settings");
inline constexpr QLatin1StringView kDesktopSplash("/desktop-splash");
inline constexpr QLatin1StringView kDesktopLogin("/desktop-login");
inline constexpr QLatin1StringView kVideoPlayer("/video-player");
// Pages inside the shell's frame.
inline constexpr QLatin1StringView kMobileMain("/mobile-main");
inline constexpr QLatin1StringView kMobileSearch("/mobile-search");
inline constexpr QLatin1StringView kMobileProfile("/mobile-profile");
inline constexpr QLatin1StringView kDesktopMain("/desktop-main");
inline constexpr QLatin1StringView kDesktopSearch("/desktop-search");
inline constexpr QLatin1StringView kDesktopFavorite("/desktop-favorite");
inline constexpr QLatin1StringView kDesktopWatchList("/desktop-watch-list");
inline constexpr QLatin1StringView kDesktopDownloads("/desktop-downloads");
inline constexpr QLatin1StringView kDesktopProfile("/desktop-profile");
inline constexpr QLatin1StringView kDesktopSettings("/desktop-settings");
inline constexpr QLatin1StringView kDesktopMovieDetails("/desktop-movie-details");
inline constexpr QLatin1StringView kDesktopTypingSearch("/desktop-typing-search");
inline constexpr QLatin1StringView kDesktopSearchResult("/desktop-search-result");
inline constexpr QLatin1StringView kDesktopSearchFilter("/desktop-search-filter");
} // namespace RoutePath
