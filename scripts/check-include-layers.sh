#!/usr/bin/env bash
# Prints every #include in src/ that points up the layers and every circle
# between the folders below, and exits 1 on a circle or on an upward include
# not on the known list. Layers, bottom up:
#   core/  <  features/*/data  <  features/*/repositories  <  features/*/presentation  <  config/
# (config/settings, app_colors, app_styles and the router's headers are
# start-up values every layer reads: they count as the bottom layer; the locator, config/di,
# (di.h) sits just above core/, which reaches nothing through it.)
set -euo pipefail
cd "$(dirname "$0")/../src"

# Edges still to be handed over through a seam (none today).
known=()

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

# The folder a file belongs to in the graph that must have no circle: core/
# with the start-up values (one bottom layer), the locator, each feature's
# data / repositories / presentation, and the wiring.
folder() {
  case "$1" in
    config/settings.*|config/app_colors.*|config/app_styles.*|config/router/*.h) echo "core" ;;
    core/*) echo "core" ;;
    config/di.h) echo "config/di.h" ;;
    features/*/data/*|features/*/repositories/*|features/*/presentation/*) cut -d/ -f1-3 <<<"$1" ;;
    config/*) echo "config(wiring)" ;;
    *) echo "other" ;;
  esac
}

bad=0
edges=()
while IFS=: read -r file _ line; do
  target=$(sed -n 's/^[[:space:]]*#include "\([^"]*\)".*/\1/p' <<<"$line")
  [ -n "$target" ] && [ -e "$target" ] || continue
  a=$(folder "$file"); b=$(folder "$target")
  [ "$a" = "$b" ] || edges+=("$a $b")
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

# tsort names the folders of each circle it has to break.
loops=$(printf '%s\n' "${edges[@]}" | sort -u | { tsort 2>&1 >/dev/null || true; } | sed -n 's/^tsort: \([^:]*\)$/\1/p' | paste -sd' ' -)
if [ -n "$loops" ]; then
  echo "circle among: $loops"
  bad=1
fi
exit "$bad"
