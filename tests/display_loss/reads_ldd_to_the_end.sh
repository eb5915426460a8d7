#!/usr/bin/env bash
# The display-loss script finds the address checks' run time in ldd's list
# and must read that list to the end: a reader that stops at the line it
# wants breaks ldd's pipe, and under pipefail the script then ended at once,
# silently, whenever ldd had more to write (on a busy machine, often). Here
# an ldd that lists more than a pipe holds after that line makes it certain;
# with no plays asked for, the script must still run to its summary.
#
#   reads_ldd_to_the_end.sh LOSE_DISPLAY_SCRIPT
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/sample"
cat > "$work/bin/ldd" <<'LDD'
#!/bin/sh
printf '\tlibasan.so.8 => /lib/x86_64-linux-gnu/libasan.so.8 (0x1)\n'
yes '	libother.so => /lib/libother.so (0x2)' | head -n 20000
LDD
chmod +x "$work/bin/ldd"

status=0
output=$(PATH="$work/bin:$PATH" bash "$script" --game /bin/true --preload /bin/true \
  --listing /bin/true --sample "$work/sample" --runs 0 2>&1) || status=$?
if [ "$status" -ne 0 ] || ! grep -q '^lose_display: 0 passed, 0 failed$' <<<"$output"; then
  echo "the script ended with status $status before its summary; it printed:"
  echo "$output"
  exit 1
fi
echo "the script read ldd's whole list and ran to its summary"
