#!/usr/bin/env bash
# A machine whose system.reg cannot be read, started in a real SDL window on a private X server
# where a person sees the screen: the message box says why and waits; Enter ends the program
# with exit code 78, and the file is left as it was.
# usage: unreadable_registry_box.sh TARROWIN WINDOW_PIXEL
set -uo pipefail
tarrowin=$1 window_pixel=$2

# begin_run, start_program, wait_until, page_shown, windows, press ...
source "$(dirname "${BASH_SOURCE[0]}")/winsim_window.sh"
begin_run

mkdir -p "$machine"
printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n"v"=dword:1\r\n' >"$machine/system.reg"
cp "$machine/system.reg" "$work/system.reg.before"

start_program "$tarrowin"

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
