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
OUT="$DATA_DIR/service.out"
: >"$OUT"
"$BUILD_DIR/service/orlavo-service" --port 0 --data-dir "$DATA_DIR" >"$OUT" 2>>"$LOG" &
SERVICE_PID=$!
trap 'kill "$SERVICE_PID" 2>/dev/null || true; wait "$SERVICE_PID" 2>/dev/null || true' EXIT
url=""
for _ in $(seq 1 1200); do
  url="$(sed -n 's/^listening on //p' "$OUT" | head -n 1)"
  [ -n "$url" ] && break
  kill -0 "$SERVICE_PID" 2>/dev/null || break
  sleep 0.1
done
[ -n "$url" ] || { echo "run: the stand-in service did not start (see $LOG)" >&2; exit 1; }
echo "run: stand-in service at $url (log: $LOG)"
echo "run: sign in with any phone number of 10 or 11 characters, such as 09123456789, and the code 1234"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: no display found; starting under xvfb-run" >&2
  xvfb-run -a -s "-screen 0 1920x1080x24" "$APP" --service-url "$url" --media-url "$url" "$@"
else
  "$APP" --service-url "$url" --media-url "$url" "$@"
fi
