#!/usr/bin/env bash
# Installs the example product in a real SDL window on a private X server, clicking and typing
# with xdotool where a person would, then reads the machine the run left behind.
# usage: click_through_installation.sh TARROWIN WINDOW_PIXEL SOURCE_DIR
set -uo pipefail
tarrowin=$1 window_pixel=$2 source_dir=$3

# begin_run, start_program, wait_until, page_shown, picture_mostly, click, press ...
source "$(dirname "${BASH_SOURCE[0]}")/winsim_window.sh"
begin_run
start_program "$tarrowin"

c="$machine/drives/c"
program_dir="$c/Orvane Tinkerware/Sweeplux"
group_dir="$c/Documents and Settings/Owner/Start Menu/Programs/Sweeplux"
program_files=(Sweeplux.exe Sweeplux.hlp Swxbuy.txt Swxguide.txt Swxinfo.txt Swxplugs.dat Swxupdt.exe)
shortcuts=(Help Read\ Me Sweeplux Uninstall Update)
all_files_there() {
  local f
  for f in "${program_files[@]}"; do [ -f "$program_dir/$f" ] || return 1; done
  [ -f "$c/WINDOWS/Swxremov.exe" ]
}
all_shortcuts_there() {
  local s
  for s in "${shortcuts[@]}"; do [ -f "$group_dir/$s.lnk" ] || return 1; done
}

# Each page is waited for until it is active and drawn; its buttons are clicked where the
# program says they are. The pictures on the location and group pages are the product's:
# navy and teal are their commonest colours.
wait_until "the welcome page" page_shown "Tarrowin" "Continue"
click "Continue"
wait_until "the licence page" page_shown "Sweeplux License Agreement"
click "I Agree"
wait_until "the location page" page_shown "Sweeplux Program Location"
wait_until "the location page's picture" picture_mostly 000080
"$window_pixel" "$window" --ppm "$work/location.ppm" || fail "no picture of the screen"
click "Continue"
wait_until "the installed files" all_files_there
wait_until "the group page" page_shown "Sweeplux Program Group"
wait_until "the group page's picture" picture_mostly 008080
click "Continue"
wait_until "the shortcuts" all_shortcuts_there
wait_until "the read-me question" page_shown "Tarrowin" "No"
press n                                         # No
wait_until "the farewell" page_shown "Tarrowin" "OK"
press Return                                    # OK

wait_for_program_end
status=$program_status

# The installer always ends with exit code 1.
[ "$status" -eq 1 ] || fail "the installer ended with exit code $status, not 1"
for f in "${program_files[@]}"; do
  cmp -s "$source_dir/resources/payload/$f" "$program_dir/$f" || fail "$f differs from its source"
done
cmp -s "$source_dir/resources/payload/Swxremov.exe" "$c/WINDOWS/Swxremov.exe" ||
  fail "Swxremov.exe in C:\\WINDOWS differs from its source"
for s in "${shortcuts[@]}"; do
  [ -s "$group_dir/$s.lnk" ] || fail "no shortcut $s.lnk"
  [ "$(head -c 4 "$group_dir/$s.lnk" | od -An -tx1 | tr -d ' ')" = 4c000000 ] ||
    fail "$s.lnk is no shell link"
done
registry="$machine/system.reg"
expect_value() {  # key, then the value line exactly as REGEDIT4 writes it
  # awk -v would read the backslashes as escapes, the environment passes them as they are
  KEY="[$1]" LINE="$2" awk '
    BEGIN { key = ENVIRON["KEY"]; line = ENVIRON["LINE"] }
    { sub(/\r$/, "") }
    $0 == key { inside = 1; next }
    /^\[/ { inside = 0 }
    inside && $0 == line { found = 1 }
    END { exit !found }' "$registry" || fail "no $2 under $1"
}
uninstall='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sweeplux'
expect_value "$uninstall" '"DisplayName"="Sweeplux"'
expect_value "$uninstall" '"DisplayVersion"="v3.06"'
expect_value "$uninstall" '"UninstallString"="C:\\Windows\\Swxremov.exe"'
expect_value "$uninstall" '"Program Path"="C:\\Orvane Tinkerware\\Sweeplux"'
expect_value "$uninstall" '"Program Group"="Sweeplux"'
expect_value "$uninstall" '"Publisher"="Orvane Tinkerware"'
expect_value 'HKEY_LOCAL_MACHINE\Software\Orvane Tinkerware' '"Sweeplux"="C:\\Orvane Tinkerware\\Sweeplux"'
expect_value 'HKEY_LOCAL_MACHINE\Software\Orvane Tinkerware\Programs\Sweeplux\Current Version' \
  '"Program Version"="3.06"'

mv "$work/location.ppm" "$PWD/realwindow-location.ppm" &&
  echo "realwindow: the location page as the X server showed it: $PWD/realwindow-location.ppm"
passed=1
echo "realwindow: installed through the real window; all files, shortcuts and registry values present"
