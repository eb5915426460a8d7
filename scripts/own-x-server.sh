# Sourced by the scripts that play the game on a virtual X server of its
# own (soak.sh, movie-flash-check.sh).

# start_own_x_server FOLDER [SCREEN]: starts Xvfb with one screen of SCREEN
# (width x height x depth, default 1280x1024x24), its display number in
# FOLDER/display and its output in FOLDER/xvfb.log; exports DISPLAY and
# sets OWN_X_PID. Returns 1 when no server came up within 30 seconds.
start_own_x_server() {
  local folder=$1 screen=${2:-1280x1024x24}
  exec 5> "$folder/display"
  Xvfb -displayfd 5 -screen 0 "$screen" -nolisten tcp > "$folder/xvfb.log" 2>&1 &
  OWN_X_PID=$!
  exec 5>&-
  local waited=0
  while [ ! -s "$folder/display" ] && kill -0 "$OWN_X_PID" 2>/dev/null && [ $waited -lt 300 ]; do
    sleep 0.1; waited=$(( waited + 1 ))
  done
  if [ ! -s "$folder/display" ]; then
    kill "$OWN_X_PID" 2>/dev/null || true
    wait "$OWN_X_PID" 2>/dev/null || true
    return 1
  fi
  export DISPLAY=":$(head -1 "$folder/display")"
}

# Ends the server start_own_x_server started.
stop_own_x_server() {
  [ -n "${OWN_X_PID:-}" ] || return 0
  kill "$OWN_X_PID" 2>/dev/null || true
  wait "$OWN_X_PID" 2>/dev/null || true
  OWN_X_PID=""
}
