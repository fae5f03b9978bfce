#!/usr/bin/env bash
# A script drives the program over D-Bus with gdbus alone: it starts an
# automation instance, which prints its address, reads the interface's
# description, calls methods, and closes the instance.
# Usage: automation-gdbus-test.sh <corvane program> <share folder>
set -euo pipefail
program=$1
root=$(mktemp -d "${TMPDIR:-/tmp}/corvane-gdbus-test.XXXXXX")
export XDG_CONFIG_HOME=$root/config XDG_DATA_HOME=$root/data CORVANE_SHARE_DIR=$2/
cleanup() {
  [[ -n "${pid:-}" ]] && kill "$pid" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

coproc server { "$program" /Automation 2>"$root/server.err"; }
pid=$server_PID
read -r -t 60 address <&"${server[0]}" || fail "no address printed"
[[ "$address" == unix:path=* ]] || fail "address '$address'"

# gdbus takes every address for a message bus and wants a destination; the
# instance answers whatever name is given.
object=(--address "$address" --dest com.corvane.Automation --object-path /com/corvane/Automation)
interface=com.corvane.CorvaneInterface

introspection=$(gdbus introspect "${object[@]}")
grep -q "GetTraceSamples(in  i arrayLength," <<<"$introspection" || fail "introspection: $introspection"
grep -q "out ai samples" <<<"$introspection" || fail "no samples argument"
methods=$(grep -c '^ *[A-Za-z]*(' <<<"$introspection" || true)
echo "methods and signals listed: $methods"

range=$(gdbus call "${object[@]}" --method $interface.GetTraceRange)
[[ "$range" == *"1440)" ]] || fail "GetTraceRange answered '$range'"
status=$(gdbus call "${object[@]}" --method $interface.GetStatus)
[[ "$status" == "(byte 0x00,)" ]] || fail "GetStatus answered '$status'"
if error=$(gdbus call "${object[@]}" --method $interface.SetComPort 0 2>&1); then
  fail "SetComPort 0 succeeded"
fi
[[ "$error" == *com.corvane.Automation.Error.Fail* ]] || fail "SetComPort 0 error '$error'"

gdbus call "${object[@]}" --method $interface.Close >/dev/null
# The closing program ends once its window is gone.
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || { pid=""; echo "ok"; exit 0; }
  sleep 0.1
done
fail "the program did not end after Close"
