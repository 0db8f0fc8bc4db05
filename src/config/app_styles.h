#pragma once
// Named text styles: white text in one of three faces, differing only in size.
#include "config/app_colors.h"

#include <QFont>
#include <QRgb>
#include <QString>
#include <array>
#include <future>
#include <string_view>

enum class FontFace { Regular, Medium, Bold };

struct TextStyle {
    FontFace face = FontFace::Regular;
    int size = 20; // logical pixels
    QRgb color = AppColors::white;

    // Same face and colour at another size.
    constexpr TextStyle withSize(int pixels) const { return { face, pixels, color }; }
    constexpr TextStyle withColor(QRgb rgb) const { return { face, size, rgb }; }
    friend constexpr bool operator==(const TextStyle &, const TextStyle &) = default;
};

namespace AppStyles {

// The 20-pixel style of each face is the base; the rest are copies of it.
inline constexpr TextStyle regular20Style { FontFace::Regular, 20, AppColors::white };
inline constexpr TextStyle regular10Style = regular20Style.withSize(10);
inline constexpr TextStyle regular12Style = regular20Style.withSize(12);
inline constexpr TextStyle regular14Style = regular20Style.withSize(14);
inline constexpr TextStyle regular16Style = regular20Style.withSize(16);
inline constexpr TextStyle regular18Style = regular20Style.withSize(18);

inline constexpr TextStyle medium20Style { FontFace::Medium, 20, AppColors::white };
inline constexpr TextStyle medium10Style = medium20Style.withSize(10);
inline constexpr TextStyle medium12Style = medium20Style.withSize(12);
inline constexpr TextStyle medium14Style = medium20Style.withSize(14);
inline constexpr TextStyle medium16Style = medium20Style.withSize(16);
inline constexpr TextStyle medium18Style = medium20Style.withSize(18);
inline constexpr TextStyle medium60Style = medium20Style.withSize(70); // the name stayed, the size grew

inline constexpr TextStyle bold20Style { FontFace::Bold, 20, AppColors::white };
inline constexpr TextStyle bold12Style = bold20Style.withSize(12);
inline constexpr TextStyle bold14Style = bold20Style.withSize(14);
inline constexpr TextStyle bold16Style = bold20Style.withSize(16);
inline constexpr TextStyle bold18Style = bold20Style.withSize(18);

struct NamedStyle {
    std::string_view name;
    TextStyle style;
};

inline constexpr std::array<NamedStyle, 18> all = { {
    { "regular10Style", regular10Style },
    { "regular12Style", regular12Style },
    { "regular14Style", regular14Style },
    { "regular16Style", regular16Style },
    { "regular18Style", regular18Style },
    { "regular20Style", regular20Style },
    { "medium10Style", medium10Style },
    { "medium12Style", medium12Style },
    { "medium14Style", medium14Style },
    { "medium16Style", medium16Style },
    { "medium18Style", medium18Style },
    { "medium20Style", medium20Style },
    { "medium60Style", medium60Style },
    { "bold12Style", bold12Style },
    { "bold14Style", bold14Style },
    { "bold16Style", bold16Style },
    { "bold18Style", bold18Style },
    { "bold20Style", bold20Style },
} };

// "regular", "medium" or "bold".
QString faceName(FontFace face);
// The shipped file of a face, e.g. "Vazirmatn-Medium.ttf".
QString fontFileName(FontFace face);
QFont::Weight fontWeight(FontFace face);

// Registers the three shipped faces found in `fontsDir` (a folder or a
// ":/..." resource path) with the application font database. Returns false,
// with the missing or unreadable files in `error`, when any face is missing.
bool loadFontFaces(const QString &fontsDir, QString *error = nullptr);
// loadFontFaces, then the shipped family at 14 px becomes the application's
// default font, as the program starts.
bool useShippedFonts(const QString &fontsDir = QStringLiteral(":/assets/fonts"), QString *error = nullptr);
// useShippedFonts in two halves, for start-up: parsing the font files takes
// longer than anything else before the views load, so it runs on a worker
// thread (the font database is thread-safe) while the rest of start-up goes
// on. Nothing else may load fonts until finishUsingShippedFonts has returned.
std::future<bool> startLoadingShippedFonts(const QString &fontsDir = QStringLiteral(":/assets/fonts"));
bool finishUsingShippedFonts(std::future<bool> &loading);
// The family the faces were registered under ("Vazirmatn"); empty before a
// successful loadFontFaces.
QString loadedFamily();

// A font for the style: the shipped family (when loaded), weight of the face,
// pixel size of the style.
QFont font(const TextStyle &style);

} // namespace AppStyles
