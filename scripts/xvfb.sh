# Sourced by the scripts that need an X server of their own.
#
# xvfb_start DIR [SCREEN]: starts Xvfb on a display number it picks itself
# (written into DIR/display, its log into DIR/xvfb.log), sets xvfb_pid and
# exports DISPLAY; fails, showing the log, when the server does not come up.
# The caller stops it (kill "$xvfb_pid") in its own exit trap.
xvfb_start() {
  local dir=$1 screen=${2:-1280x1024x24}
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s "$dir/display" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$dir/xvfb.log"; return 1; }
    sleep 0.1
  done
  [[ -s "$dir/display" ]] || { echo "Xvfb did not start"; cat "$dir/xvfb.log"; return 1; }
  export DISPLAY=":$(head -n1 "$dir/display")"
}
