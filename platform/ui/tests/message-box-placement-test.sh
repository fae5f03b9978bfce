#!/usr/bin/env bash
# message-box-placement-test.sh <helper>
# A message box raised while the main window is coming up, on a display with
# a window manager, as on a desktop: it must stand in the middle of the main
# window, not in the screen's corner.
set -euo pipefail
helper=$1

# shellcheck source=/dev/null
source "$(dirname "$0")/window-manager.sh"
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
env HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
  timeout 60 "$helper"
