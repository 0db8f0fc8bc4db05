#pragma once
// Where the app keeps its own files (sign-in tokens, player memory): a folder
// of their own, never the one downloads land in, so that no download can be
// taken for one of them or replace one.
#include <QString>

namespace AppPaths {
// $XDG_STATE_HOME/orlavo (~/.local/state/orlavo by default).
QString stateDirectory();

// The app's own file `name` in stateDirectory(). An earlier version kept these
// files in the downloads' folder: such a file is moved here on first use in
// the run, unless one is here already (then the old one may be a download
// under that name, and stays).
QString ownFile(const QString &name);

// Whether `path` is one of the app's own files, wherever they live now.
bool isOwnFile(const QString &path);
} // namespace AppPaths
