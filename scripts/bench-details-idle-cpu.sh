#!/bin/sh
# CPU the app spends on an idle title details page whose comments hold spoiler
# covers: the stand-in service on a free loopback port, the app offscreen on
# the details of a title with at least SPOILERS spoiler comments on its first
# page (out of view below the page's fold), left alone for WARMUP seconds,
# then user+system time read from /proc over SECONDS seconds.
#
#   scripts/bench-details-idle-cpu.sh [BUILD_DIR]
#   env: SECONDS_IDLE (30), WARMUP (8), SPOILERS (4), SCROLL=1 to also measure
#        with the comments scrolled into view (window tall enough to show them)
set -eu

build=${1:-build}
idle=${SECONDS_IDLE:-30}
warmup=${WARMUP:-8}
want=${SPOILERS:-4}
app="$build/app/orlavo"
service="$build/service/orlavo-service"
[ -x "$app" ] && [ -x "$service" ] || { echo "build the app and the service first ($build)" >&2; exit 1; }

work=$(mktemp -d)
svc_pid=''
app_pid=''
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$svc_pid" ] && kill "$svc_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

"$service" --port 0 --quiet --data-dir "$work/service" >"$work/service.log" 2>&1 &
svc_pid=$!
for _ in $(seq 100); do
    grep -q 'listening on' "$work/service.log" && break
    sleep 0.1
done
base=$(sed -n 's/.*listening on \(http:[^ ]*\).*/\1/p' "$work/service.log" | head -n1)
[ -n "$base" ] || { echo "the service did not start" >&2; cat "$work/service.log" >&2; exit 1; }

# A movie whose first comment page holds enough spoilers.
pick=$(python3 - "$base" "$want" <<'EOF'
import json, sys, urllib.request
base, want = sys.argv[1], int(sys.argv[2])
def get(path):
    with urllib.request.urlopen(base + path + ("&" if "?" in path else "?") + "key=orlavo2024") as r:
        return json.load(r)
for page in range(1, 30):
    items = get("movies?scrollIndex=%d&api=1" % page).get("items") or []
    for t in items:
        tid = t.get("imdb_id") or t.get("imdbId")
        if not tid:
            continue
        comments = get("api/comments/%s?scrollIndex=0&api=true" % tid).get("commentList") or []
        n = sum(1 for c in comments if (c.get("components") or {}).get("spoilerAlert"))
        if n >= want:
            print(tid, n)
            sys.exit(0)
sys.exit(1)
EOF
) || { echo "no title with $want spoiler comments found" >&2; exit 1; }
title=${pick% *}
spoilers=${pick#* }

ticks=$(getconf CLK_TCK)
cpu_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

measure() { # $1: window size
    mkdir -p "$work/home"
    XDG_CONFIG_HOME="$work/home" XDG_STATE_HOME="$work/home" XDG_DATA_HOME="$work/home" HOME="$work/home" \
        QT_QPA_PLATFORM=offscreen ORLAVO_SERVICE_URL="$base" ORLAVO_MEDIA_URL="$base" \
        "$app" --window-size "$1" --start-route /desktop-movie-details --route-args "[\"movie\",\"$title\"]" \
        >"$work/app.log" 2>&1 &
    app_pid=$!
    sleep "$warmup"
    kill -0 "$app_pid" 2>/dev/null || { echo "the app ended early" >&2; cat "$work/app.log" >&2; exit 1; }
    before=$(cpu_of "$app_pid")
    sleep "$idle"
    after=$(cpu_of "$app_pid")
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=''
    awk -v d=$((after - before)) -v t="$ticks" 'BEGIN { printf "%.2f", d / t }'
}

echo "title $title, $spoilers spoiler comments on its first page; idle ${idle} s after ${warmup} s"
echo "  spoilers below the fold (window 1600x1000): $(measure 1600x1000) s CPU (goal < 0.5)"
if [ "${SCROLL:-0}" = 1 ]; then
    echo "  comments in view (window 1600x6000):         $(measure 1600x6000) s CPU"
fi
