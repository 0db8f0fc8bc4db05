#pragma once
// libmpv and its decoders take about a hundred shared libraries: loading them
// with the program would put them all before the first frame. The mpv_*
// functions the code calls are defined in mpv_loader.cpp instead; the first
// call loads the library and every call goes on to the real function.
#include <QString>

namespace MpvLoader {
// The library file asked for; ORLAVO_LIBMPV overrides it (tests point it at a
// missing file to check the player's failure path).
QString libraryName();

// Loads libmpv now if not yet tried. True when every function resolved.
bool ensureLoaded();

// Why the library could not be used, or empty once it is loaded.
QString errorString();
} // namespace MpvLoader
