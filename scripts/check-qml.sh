#!/usr/bin/env bash
# Lints every QML file of the views with the build's qmllint targets
# (`all_qmllint`, which runs `orlavo_qmllint`) and exits 1 on any message:
# qmllint's own exit code passes what it calls information (an unused import
# included), and .qmllint.ini turns those into warnings too.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ORLAVO_BUILD_DIR:-build}"
[ -f "$BUILD_DIR/build.ninja" ] || [ -f "$BUILD_DIR/Makefile" ] || {
  echo "check-qml: no build in $BUILD_DIR: run scripts/dev setup first" >&2
  exit 2
}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
cmake --build "$BUILD_DIR" --target all_qmllint >"$log" 2>&1 || status=$?
messages=$(grep -cE '^(Warning|Info|Error): ' "$log" || true)
if [ "$status" -ne 0 ] || [ "$messages" -ne 0 ]; then
  grep -vE '^\[[0-9]+/[0-9]+\] ' "$log" >&2 || true
  echo "check-qml: qmllint found $messages problems (exit $status)" >&2
  exit 1
fi
echo "check-qml: the QML files pass qmllint"
