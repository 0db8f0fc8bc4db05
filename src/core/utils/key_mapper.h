#pragma once
// Keyboard shortcuts under any keyboard layout. Most of our viewers type with
// a Persian layout active; a letter key then carries a Persian character
// (F gives "ب", M "پ", [ "ج") and a shortcut matched on the character alone
// never fires. A key whose character is not Latin is matched by where it
// sits on the keyboard instead: on Linux (X11, Wayland, libinput) the
// event's native scan code is the evdev key code + 8.
#include <QString>
#include <QtGlobal>

class QKeyEvent;

namespace KeyMapper {
// The key a shortcut compares: `key` itself when it is a Latin character or
// a non-character key (arrows, F1, Space), else the Latin key on the same
// physical key (with Shift: its shifted sign, so Shift+/ is "?"), and the
// Persian question mark as Qt::Key_Question. Keys of no known place come
// back as they are.
int latinKey(int key, quint32 nativeScanCode, Qt::KeyboardModifiers modifiers);
int latinKey(const QKeyEvent &event);
} // namespace KeyMapper
