#!/usr/bin/env bash
# Checks every C++ file of the tree against the checked-in .clang-format and
# exits 1 if one differs. Run it before committing.
#   scripts/check-format.sh            names each file that differs
#   scripts/check-format.sh --diff     and shows the changes clang-format wants
#   scripts/check-format.sh --fix      rewrites those files in place
#   scripts/check-format.sh [opt] FILE...   only these files
# CLANG_FORMAT picks the program (the tree is formatted with Debian 12's, 14):
# another major version may break lines differently.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=check
case "${1:-}" in
  --fix) mode=fix; shift ;;
  --diff) mode=diff; shift ;;
  -h|--help) sed -n '2,9s/^# \{0,1\}//p' "$0"; exit 0 ;;
  -*) echo "usage: $0 [--fix|--diff] [file...]" >&2; exit 64 ;;
esac

CLANG_FORMAT="${CLANG_FORMAT:-clang-format}"
if ! command -v "$CLANG_FORMAT" >/dev/null; then
  echo "check-format: $CLANG_FORMAT not found (scripts/setup.sh --packages-only installs it)" >&2
  exit 2
fi

if [ "$#" -gt 0 ]; then
  files=("$@")
  for f in "${files[@]}"; do [ -f "$f" ] || { echo "check-format: no file $f" >&2; exit 2; }; done
else
  # Tracked and new (not ignored) files, so a file not yet added is checked too.
  dirs=(src app cli service tests bench fuzz packaging)
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- "${dirs[@]}" \
      | grep -E '\.(cpp|h)$' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
  else
    mapfile -t files < <(find "${dirs[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)
  fi
fi
[ "${#files[@]}" -gt 0 ] || { echo "check-format: no C++ files" >&2; exit 2; }

if [ "$mode" = fix ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 16 "$CLANG_FORMAT" -i --style=file
  echo "check-format: formatted ${#files[@]} files"
  exit 0
fi

# One clang-format run per file, side by side; each prints its file's name
# and the count of places that differ.
differ=$(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -I{} sh -c '
  n=$("$1" --dry-run --style=file "$2" 2>&1 | grep -c ": warning: code should be clang-formatted")
  [ "$n" -eq 0 ] || echo "$2 $n"' _ "$CLANG_FORMAT" {} | sort)

if [ -z "$differ" ]; then
  echo "check-format: ${#files[@]} files match .clang-format"
  exit 0
fi
places=0
while read -r f n; do
  echo "needs formatting: $f ($n places)"
  places=$((places + n))
  if [ "$mode" = diff ]; then
    "$CLANG_FORMAT" --style=file "$f" | diff -u --label "$f" --label "$f (formatted)" "$f" - || true
  fi
done <<<"$differ"
count=$(wc -l <<<"$differ")
echo "check-format: $count of ${#files[@]} files differ from .clang-format at $places places;" \
  "scripts/check-format.sh --fix rewrites them" >&2
exit 1
