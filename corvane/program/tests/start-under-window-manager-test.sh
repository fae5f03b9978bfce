#!/usr/bin/env bash
# start-under-window-manager-test.sh <corvane> <share folder>
# The program started as on a desktop: on its own virtual display with a
# window manager, as a new user. The start must leave no toolkit warnings on
# standard error (a window laid out before it has its size gives some).
set -euo pipefail
program=$1
share=$2

# shellcheck source=/dev/null
source "$(dirname "$0")/../../../platform/ui/tests/window-manager.sh"

mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
env HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
  XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" CORVANE_SHARE_DIR="$share" \
  "$program" >"$work/out" 2>&1 &
corvane=$!
# Shown, and the window manager's answers (frame sizes, maximising) taken in.
# A new user's first start brings the blank database up to date and says so
# in notices before the window shows: each is answered with Enter, as a user
# would.
shown=0
for _ in $(seq 1 60); do
  if xdotool search --onlyvisible --name " - Corvane$" >/dev/null 2>&1; then
    shown=1
    break
  fi
  xdotool key --clearmodifiers Return 2>/dev/null || true
  sleep 1
done
if [ "$shown" != 1 ]; then
  kill "$corvane" 2>/dev/null || true
  cat "$work/out"
  echo "no main window" >&2
  exit 1
fi
sleep 2
kill "$corvane"
wait "$corvane" 2>/dev/null || true
if grep -E "Gtk-(CRITICAL|WARNING)" "$work/out"; then
  echo "the start left toolkit warnings" >&2
  exit 1
fi
echo "started under a window manager without toolkit warnings"
