# Sourced by the tests that run a program as on a desktop: makes a work
# folder (removed on exit) and starts openbox on the test's virtual display,
# waiting until it has taken the display. Sets `work` and `wm`.
work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-wm.XXXXXX")
wm=""
cleanup() {
  [[ -n "$wm" ]] && kill "$wm" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

openbox --sm-disable >"$work/wm.log" 2>&1 &
wm=$!
# The window manager has taken the display once it names itself on the root.
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.05
done
