#pragma once
// Where the main window was: kept in the state file when the window closes
// (or the program quits), per layout, and restored at the next start onto
// the screens there are then.
#include <QList>
#include <QRect>
#include <QString>
#include <optional>

class QWindow;

namespace WindowPlace {
struct Place {
    // The window's normal (not maximised) bounds. Without a position (where
    // the platform hides it, Wayland) only the size counts.
    QRect bounds;
    bool hasPosition = true;
    bool maximised = false;
};

// The place saved for `layout` ("desktop", "mobile"), if one was.
std::optional<Place> saved(const QString &layout);
void save(const QString &layout, const Place &place);

// `bounds` brought onto the screens: no bigger than the screen it lands on
// and no smaller than `minimum`; on the screen it overlaps most, moved
// inside that screen; overlapping none (a screen no longer there), centred
// on `fallback`. Screens are their available areas.
QRect fit(const QRect &bounds, const QSize &minimum, const QList<QRect> &screens, const QRect &fallback);

// Puts `window` at `place` fitted to the current screens (maximised again if
// it was) and shows it.
void restore(QWindow &window, const Place &place);

// From now on follows the normal bounds of `window` and saves them for
// `layout` when it closes or the program quits.
void keep(QWindow *window, const QString &layout);
} // namespace WindowPlace
