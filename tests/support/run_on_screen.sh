#!/bin/sh
# Runs a test program on a virtual X server of its own, so that its windows
# really show without a desktop. The server number starts at a random point,
# since other test runs on the machine look for free numbers at the same time.
# Without xvfb-run the program runs as it is and its on-screen cases skip.
# No accessibility bus on the virtual server: GTK would look for one.
export NO_AT_BRIDGE=1
if command -v xvfb-run >/dev/null 2>&1; then
  start=$(( $(od -An -N2 -tu2 /dev/urandom) % 4000 + 100 ))
  exec xvfb-run -a -n "$start" -s "-screen 0 1280x1024x24" "$@"
fi
unset DISPLAY WAYLAND_DISPLAY
exec "$@"
