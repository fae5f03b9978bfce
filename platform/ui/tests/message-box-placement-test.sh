#!/usr/bin/env bash
# message-box-placement-test.sh <helper>
# A message box raised while the main window is coming up, on a display with
# a window manager, as on a desktop: it must stand in the middle of the main
# window, not in the screen's corner.
set -euo pipefail
helper=$1

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-box.XXXXXX")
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
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
env HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
  timeout 60 "$helper"
