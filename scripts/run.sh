#!/usr/bin/env bash
# Starts the bundled stand-in service on a free loopback port and the app
# pointed at it; stops the service when the app exits. Set ORLAVO_SERVICE_URL
# (or pass --service-url) to use another service instead.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ORLAVO_BUILD_DIR:-build}"
APP="$BUILD_DIR/app/orlavo"

for a in "$@"; do
  case "$a" in --service-url|--service-url=*) exec "$APP" "$@" ;; esac
done
if [ -n "${ORLAVO_SERVICE_URL:-}" ]; then exec "$APP" "$@"; fi

DATA_DIR="${XDG_DATA_HOME:-$HOME/.local/share}/orlavo/stand-in-service"
mkdir -p "$DATA_DIR"
LOG="$DATA_DIR/service.log"
coproc SERVICE { exec "$BUILD_DIR/service/orlavo-service" --port 0 --data-dir "$DATA_DIR" 2>>"$LOG"; }
trap 'kill "$SERVICE_PID" 2>/dev/null || true; wait "$SERVICE_PID" 2>/dev/null || true' EXIT
url=""
while IFS= read -r -t 120 line <&"${SERVICE[0]}"; do
  case "$line" in "listening on "*) url="${line#listening on }"; break ;; esac
done
[ -n "$url" ] || { echo "run: the stand-in service did not start (see $LOG)" >&2; exit 1; }
# Keep draining the service's standard output so it never blocks on a full pipe.
cat <&"${SERVICE[0]}" >>"$LOG" &
echo "run: stand-in service at $url (log: $LOG)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: no display found; starting under xvfb-run" >&2
  xvfb-run -a -s "-screen 0 1920x1080x24" "$APP" --service-url "$url" --media-url "$url" "$@"
else
  "$APP" --service-url "$url" --media-url "$url" "$@"
fi
