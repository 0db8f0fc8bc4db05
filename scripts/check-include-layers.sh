#!/usr/bin/env bash
# Prints every #include in src/ that points up the layers and exits 1 if one
# is not on the known list. Layers, bottom up:
#   core/  <  features/*/data  <  features/*/repositories  <  features/*/presentation  <  config/
# (config/settings, app_colors, app_styles and the router's headers are
# start-up values every layer reads: they count as the bottom layer; the locator, config/di,
# (di.h) sits just above core/, which reaches nothing through it.)
set -euo pipefail
cd "$(dirname "$0")/../src"

known=(
  # Still to hand over through the state's backend and a notifier seam.
  "features/main/presentation/video_player/video_player_state.cpp -> config/app_providers.h"
  "features/main/repositories/profile_respository.cpp -> features/main/presentation/provider/profile_provider.h"
)

rank() {
  case "$1" in
    config/settings.*|config/app_colors.*|config/app_styles.*|config/router/*.h) echo 0 ;;
    core/*) echo 0 ;;
    config/di.h) echo 5 ;;
    features/*/data/*) echo 10 ;;
    features/*/repositories/*) echo 20 ;;
    features/*/presentation/*) echo 30 ;;
    config/*) echo 40 ;;
    *) echo 0 ;;
  esac
}

bad=0
while IFS=: read -r file _ line; do
  target=$(sed -n 's/^[[:space:]]*#include "\([^"]*\)".*/\1/p' <<<"$line")
  [ -n "$target" ] && [ -e "$target" ] || continue
  from=$(rank "$file"); to=$(rank "$target")
  [ "$to" -gt "$from" ] || continue
  edge="$file -> $target"
  if printf '%s\n' "${known[@]}" | grep -qxF "$edge"; then
    echo "known: $edge"
  else
    echo "upward: $edge"
    bad=1
  fi
done < <(grep -rn --include='*.h' --include='*.cpp' '^[[:space:]]*#include "' core features config)
exit "$bad"
