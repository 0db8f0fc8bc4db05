#pragma once
// The palette. The interface is dark: near-black backgrounds, white text.
#include <QColor>
#include <QRgb>
#include <array>
#include <string_view>

namespace AppColors {

inline constexpr QRgb black06 = 0xFF060606; // page background
inline constexpr QRgb black10 = 0xFF101010;
inline constexpr QRgb black11 = 0xFF111111;
inline constexpr QRgb black13 = 0xFF131313;
inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb red40 = 0xFFFE3440; // error snack bars
inline constexpr QRgb green42 = 0xFF12BE42; // success snack bars
inline constexpr QRgb grey6F = 0xFF6F6F6F; // field borders, divider lines
inline constexpr QRgb grey31 = 0xFF313131;
inline constexpr QRgb grey3A = 0xFF3A3A3A;
inline constexpr QRgb grey3E = 0xFF3A3B3E;
inline constexpr QRgb greyAF = 0xFFAFAFAF;
inline constexpr QRgb greyAA = 0xFFAAAAAA;
inline constexpr QRgb greyText5F = 0xFF5F5F5F; // hint text
inline constexpr QRgb greyTextB5 = 0xFFB5B5B5;
inline constexpr QRgb greyStroke38 = 0xFF383838;
inline constexpr QRgb greyBG23 = 0xFF232323;
inline constexpr QRgb greyCard1D = 0xFF1A1B1D;
inline constexpr QRgb greyCard26 = 0xFF1F2326;
inline constexpr QRgb greyCard28 = 0xFF282828;
inline constexpr QRgb blueC8 = 0xFF0466C8; // primary: buttons, loading indicator, links
inline constexpr QRgb blueFF = 0xFF158AFF;
inline constexpr QRgb blueE9 = 0xFF008CE9;
inline constexpr QRgb blue93 = 0xFF014A93;
inline constexpr QRgb yellow34 = 0xFFFEBF34;
inline constexpr QRgb orange1C = 0xFFFA6C1C;

struct NamedColor {
    std::string_view name;
    QRgb value;
};

// Every colour by its name, for handing the palette to the views.
inline constexpr std::array<NamedColor, 26> all = { {
    { "black06", black06 },
    { "black10", black10 },
    { "black11", black11 },
    { "black13", black13 },
    { "white", white },
    { "red40", red40 },
    { "green42", green42 },
    { "grey6F", grey6F },
    { "grey31", grey31 },
    { "grey3A", grey3A },
    { "grey3E", grey3E },
    { "greyAF", greyAF },
    { "greyAA", greyAA },
    { "greyText5F", greyText5F },
    { "greyTextB5", greyTextB5 },
    { "greyStroke38", greyStroke38 },
    { "greyBG23", greyBG23 },
    { "greyCard1D", greyCard1D },
    { "greyCard26", greyCard26 },
    { "greyCard28", greyCard28 },
    { "blueC8", blueC8 },
    { "blueFF", blueFF },
    { "blueE9", blueE9 },
    { "blue93", blue93 },
    { "yellow34", yellow34 },
    { "orange1C", orange1C },
} };

inline QColor color(QRgb rgb)
{
    return QColor::fromRgba(rgb);
}

} // namespace AppColors
