#include "core/utils/key_mapper.h"

#include <QKeyEvent>
#include <array>

namespace {
constexpr quint32 kEvdevOffset = 8;

struct Place {
    quint32 evdev;
    int key;
    int shifted; // the same key with Shift, where a shortcut uses it
};

// The physical keys of the main block that carry letters or the signs our
// shortcuts use, by evdev code (linux/input-event-codes.h).
constexpr std::array kPlaces {
    Place { 16, Qt::Key_Q, Qt::Key_Q },
    Place { 17, Qt::Key_W, Qt::Key_W },
    Place { 18, Qt::Key_E, Qt::Key_E },
    Place { 19, Qt::Key_R, Qt::Key_R },
    Place { 20, Qt::Key_T, Qt::Key_T },
    Place { 21, Qt::Key_Y, Qt::Key_Y },
    Place { 22, Qt::Key_U, Qt::Key_U },
    Place { 23, Qt::Key_I, Qt::Key_I },
    Place { 24, Qt::Key_O, Qt::Key_O },
    Place { 25, Qt::Key_P, Qt::Key_P },
    Place { 26, Qt::Key_BracketLeft, Qt::Key_BraceLeft },
    Place { 27, Qt::Key_BracketRight, Qt::Key_BraceRight },
    Place { 30, Qt::Key_A, Qt::Key_A },
    Place { 31, Qt::Key_S, Qt::Key_S },
    Place { 32, Qt::Key_D, Qt::Key_D },
    Place { 33, Qt::Key_F, Qt::Key_F },
    Place { 34, Qt::Key_G, Qt::Key_G },
    Place { 35, Qt::Key_H, Qt::Key_H },
    Place { 36, Qt::Key_J, Qt::Key_J },
    Place { 37, Qt::Key_K, Qt::Key_K },
    Place { 38, Qt::Key_L, Qt::Key_L },
    Place { 44, Qt::Key_Z, Qt::Key_Z },
    Place { 45, Qt::Key_X, Qt::Key_X },
    Place { 46, Qt::Key_C, Qt::Key_C },
    Place { 47, Qt::Key_V, Qt::Key_V },
    Place { 48, Qt::Key_B, Qt::Key_B },
    Place { 49, Qt::Key_N, Qt::Key_N },
    Place { 50, Qt::Key_M, Qt::Key_M },
    Place { 53, Qt::Key_Slash, Qt::Key_Question },
};

// Latin-1 and below: what a Latin layout types, and Qt's codes for keys
// that are no character (which start at 0x01000000).
bool isLatinOrSpecial(int key)
{
    return key <= 0xff || key >= Qt::Key_Escape;
}
} // namespace

int KeyMapper::latinKey(int key, quint32 nativeScanCode, Qt::KeyboardModifiers modifiers)
{
    if (isLatinOrSpecial(key))
        return key;
    if (key == 0x061f) // "؟", the Persian question mark
        return Qt::Key_Question;
    for (const Place &place : kPlaces) {
        if (place.evdev + kEvdevOffset == nativeScanCode)
            return modifiers & Qt::ShiftModifier ? place.shifted : place.key;
    }
    return key;
}

int KeyMapper::latinKey(const QKeyEvent &event)
{
    return latinKey(event.key(), event.nativeScanCode(), event.modifiers());
}
