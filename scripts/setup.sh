#!/usr/bin/env bash
# Installs every Debian package the project needs (only the missing ones, one
# apt-get update at most) and builds into build/ (not with --packages-only).
# Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

mapfile -t wanted < <(grep -v '^\s*#' scripts/packages.txt | sed '/^\s*$/d')
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ "${1:-}" = "--packages-only" ] && exit 0

# Lets ccache reuse objects between clones in different folders.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
# With debug info the working directory is hashed unless told otherwise.
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# Two configurations (normal and sanitizer) of the whole tree fill ccache's
# default 5 GB, so each build evicted the other's objects.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
BUILD_DIR="${ORLAVO_BUILD_DIR:-build}"
BUILD_TYPE="${ORLAVO_BUILD_TYPE:-RelWithDebInfo}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" ${ORLAVO_CMAKE_ARGS:-} >/dev/null
# A source file added since the last build is not always scanned by moc
# until its autogen stamp goes; dropping it costs one quick moc check.
rm -f "$BUILD_DIR"/*/*_autogen/timestamp "$BUILD_DIR"/*_autogen/timestamp
cmake --build "$BUILD_DIR" --parallel "${ORLAVO_JOBS:-$(nproc)}"
