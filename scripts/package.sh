#!/usr/bin/env bash
# Builds the Debian package (build-package/orlavo_<version>_<arch>.deb).
# With --check it then makes a clean Debian 12 root with debootstrap, installs
# the package there with apt-get and starts the installed programs: version,
# help, and an offscreen screenshot (written to build-package/installed-app.png).
# --check needs root and a reachable Debian mirror.
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
[ "${1:-}" = "--check" ] && check=1

scripts/setup.sh --packages-only
BUILD_DIR="${ORLAVO_PACKAGE_BUILD_DIR:-build-package}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORLAVO_BUILD_TESTS=OFF -DORLAVO_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" --parallel "${ORLAVO_JOBS:-$(nproc)}"
(cd "$BUILD_DIR" && rm -f orlavo_*.deb && cpack -G DEB >/dev/null)
deb="$(ls "$BUILD_DIR"/orlavo_*.deb)"
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends
[ "$check" = 1 ] || exit 0

[ "$(id -u)" -eq 0 ] || { echo "package: --check needs root (debootstrap, chroot)" >&2; exit 77; }
command -v debootstrap >/dev/null || apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
ROOT="${ORLAVO_CLEAN_ROOT:-/var/tmp/orlavo-clean-root}"
MIRROR="${ORLAVO_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
cleanup() {
  for m in dev/pts dev proc; do umount "$ROOT/$m" 2>/dev/null || true; done
}
trap cleanup EXIT
if [ ! -x "$ROOT/usr/bin/apt-get" ]; then
  echo "package: making a clean Debian 12 root in $ROOT"
  rm -rf "$ROOT"
  debootstrap --variant=minbase bookworm "$ROOT" "$MIRROR" >/dev/null
fi
# A root used before is put back to the bare system by removing the package.
chroot "$ROOT" sh -c 'dpkg -s orlavo >/dev/null 2>&1 && apt-get purge -y -qq orlavo >/dev/null; apt-get autoremove -y -qq >/dev/null' || true
mount -t proc proc "$ROOT/proc"
mount --bind /dev "$ROOT/dev"
mount --bind /dev/pts "$ROOT/dev/pts"
cp "$deb" "$ROOT/tmp/"
name="$(basename "$deb")"
chroot "$ROOT" sh -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends ./tmp/$name >/dev/null"
echo "package: installed in the clean root"
run() { echo "\$ $*"; chroot "$ROOT" env -i HOME=/root PATH=/usr/bin:/bin "$@"; }
run orlavo --version
run orlavo-cli --help 2>&1 | head -n 5
run env QT_QPA_PLATFORM=offscreen orlavo --screenshot /tmp/installed-app.png --window-size 1200x800
cp "$ROOT/tmp/installed-app.png" "$BUILD_DIR/installed-app.png"
echo "package: screenshot of the installed app: $BUILD_DIR/installed-app.png"
run sh -c 'ls /usr/share/applications/app.orlavo.Orlavo.desktop /usr/share/metainfo/app.orlavo.Orlavo.metainfo.xml /usr/share/icons/hicolor/scalable/apps/app.orlavo.Orlavo.svg /usr/share/man/man1/orlavo.1.gz /usr/share/orlavo/media/small.mp4'
