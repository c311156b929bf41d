#!/usr/bin/env bash
# A machine whose system.reg cannot be read, started in a real SDL window on a private X server
# where a person sees the screen: the message box says why and waits; Enter ends the program
# with exit code 78, and the file is left as it was.
# usage: unreadable_registry_box.sh TARROWIN WINDOW_PIXEL
set -uo pipefail
tarrowin=$1 window_pixel=$2

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "realwindow: FAILED: $tool is not installed (scripts/install-deps installs xvfb and xdotool)" >&2
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tarrowin-registry-box.XXXXXX")
machine="$work/machine"
xvfb_pid="" app_pid="" passed=0
# stop_process, start_private_x_server
source "$(dirname "${BASH_SOURCE[0]}")/../support/x_session.sh"
# wait_until, find_program_window, page_shown, windows, press ...
source "$(dirname "${BASH_SOURCE[0]}")/winsim_window.sh"
cleanup() {
  [ -n "$app_pid" ] && stop_process "$app_pid"
  [ -n "$xvfb_pid" ] && stop_process "$xvfb_pid"
  if [ "$passed" = 1 ]; then rm -rf "$work"; else echo "realwindow: the run is kept in $work" >&2; fi
}
trap cleanup EXIT
fail() {
  echo "realwindow: FAILED: $*" >&2
  [ -n "${window:-}" ] && "$window_pixel" "$window" --windows 2>/dev/null | sed 's/^/  windows: /' >&2
  [ -f "$work/output.txt" ] && sed 's/^/  program: /' "$work/output.txt" >&2
  exit 1
}

mkdir -p "$machine"
printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n"v"=dword:1\r\n' >"$machine/system.reg"
cp "$machine/system.reg" "$work/system.reg.before"

start_private_x_server
env -u WINSIM_SCRIPT -u WAYLAND_DISPLAY WINSIM_PREFIX="$machine" WINSIM_DISPLAY=sdl \
  WINSIM_CLOCK=real "$tarrowin" >"$work/output.txt" 2>&1 &
app_pid=$!
find_program_window

message="cannot read the registry: $machine/system.reg, line 4: a dword without eight hex digits. The file is left as it is; the program stops."
wait_until "the message box" page_shown "winsim" "OK"
# The box's text, as winsim publishes it.
shown=$(windows | awk -F'\t' '$1 ~ /^control / && $1 ~ / Static$/ && $2 != "" { print $2; exit }')
[ "$shown" = "$message" ] || fail "the box says \"$shown\", not \"$message\""
grep -qxF "winsim: $message" "$work/output.txt" || fail "standard error does not say \"winsim: $message\""
# The box waits for the person: nothing has ended the program.
kill -0 "$app_pid" 2>/dev/null || fail "the program ended while its box was shown"
cmp -s "$work/system.reg.before" "$machine/system.reg" || fail "system.reg was changed"

press Return
wait_for_program_end
[ "$program_status" -eq 78 ] || fail "the program ended with exit code $program_status, not 78"
cmp -s "$work/system.reg.before" "$machine/system.reg" || fail "system.reg was changed"

passed=1
echo "realwindow: the unreadable registry's box was shown, answered, and the program ended with exit code 78"
