#!/usr/bin/env bash
# Builds the Debian packages in build-package/:
#   orlavo_<version>_<arch>.deb          the app and orlavo-cli
#   orlavo-service_<version>_<arch>.deb  the stand-in service and its sample videos
#   orlavo-dbgsym_..., orlavo-service-dbgsym_<version>_<arch>.ddeb  their debug symbols
# and checks them as a distribution would: lintian shows no error or warning,
# hardening-check passes on every program, no program has a run path and the
# app package holds no sample video.
# With --check it then makes a clean Debian 12 root with debootstrap, installs
# the packages there with apt-get and starts the installed programs: version,
# help, and an offscreen screenshot (written to build-package/installed-app.png).
# --check needs root and a reachable Debian mirror.
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
[ "${1:-}" = "--check" ] && check=1

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
scripts/setup.sh --packages-only
tools=()
command -v lintian >/dev/null || tools+=(lintian)
command -v hardening-check >/dev/null || tools+=(devscripts)
if [ "${#tools[@]}" -gt 0 ]; then
  echo "package: installing ${tools[*]}"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${tools[@]}" >/dev/null
fi

BUILD_DIR="${ORLAVO_PACKAGE_BUILD_DIR:-build-package}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORLAVO_HARDEN=ON -DORLAVO_SANITIZE=OFF \
  -DORLAVO_BUILD_TESTS=OFF -DORLAVO_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" --parallel "${ORLAVO_JOBS:-$(nproc)}"
(cd "$BUILD_DIR" && rm -f ./*.deb ./*.ddeb && cpack -G DEB >/dev/null)
app="$(ls "$BUILD_DIR"/orlavo_*.deb)"
service="$(ls "$BUILD_DIR"/orlavo-service_*.deb)"
debug=("$BUILD_DIR"/orlavo-dbgsym_*.ddeb "$BUILD_DIR"/orlavo-service-dbgsym_*.ddeb)
# CPack (3.25) lists the debug packages' files in md5sums by their build-tree
# paths and gives those packages no doc folder: mend both as Debian's own
# debug packages are made (doc folder a link to the program package's).
for ddeb in "${debug[@]}"; do
  dir="$BUILD_DIR/ddeb-root"
  rm -rf "$dir"
  dpkg-deb --raw-extract "$ddeb" "$dir"
  pkg="$(dpkg-deb --field "$ddeb" Package)"
  mkdir -p "$dir/usr/share/doc"
  ln -s "${pkg%-dbgsym}" "$dir/usr/share/doc/$pkg"
  find "$dir/usr/lib/debug" -type f -exec chmod 0644 {} +
  (cd "$dir" && find usr -type f | sort | xargs md5sum) >"$dir/DEBIAN/md5sums"
  dpkg-deb --root-owner-group --build "$dir" "$ddeb" >/dev/null
  rm -rf "$dir"
done
for deb in "$app" "$service" "${debug[@]}"; do
  echo "package: $deb ($(du -k "$deb" | cut -f1) kB)"
  dpkg-deb --field "$deb" Package Version Architecture Depends Recommends Suggests | sed 's/^/  /'
done

failed=0
fail() { echo "package: $*" >&2; failed=1; }

# Errors and warnings fail; notes (I:) are shown but pass.
lint="$(lintian --display-info --tag-display-limit 0 "$app" "$service" "${debug[@]}" 2>&1 | grep -v '^running with root' || true)"
[ -n "$lint" ] && echo "$lint"
grep -q '^[EW]: ' <<<"$lint" && fail "lintian reports errors or warnings"

unpacked="$BUILD_DIR/unpacked"
rm -rf "$unpacked"
for deb in "$app" "$service"; do dpkg-deb -x "$deb" "$unpacked"; done
# Branch protection (CET) cannot be had on Debian 12: its libc start files
# (crt1.o, crti.o) carry no IBT/SHSTK note, so no program linked there gets
# one, Debian's own included. The compiler's part of it is in the build.
hardening-check --nocfprotection "$unpacked"/usr/bin/* || fail "a program is not built hardened"
for bin in "$unpacked"/usr/bin/*; do
  readelf -d "$bin" | grep -q -E '\((RUNPATH|RPATH)\)' && fail "$(basename "$bin") has a run path"
done
videos="$(dpkg-deb --contents "$app" | grep -E '\.(mp4|mkv|srt)$' || true)"
[ -z "$videos" ] || fail "the app package holds sample videos: $videos"
[ "$failed" = 0 ] || exit 1
echo "package: lintian, hardening-check, run paths and contents pass"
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
# A root used before is put back to the bare system by removing the packages.
chroot "$ROOT" sh -c 'for p in orlavo-dbgsym orlavo-service orlavo; do
  dpkg -s $p >/dev/null 2>&1 && apt-get purge -y -qq $p >/dev/null; done; apt-get autoremove -y -qq >/dev/null' || true
mount -t proc proc "$ROOT/proc"
mount --bind /dev "$ROOT/dev"
mount --bind /dev/pts "$ROOT/dev/pts"
# apt-get takes a local package only under a name ending in .deb.
cp "$app" "$service" "$ROOT/tmp/"
cp "${debug[0]}" "$ROOT/tmp/orlavo-dbgsym.deb"
install_in_root() {
  chroot "$ROOT" sh -c "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $* >/dev/null"
}
run() { echo "\$ $*"; chroot "$ROOT" env -i HOME=/root PATH=/usr/bin:/bin "$@"; }
chroot "$ROOT" apt-get update -qq
install_in_root "./tmp/$(basename "$app")"
echo "package: orlavo installed in the clean root"
run orlavo --version
run orlavo-cli --help 2>&1 | head -n 5
run env QT_QPA_PLATFORM=offscreen orlavo --screenshot /tmp/installed-app.png --window-size 1200x800
cp "$ROOT/tmp/installed-app.png" "$BUILD_DIR/installed-app.png"
echo "package: screenshot of the installed app: $BUILD_DIR/installed-app.png"
run sh -c 'ls /usr/share/applications/app.orlavo.Orlavo.desktop /usr/share/metainfo/app.orlavo.Orlavo.metainfo.xml /usr/share/icons/hicolor/scalable/apps/app.orlavo.Orlavo.svg /usr/share/man/man1/orlavo.1.gz /usr/share/doc/orlavo/copyright /usr/share/doc/orlavo/changelog.Debian.gz'
if run sh -c 'command -v orlavo-service || ls /usr/share/orlavo/media' >/dev/null 2>&1; then
  echo "package: the app alone brought the stand-in service along" >&2
  exit 1
fi

install_in_root "./tmp/$(basename "$service")"
echo "package: orlavo-service installed in the clean root"
run sh -c 'orlavo-service --help | head -n 3; ls /usr/share/orlavo/media /usr/share/doc/orlavo-service/copyright'

# The debug package holds the app's symbols under its build id.
install_in_root ./tmp/orlavo-dbgsym.deb
id="$(readelf -n "$unpacked/usr/bin/orlavo" | sed -n 's/.*Build ID: //p')"
run ls -l "/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
echo "package: orlavo-dbgsym holds the app's debug symbols"
