#!/bin/sh
# Fails unless every program given is built as Debian hardens its packages,
# by the marks hardening-check looks for: a position-independent executable,
# the stack protector's and the checked libc calls, read-only relocations
# bound at start. (Not the x86 branch protection note: Debian 12's libc start
# files lack it, so no program linked there can have it.)
status=0
for bin in "$@"; do
  missing=""
  readelf -h "$bin" | grep -q 'Type: *DYN' || missing="$missing PIE"
  syms="$(readelf --dyn-syms -W "$bin")"
  echo "$syms" | grep -q ' __stack_chk_fail' || missing="$missing stack-protector"
  echo "$syms" | grep -q -E ' __[a-z_]+_chk(@|$)' || missing="$missing fortify"
  readelf -l -W "$bin" | grep -q 'GNU_RELRO' || missing="$missing relro"
  readelf -d "$bin" | grep -q -E 'BIND_NOW|FLAGS_1.* NOW' || missing="$missing bindnow"
  if [ -n "$missing" ]; then
    echo "$(basename "$bin") lacks:$missing"
    status=1
  else
    echo "$(basename "$bin") is hardened"
  fi
done
exit $status
