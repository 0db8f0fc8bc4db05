#!/usr/bin/env bash
# Rebuilds everything under assets/ that is not hand-written: the three font
# faces (npm package vazirmatn), the icons (npm package @tabler/icons) and the
# pictures drawn by generate.py. Needs npm, rsvg-convert (librsvg2-bin),
# python3-fonttools and python3-pil. Versions are pinned so a rerun gives the
# same files; bump them here and in LICENSES.md together.
set -euo pipefail
cd "$(dirname "$0")"

VAZIRMATN_VERSION=33.0.3
TABLER_VERSION=3.57.0

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$work" && npm pack --silent "vazirmatn@${VAZIRMATN_VERSION}" "@tabler/icons@${TABLER_VERSION}" >/dev/null)
mkdir -p "$work/vazirmatn" "$work/tabler"
tar xzf "$work/vazirmatn-${VAZIRMATN_VERSION}.tgz" -C "$work/vazirmatn"
tar xzf "$work/tabler-icons-${TABLER_VERSION}.tgz" -C "$work/tabler"

mkdir -p fonts
for face in Regular Medium Bold; do
  cp "$work/vazirmatn/package/fonts/ttf/Vazirmatn-${face}.ttf" fonts/
done
cp "$work/vazirmatn/package/OFL.txt" fonts/OFL.txt

# Debian's python3 carries the fontTools and PIL modules.
/usr/bin/python3 generate.py --icons "$work/tabler/package"
echo "assets: regenerated"
