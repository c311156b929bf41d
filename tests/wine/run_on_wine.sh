#!/usr/bin/env bash
# The Windows program on Wine: a 32-bit prefix under a private X server, xdotool as the
# person in front of it (each window waited for by its caption, then keys or clicks), and
# the prefix's files, times, registry and shortcuts read back afterwards.
#
# usage: run_on_wine.sh STEP EXE WINDOW_PIXEL SOURCE_DIR WORK_DIR
#   boot      a fresh prefix in WORK_DIR/prefix (the steps below use it, in this order)
#   refuse    the licence refused: nothing installed, nothing recorded
#   install   every proposal accepted (Enter on each page that has the focus on its button,
#             the group page among them), the read-me viewed in Notepad: the files, their
#             times, the registry with the whole uninstall entry, the shortcuts
#   reinstall over user files in the recorded folder: kept, cleaned out, rewritten
#   second    another product's program (EXE built by tarrowin-build from examples/lumenwick),
#             every proposal accepted, its folder in the Program Files folder Wine names:
#             its files, times, registry values and shortcuts
#   damaged   a copy of the program with one bit of a payload flipped (EXE): the box about the
#             damaged data before the welcome, exit code 1, nothing written
#   users-folder  a typed folder that holds the user's files is filled, recorded as the
#             user's, and on the next run, every proposal accepted, not emptied
#   uninstall that product's uninstaller, C:\windows\Lwuninst.exe, run as Windows runs it,
#             beside the user's own files elsewhere: every file of the product gone, the data
#             files and the publisher's folder too, its own file pending removal, and gone after
#             a restart of the prefix
#   log       the installation log with the second product (EXE) and its version 2.5 (built
#             beside it): a run killed part way, the run after it, the user's document and
#             edited themes, the upgrade that drops a file, the uninstaller that keeps the
#             user's two files and nothing else of the product
#   tree      Qtish (EXE, built by tarrowin-build from the folder PRODUCT_DIR after WORK_DIR), a
#             product shaped like a Qt program with some three hundred files in folders: installed
#             byte for byte, its shortcut to a file in a folder starting there, installed again
#             over the user's notes, uninstalled to the notes and the folders that hold them
#   bench     (make bench, not a test) NAME FOLDER RUNS TOTAL [UNINSTALLER] after WORK_DIR:
#             RUNS whole installations of the product NAME (TOTAL bytes) into C:\FOLDER, each
#             proposal accepted, each timed; with UNINSTALLER (its file in the Windows folder),
#             then its uninstallation, timed
# Screenshots of the pages land in WORK_DIR/screenshots.
set -uo pipefail
step=$1 exe=$2 window_pixel=$3 source_dir=$4 work=$5
damaged_uninstaller=${6:-}  # uninstall: a copy of the product's uninstaller with its record damaged

fail() {
  echo "wine: FAILED ($step): $*" >&2
  if [ -n "${DISPLAY:-}" ] && [ -n "${xvfb_pid:-}" ]; then
    "$window_pixel" root --png "$work/$step-failed.png" 2>/dev/null &&
      echo "wine: the screen at the failure is $work/$step-failed.png" >&2
  fi
  [ -s "${app_log:-/nonexistent}" ] && sed 's/^/  wine: /' "$app_log" | tail -20 >&2
  exit 1
}

# ---- What the run needs: missing tools fail the test, never skip it ----

missing=()
for tool in wine wineboot wineserver Xvfb xdotool lnkinfo; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
# A 32-bit prefix needs the i386 build of Wine beside the 64-bit one.
if command -v dpkg-query >/dev/null &&
  ! dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed'; then
  missing+=("wine32:i386")
fi
[ ${#missing[@]} -eq 0 ] ||
  fail "not installed: ${missing[*]} (scripts/install-deps installs wine, wine32:i386, xvfb, xdotool and liblnk-utils)"
[ -x "$window_pixel" ] || fail "no screen reader at $window_pixel (it needs the X11 development files)"
[ "$step" = boot ] || [ -f "$exe" ] ||
  fail "no $exe: the i686-w64-mingw32 cross compiler is missing (scripts/install-deps installs g++-mingw-w64-i686)"

# ---- The session: private X server, prefix, clock zone ----

mkdir -p "$work/screenshots" "$work/home"
export WINEPREFIX="$work/prefix" WINEARCH=win32 WINEDEBUG=-all
# No Mono or Gecko offers, and no menu entries written into the host's desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
# A zone with daylight saving, so that a time converted with the wrong bias shows.
export TZ=Europe/Berlin
unset WAYLAND_DISPLAY

xvfb_pid="" app_pid="" app_log="$work/$step-output.txt"
# stop_process, start_private_x_server
source "$(dirname "${BASH_SOURCE[0]}")/../support/x_session.sh"
cleanup() {
  [ -n "$app_pid" ] && stop_process "$app_pid"
  wineserver -k 2>/dev/null
  [ -n "$xvfb_pid" ] && stop_process "$xvfb_pid"
}
trap cleanup EXIT

# Every wait has its own generous limit and names what did not come.
wait_until() {
  local seconds=$1 what=$2
  local limit=$((SECONDS + seconds))
  shift 2
  until "$@"; do
    [ "$SECONDS" -ge "$limit" ] && fail "waited ${seconds}s in vain for $what"
    sleep 0.1
  done
}

start_private_x_server

# ---- Booting the prefix ----

# The tests' X server has no window manager. Windows that Wine leaves to one wait for it in
# vain, about two seconds each time a window goes (Wine's trace says its wait for the
# withdrawn state timed out), so every page change took over two seconds. Unmanaged, Wine
# places, stacks and activates the windows itself, as a desktop without a window manager needs.
keep_windows_unmanaged() {
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >>"$work/boot.txt" 2>&1 ||
    fail "could not take the windows from the window manager"
}

if [ "$step" = boot ]; then
  rm -rf "$WINEPREFIX"
  wineboot -i >"$work/boot.txt" 2>&1 || fail "wineboot -i failed (see $work/boot.txt)"
  # Without a window manager the windows get no frames from X: Wine draws caption bars and
  # borders itself, as Windows does.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >>"$work/boot.txt" 2>&1 ||
    fail "could not set Wine's window decoration"
  keep_windows_unmanaged
  wineserver -w
  [ -f "$WINEPREFIX/system.reg" ] && [ -d "$WINEPREFIX/drive_c/windows" ] ||
    fail "wineboot left no system.reg or C:\\windows in $WINEPREFIX"
  echo "wine: booted a 32-bit prefix in $WINEPREFIX"
  exit 0
fi
[ -f "$WINEPREFIX/system.reg" ] || fail "no prefix in $WINEPREFIX: the test wine.boot must run first"

# ---- Acting as a person ----

start_installer() { start_program "$exe"; }
start_program() {
  wine "$@" >"$app_log" 2>&1 &
  app_pid=$!
}
# The top-level window with exactly this caption; a message box shares the backdrop's
# caption, so the screen-sized window is left out when asked.
window_by_caption() {
  local w
  for w in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    if [ "${2:-}" = not-backdrop ] && xdotool getwindowgeometry "$w" | grep -q 'Geometry: 1024x768'; then
      continue
    fi
    echo "$w"
    return 0
  done
  return 1
}
find_window() {
  if ! kill -0 "$app_pid" 2>/dev/null; then
    local status=0
    wait "$app_pid" || status=$?
    app_pid=""
    fail "the installer ended with exit code $status while waiting for \"$1\""
  fi
  window=$(window_by_caption "$@") && [ -n "$window" ]
}
# Waits for the window, gives it the keyboard and waits until its picture stands still.
wait_for() {
  wait_until 60 "the window \"$1\"" find_window "$@"
  xdotool windowfocus --sync "$window" 2>/dev/null || fail "could not focus \"$1\""
}
settle() {
  local limit=$((SECONDS + 15)) before="$work/settle-before.ppm" after="$work/settle-after.ppm"
  "$window_pixel" root --ppm "$before" || fail "no picture of the screen"
  while :; do
    sleep 0.2
    "$window_pixel" root --ppm "$after" || fail "no picture of the screen"
    cmp -s "$before" "$after" && return 0
    mv "$after" "$before"
    [ "$SECONDS" -ge "$limit" ] && fail "the screen kept changing while \"$1\" was shown"
  done
}
# Steps that pass the same pages again name their pictures with a prefix of their own.
shot_prefix=""
shot() {  # a page that stays until the user acts: the settled screen
  settle "$2"
  "$window_pixel" root --png "$work/screenshots/$shot_prefix$1.png" || fail "no screenshot $1"
}
passing_shot() {  # a page that goes by itself: caught while it is there
  "$window_pixel" root --png "$work/screenshots/$shot_prefix$1.png" || fail "no screenshot $1"
}
press() { xdotool key "$1" || fail "xdotool could not press $1"; }
# A left click at a point of the window counted from its lower right corner.
click_from_corner() {
  local geometry w h x y
  geometry=$(xdotool getwindowgeometry --shell "$window") || fail "no geometry of $window"
  eval "$geometry"
  x=$((X + WIDTH - $1)) y=$((Y + HEIGHT - $2))
  xdotool mousemove "$x" "$y" sleep 0.1 click 1 || fail "xdotool could not click"
}
# A left click at a point of a dialog page given in dialog units of its template (base units
# 6 x 13 of its 8-point font, below a frame and caption of the given pixels).
click_dialog_unit() {
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$window") || fail "no geometry of $window"
  eval "$geometry"
  xdotool mousemove $((X + 3 + $1 * 6 / 4)) $((Y + 22 + $2 * 13 / 8)) sleep 0.1 click 1 ||
    fail "xdotool could not click"
}
installer_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
expect_exit_code() {
  wait_until 30 "the installer to end" installer_ended
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq "$1" ] || fail "the installer ended with exit code $status, not $1"
  # The registry reaches its files only when the server has written them out.
  wineserver -w
}

# ---- Reading the prefix ----

c="$WINEPREFIX/drive_c"
windows_dir="$c/windows"
programs_dir=$(find "$c/users" -path '*/Start Menu/Programs' -type d 2>/dev/null | head -n 1)
program_files=(Sweeplux.exe Sweeplux.hlp Swxbuy.txt Swxguide.txt Swxinfo.txt Swxplugs.dat Swxupdt.exe)
shortcuts=("Uninstall|Swxremov.exe|windows" "Update|Swxupdt.exe|program" "Sweeplux|Sweeplux.exe|program"
           "Help|Sweeplux.hlp|program" "Read Me|Swxguide.txt|program")

# KEY LINE: a line under a key of the prefix's HKEY_LOCAL_MACHINE as Wine writes it,
# backslashes doubled in the key's name.
registry_line() {
  KEY="[$(printf '%s' "$1" | sed 's/\\/\\\\/g')]" LINE="$2" awk '
    BEGIN { key = ENVIRON["KEY"]; line = ENVIRON["LINE"] }
    { sub(/\r$/, "") }
    index($0, key) == 1 && (length($0) == length(key) || substr($0, length(key) + 1, 1) == " ") { inside = 1; next }
    /^\[/ { inside = 0 }
    inside && $0 == line { found = 1 }
    END { exit !found }' "$WINEPREFIX/system.reg"
}
# KEY VALUE DATA: a text value, backslashes doubled in its data as in its key's name.
registry_value() { registry_line "$1" "\"$2\"=\"$(printf '%s' "$3" | sed 's/\\/\\\\/g')\""; }
registry_key_exists() {
  grep -q "^\[$(printf '%s' "$1" | sed 's/\\/\\\\\\\\/g')\]" "$WINEPREFIX/system.reg"
}
expect_value() { registry_value "$@" || fail "no \"$2\"=\"$3\" under HKEY_LOCAL_MACHINE\\$1"; }
# PRODUCT LOG: nothing left of the product's registration after its uninstallation: its
# installation log in the Windows folder, its Start Menu group, its uninstall entry.
expect_registration_gone() {
  [ ! -e "$windows_dir/$2" ] || fail "the uninstaller left the installation's log"
  [ ! -e "$programs_dir/$1" ] || fail "the uninstaller left the group $1: $(ls "$programs_dir/$1")"
  ! registry_key_exists "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1" ||
    fail "the uninstall entry is still there"
}

# The manifest's stamp (by default the example's) is local time, turned into UTC with the
# bias in force at the run.
expected_stamp() {
  local offset sign hours minutes
  offset=$(date +%z)
  sign=${offset:0:1} hours=$((10#${offset:1:2})) minutes=$((10#${offset:3:2}))
  local bias=$(((hours * 60 + minutes) * 60))
  [ "$sign" = - ] && bias=$((-bias))
  echo $(($(date -u -d "${1:-2005-11-28 03:06:00}" +%s) - bias))
}

# FOLDER: the eight files with their sources' bytes and the manifest's time.
check_files() {
  local folder=$1 f stamp
  stamp=$(expected_stamp)
  for f in "${program_files[@]}"; do
    cmp -s "$source_dir/resources/payload/$f" "$folder/$f" || fail "$folder/$f differs from its source or is missing"
    [ "$(stat -c %Y "$folder/$f")" = "$stamp" ] ||
      fail "$f was last written at $(date -d "@$(stat -c %Y "$folder/$f")"), not at $(date -d "@$stamp")"
  done
  cmp -s "$source_dir/resources/payload/Swxremov.exe" "$windows_dir/Swxremov.exe" ||
    fail "C:\\windows\\Swxremov.exe differs from its source or is missing"
  [ "$(stat -c %Y "$windows_dir/Swxremov.exe")" = "$stamp" ] || fail "Swxremov.exe has not the manifest's time"
}

# PROGRAM_FOLDER GROUP NAME|FILE|WHERE...: the group's shortcuts with their targets (in the
# Windows or the program folder), working folders and descriptions.
check_shortcuts() {
  local program=$1 group=$2 entry name file where target info
  shift 2
  [ -n "$programs_dir" ] || fail "no Start Menu\\Programs folder in the prefix"
  for entry in "$@"; do
    IFS='|' read -r name file where <<<"$entry"
    local link="$programs_dir/$group/$name.lnk"
    [ -f "$link" ] || fail "no shortcut $name.lnk in the group $group"
    info=$(lnkinfo "$link" 2>&1) || fail "lnkinfo cannot read $name.lnk: $info"
    if [ "$where" = windows ]; then target="C:\\windows\\$file"; else target="$program\\$file"; fi
    local folder=${target%\\*}
    grep -qiF "Local path			: $target" <<<"$info" || fail "$name.lnk does not lead to $target: $info"
    grep -qF "Description			: $name" <<<"$info" || fail "$name.lnk has not the description $name"
    grep -qiF "Working directory		: $folder" <<<"$info" || fail "$name.lnk does not start in $folder"
  done
}

# The pages up to the location page, every proposal taken with Enter.
accept_up_to_location() {
  wait_for "Tarrowin" not-backdrop
  shot 01-welcome "the welcome page"
  press Return
  wait_for "Sweeplux License Agreement"
  shot 02-license "the licence page"
  press Return
  wait_for "Sweeplux Program Location"
  shot 03-location "the location page"
}
program_file_written() { [ "$(stat -c %s "$1/Sweeplux.exe" 2>/dev/null)" = 258048 ]; }
# From Continue on the location page to the end; FOLDER is where the files go, ANSWER (y or
# n) answers the read-me question.
finish_installation() {
  press Return
  wait_until 60 "the installing page" find_window "Installing Sweeplux Program Files"
  wait_until 60 "Sweeplux.exe, the third file, written whole" program_file_written "$1"
  passing_shot 04-installing
  wait_for "Sweeplux Program Group"
  shot 05-group "the group page"
  # Enter on Continue, which has the focus but is not the default button: Wine sends IDOK for
  # it, which the page takes as a press of the focused button.
  press Return
  wait_until 60 "the shortcuts page" find_window "Creating Sweeplux Shortcuts"
  wait_until 30 "the second shortcut, Update.lnk" test -f "$programs_dir/Sweeplux/Update.lnk"
  passing_shot 06-shortcuts
  wait_until 60 "the read-me question" find_window "Tarrowin" not-backdrop
  xdotool windowfocus --sync "$window" 2>/dev/null || fail "could not focus the read-me question"
  shot 07-readme-question "the read-me question"
  press "$2"
  [ "$2" = y ] && read_in_notepad
  wait_until 30 "the farewell" find_farewell
  xdotool windowfocus --sync "$window" 2>/dev/null || fail "could not focus the farewell"
  shot 08-farewell "the farewell"
  press Return
}
# Yes to the read-me question: Notepad shows the read-me and is closed, as a person closes it,
# by its close box; the installer goes on once it has gone.
read_in_notepad() {
  wait_until 60 "Notepad with the read-me" find_window "Swxguide.txt - Notepad"
  shot 09-readme-in-notepad "Notepad"
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$window") || fail "no geometry of Notepad"
  eval "$geometry"
  xdotool mousemove $((X + WIDTH - 12)) $((Y + 11)) sleep 0.1 click 1 || fail "xdotool could not click"
  wait_until 30 "Notepad to close" notepad_closed
}
notepad_closed() { ! xdotool search --onlyvisible --name "^Swxguide.txt - Notepad\$" >/dev/null 2>&1; }
# The farewell: the next small "Tarrowin" window after the read-me question went.
find_farewell() {
  local previous=$window
  find_window "Tarrowin" not-backdrop && [ "$window" != "$previous" ] || { window=$previous; return 1; }
}
# From the group page, which has the keyboard, to the end: Continue clicked, No to the
# read-me question, Enter on the farewell.
leave_from_group_page() {
  click_dialog_unit 259 11
  wait_until 60 "the read-me question" find_window "Tarrowin" not-backdrop
  xdotool windowfocus --sync "$window" 2>/dev/null || fail "could not focus the read-me question"
  press n
  wait_until 30 "the farewell" find_farewell
  xdotool windowfocus --sync "$window" 2>/dev/null || fail "could not focus the farewell"
  press Return
}

# ---- Timed installations, for the benchmark ----

# CPU seconds (user and system) a running process has used so far, from /proc.
process_cpu_seconds() {
  sed 's/^.*) //' "/proc/$1/stat" | awk -v tick="$(getconf CLK_TCK)" '{ printf "%.2f", ($12 + $13) / tick }'
}
seconds_since() { awk -v from="$1" -v now="$EPOCHREALTIME" 'BEGIN { printf "%.2f", now - from }'; }
# FOLDER TOTAL: each file's extraction runs from its creation (its birth time) to its stamping
# (its change time); the sum over the folder's files, less the 10 ms pause after each step of
# the bar that fell within them (200 steps for TOTAL bytes), is the net extraction.
extraction_figures() {
  find "$1" -type f -exec stat -c '%.9W %.9Z %s' {} + | awk -v total="$2" '
    { span += $2 - $1; bytes += $3 }
    END {
      net = span - 200 * bytes / total * 0.01
      printf "extraction of %.1f MB: %.2f s, %.2f s net of the bar pauses, %.1f MB/s", bytes / 1e6, span, net, bytes / 1e6 / net
    }'
}
# The installer's own process: the child of the shell that started it and reports its times.
find_installer_process() { installer_pid=$(pgrep -P "$app_pid"); }
# CPU seconds of the installer's process, the Wine server and the X server, space-separated.
three_cpus() {
  echo "$(process_cpu_seconds "$installer_pid") $(process_cpu_seconds "$server_pid") $(process_cpu_seconds "$xvfb_pid")"
}
# RUN: one whole installation of the product NAME into FOLDER (under drive C), every proposal
# accepted as a person accepts it; prints its wall time, the installing page's time, the CPU
# time the installer's process, the Wine server and the X server used while the page was up,
# and that of the installer (user and system) and the server in the whole run.
timed_installation() {
  local run=$1 name=$2 folder=$3 server_before start page_start page_time page_cpus
  rm -rf "$c/$folder" "$programs_dir/$name"
  server_before=$(process_cpu_seconds "$server_pid")
  start=$EPOCHREALTIME
  ( wine "$exe" >"$app_log" 2>&1; status=$?; times >"$work/bench-times.txt"; exit $status ) &
  app_pid=$!
  wait_until 30 "the installer's process" find_installer_process
  wait_for "Tarrowin" not-backdrop
  press Return
  wait_for "$name License Agreement"
  press Return
  wait_for "$name Program Location"
  press Return
  wait_until 120 "the installing page" find_window "Installing $name Program Files"
  page_start=$EPOCHREALTIME
  page_cpus=$(three_cpus)
  wait_until 3600 "the group page" find_window "$name Program Group"
  page_time=$(seconds_since "$page_start")
  page_cpus=$(echo "$page_cpus $(three_cpus)" |
    awk '{ printf "the installer %.2f s, the server %.2f s, X %.2f s", $4 - $1, $5 - $2, $6 - $3 }')
  xdotool windowfocus --sync "$window" 2>/dev/null || fail "could not focus the group page"
  leave_from_group_page
  # expect_exit_code waits for the server to end, which this one, kept alive, never does.
  wait_until 30 "the installer to end" installer_ended
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 1 ] || fail "the installer ended with exit code $status, not 1"
  # times: the shell's own line, then its children's (the installer's) user and system time.
  local cpu server_after
  cpu=$(sed -n 2p "$work/bench-times.txt" | awk '{ gsub(/[ms]/, " "); printf "%.2f s user %.2f s system", $1 * 60 + $2, $3 * 60 + $4 }')
  server_after=$(process_cpu_seconds "$server_pid")
  echo "bench: $name $run: wall $(seconds_since "$start") s; installer cpu $cpu;" \
    "wineserver cpu $(awk -v a="$server_before" -v b="$server_after" 'BEGIN { printf "%.2f", b - a }') s;" \
    "installing page $page_time s, cpu meanwhile: $page_cpus; $(extraction_figures "$c/$folder" "$total")"
}

# NAME FOLDER UNINSTALLER: the product's uninstaller, run as Windows runs it and answered Yes;
# prints the time from its start to its last box, and checks that the folder went.
timed_uninstallation() {
  local name=$1 folder=$2 uninstaller=$3 start seconds
  start=$EPOCHREALTIME
  start_program "C:\\windows\\$uninstaller"
  wait_for "Uninstall $name"
  press y
  wait_until 3600 "the uninstaller's last word" find_next_box "Uninstall $name"
  seconds=$(seconds_since "$start")
  xdotool windowfocus --sync "$window" 2>/dev/null || fail "could not focus the uninstaller's last word"
  press Return
  wait_until 30 "the uninstaller to end" installer_ended
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "the uninstaller ended with exit code $status, not 0"
  [ ! -e "$c/$folder" ] || fail "the uninstaller left $c/$folder"
  echo "bench-uninstall: $name: wall $seconds s from its start to its last box, every file and folder of the product gone"
}

# WHO: no file, folder or registry value of the product on a prefix that had none.
expect_nothing_installed() {
  [ ! -e "$c/Orvane Tinkerware" ] || fail "$1 made C:\\Orvane Tinkerware"
  [ ! -e "$windows_dir/Swxremov.exe" ] || fail "$1 wrote Swxremov.exe"
  ! registry_key_exists 'Software\Orvane Tinkerware' || fail "$1 recorded the program's folder"
  ! registry_key_exists 'Software\Microsoft\Windows\CurrentVersion\Uninstall\Sweeplux' ||
    fail "$1 wrote an uninstall entry"
}

# A copy whose read-me stream lost one bit on its way: the first window is the box about the
# damaged data, not the welcome (whose Enter would go on to the licence); Enter ends the run.
damaged_step() {
  start_installer
  wait_for "Tarrowin" not-backdrop
  shot 13-damaged-data "the box about the damaged data"
  press Return
  expect_exit_code 1
  expect_nothing_installed "the damaged program"
  echo "wine: the damaged program said so before its welcome box and ended with exit code 1, nothing written"
}

# The user's own folder, typed on the location page, holding the user's files.
users_folder_step() {
  local folder="$c/My Sweeplux Reports" typed='C:\My Sweeplux Reports' run
  shot_prefix=users-
  mkdir -p "$folder/2004"
  echo "the user's report" >"$folder/report.doc"
  echo "the user's figures" >"$folder/2004/jan.xls"
  for run in typed proposed; do
    start_installer
    wait_for "Tarrowin" not-backdrop
    press Return
    wait_for "Sweeplux License Agreement"
    press Return
    wait_for "Sweeplux Program Location"
    if [ "$run" = typed ]; then
      click_dialog_unit 160 43  # into the folder field
      press End
      press shift+Home
      xdotool type "$typed" || fail "xdotool could not type the folder"
    fi
    finish_installation "$folder" n
    expect_exit_code 1
    check_files "$folder"
    [ "$(cat "$folder/report.doc" 2>/dev/null)" = "the user's report" ] || fail "report.doc is gone after the $run run"
    [ "$(cat "$folder/2004/jan.xls" 2>/dev/null)" = "the user's figures" ] ||
      fail "2004\\jan.xls is gone after the $run run"
    expect_value 'Software\Orvane Tinkerware' Sweeplux "$typed"
    registry_line 'Software\Orvane Tinkerware' '"Sweeplux User Folder"=dword:00000001' ||
      fail "the folder is not recorded as the user's after the $run run"
  done
  echo "wine: the user's folder filled, recorded as the user's, and not emptied by the next run"
}

# The second product's uninstaller with the user's files elsewhere.
run_uninstaller() {
  local folder="$c/Program Files/Hollowfen Labs/Lumenwick" f
  [ -f "$windows_dir/Lwuninst.exe" ] || fail "no C:\\windows\\Lwuninst.exe: the step wine.second must run first"
  echo "shared" >"$windows_dir/Shared.dll"
  mkdir -p "$programs_dir/Accessories" && echo "another group's" >"$programs_dir/Accessories/Calculator.lnk"

  # A copy whose record was damaged says so and touches nothing.
  cp "$damaged_uninstaller" "$windows_dir/Lwdamaged.exe" || fail "no damaged copy of the uninstaller"
  start_program 'C:\windows\Lwdamaged.exe'
  wait_for "Uninstall"
  press Return
  expect_exit_code 6
  rm -f "$windows_dir/Lwdamaged.exe"
  [ -e "$folder/Lumenwick.exe" ] || fail "the damaged uninstaller removed Lumenwick.exe"

  start_program 'C:\windows\Lwuninst.exe'
  wait_for "Uninstall Lumenwick"
  shot 13-uninstall-question "the uninstaller's question"
  press y
  wait_until 30 "the uninstaller's last word" find_next_box "Uninstall Lumenwick"
  xdotool windowfocus --sync "$window" 2>/dev/null || fail "could not focus the uninstaller's last word"
  shot 14-uninstalled "the uninstaller's last word"
  press Return
  expect_exit_code 0

  for f in Lumenwick.exe Lumenwick.hlp Lwsync.exe ReadMe.txt Lwcore.dll Lwspell.dll Shortcuts.txt \
           Changes.txt Dictionary.dat Templates.dat Themes.dat; do
    [ ! -e "$folder/$f" ] || fail "the uninstaller left $f"
  done
  [ ! -e "$c/Program Files/Hollowfen Labs" ] || fail "the uninstaller left the publisher's folder: $(ls -R "$c/Program Files/Hollowfen Labs")"
  [ -e "$windows_dir/Shared.dll" ] || fail "the uninstaller removed C:\windows\Shared.dll, which it did not write"
  [ -e "$programs_dir/Accessories/Calculator.lnk" ] || fail "the uninstaller removed another group's shortcut"
  expect_registration_gone Lumenwick Lwuninst.log
  ! registry_key_exists 'Software\Hollowfen Labs' || fail "HKEY_LOCAL_MACHINE\Software\Hollowfen Labs is still there"
}
# Lumenwick's installation from EXE, every proposal accepted, to its end.
install_lumenwick() {
  start_program "$1"
  wait_for "Tarrowin" not-backdrop
  press Return
  wait_for "Lumenwick License Agreement"
  press Return
  wait_for "Lumenwick Program Location"
  press Return
  wait_until 60 "the installing page" find_window "Installing Lumenwick Program Files"
  wait_for "Lumenwick Program Group"
  leave_from_group_page
  expect_exit_code 1
}
# FOLDER FILE...: each file in the folder with the bytes of the second example's.
expect_lumenwick_files() {
  local folder=$1 f
  shift
  for f in "$@"; do
    cmp -s "$source_dir/examples/lumenwick/files/$f" "$folder/$f" || fail "$folder/$f differs from its source or is missing"
  done
}
no_parts_left() {
  local parts
  parts=$(find "$c/Program Files/Hollowfen Labs" "$windows_dir" -maxdepth 2 -name '*.partial' 2>/dev/null)
  [ -z "$parts" ] || fail "parts left behind: $parts"
}

# The installation log on Wine: a run killed part way (the Wine server ended under it), the
# run after it, the user's document and edited themes kept through an upgrade that drops
# Changes.txt, and the uninstaller that keeps those two files and nothing else of the
# product's.
log_step() {
  local folder="$c/Program Files/Hollowfen Labs/Lumenwick" upgrade="$work/lumenwick-upgrade/setup.exe" f
  [ -f "$upgrade" ] || fail "no $upgrade: the upgrade's build is missing"
  shot_prefix=log-
  rm -rf "$c/Program Files/Hollowfen Labs"
  rm -f "$windows_dir/Lwuninst.exe" "$windows_dir/Lwuninst.log"

  start_program "$exe"
  wait_for "Tarrowin" not-backdrop
  press Return
  wait_for "Lumenwick License Agreement"
  press Return
  wait_for "Lumenwick Program Location"
  press Return
  wait_until 60 "Lumenwick.exe written" test -s "$folder/Lumenwick.exe"
  wineserver -k
  wait_until 30 "the killed installer to end" installer_ended
  wait "$app_pid" 2>/dev/null
  app_pid=""
  for f in Lumenwick.exe Lumenwick.hlp Lwsync.exe ReadMe.txt; do
    [ ! -e "$folder/$f" ] || expect_lumenwick_files "$folder" "$f"
  done
  echo "wine: killed part way: $(ls "$folder" | tr '\n' ' ')"
  echo "Dear reader" >"$folder/MyLetter.qmt"

  install_lumenwick "$exe"
  expect_lumenwick_files "$folder" Lumenwick.exe Lumenwick.hlp Lwsync.exe ReadMe.txt Lwcore.dll Lwspell.dll \
    Dictionary.dat Templates.dat Themes.dat Shortcuts.txt Changes.txt
  no_parts_left
  [ "$(cat "$folder/MyLetter.qmt")" = "Dear reader" ] || fail "the run after the killed one took the user's document"
  echo "my themes" >"$folder/Themes.dat"

  install_lumenwick "$upgrade"
  expect_value 'Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumenwick' DisplayVersion v2.5
  [ ! -e "$folder/Changes.txt" ] || fail "the upgrade left Changes.txt, which version 2.5 no longer ships"
  expect_lumenwick_files "$folder" Lumenwick.exe Dictionary.dat Templates.dat Shortcuts.txt
  no_parts_left
  [ "$(cat "$folder/MyLetter.qmt")" = "Dear reader" ] || fail "the upgrade took the user's document"
  [ "$(cat "$folder/Themes.dat")" = "my themes" ] || fail "the upgrade replaced the themes the user edited"

  start_program 'C:\windows\Lwuninst.exe'
  wait_for "Uninstall Lumenwick"
  press y
  wait_until 30 "the uninstaller's last word" find_next_box "Uninstall Lumenwick"
  xdotool windowfocus --sync "$window" 2>/dev/null || fail "could not focus the uninstaller's last word"
  shot 15-uninstalled-kept "the uninstaller's last word"
  press Return
  expect_exit_code 0
  [ "$(ls "$folder" | sort | tr '\n' ' ')" = "MyLetter.qmt Themes.dat " ] ||
    fail "the uninstaller left in the program folder: $(ls "$folder" | tr '\n' ' ') (the user's two files only)"
  [ "$(cat "$folder/Themes.dat")" = "my themes" ] || fail "the uninstaller took the themes the user edited"
  expect_registration_gone Lumenwick Lwuninst.log
  echo "wine: killed, completed, upgraded and uninstalled: the user's document and edited themes kept, nothing else"
}

# Qtish's installation from its setup.exe, every proposal accepted, to its end.
install_qtish() {
  start_installer
  wait_for "Tarrowin" not-backdrop
  press Return
  wait_for "Qtish License Agreement"
  press Return
  wait_for "Qtish Program Location"
  press Return
  wait_until 60 "the installing page" find_window "Installing Qtish Program Files"
  wait_for "Qtish Program Group"
  leave_from_group_page
  expect_exit_code 1
}
# FOLDER PRODUCT_DIR: every file of the product's app/ and qt/ (but the .pdb its tree leaves out)
# in the folder at its path there, with its bytes and the product's time.
check_qtish_files() {
  local folder=$1 product=$2 part path count=0 stamp
  stamp=$(expected_stamp '2019-02-03 04:05:06')
  for part in app qt; do
    while IFS= read -r path; do
      cmp -s "$product/$part/$path" "$folder/$path" || fail "$folder/$path differs from its source or is missing"
      [ "$(stat -c %Y "$folder/$path")" = "$stamp" ] || fail "$path has not the product's time"
      count=$((count + 1))
    done < <(cd "$product/$part" && find . -type f ! -name '*.pdb' | sed 's|^\./||')
  done
  [ "$count" -eq 310 ] || fail "the product has $count files, not 310"
  [ ! -e "$folder/Qt5Core.pdb" ] || fail "the file the tree's pattern leaves out was installed"
  [ ! -e "$folder/plugins" ] || fail "a folder without files was made"
}
tree_step() {
  local product=$1 folder="$c/Program Files/Tree Works/Qtish" program='C:\Program Files\Tree Works\Qtish'
  [ -f "$product/product.ini" ] || fail "no $product/product.ini: the Qtish product was not made"
  shot_prefix=tree-
  install_qtish
  check_qtish_files "$folder" "$product"
  check_shortcuts "$program" Qtish "Uninstall Qtish|Qtremove.exe|windows" "Qtish|qtish.exe|program" \
    "Designer|tools\designer.exe|program"
  echo "wine: Qtish installed: 310 files in their folders with their time, a shortcut that starts in tools\\"

  echo "the user's notes" >"$folder/docs/html/classes/my notes.txt"
  echo "the user's German" >"$folder/translations/qt_de.qm"
  rm -rf "$folder/docs/html/modules/svg"
  install_qtish
  check_qtish_files "$folder" "$product"
  [ "$(cat "$folder/docs/html/classes/my notes.txt")" = "the user's notes" ] || fail "the reinstallation took the user's notes"

  start_program 'C:\windows\Qtremove.exe'
  wait_for "Uninstall Qtish"
  press y
  wait_until 60 "the uninstaller's last word" find_next_box "Uninstall Qtish"
  xdotool windowfocus --sync "$window" 2>/dev/null || fail "could not focus the uninstaller's last word"
  shot 16-tree-uninstalled "the uninstaller's last word"
  press Return
  expect_exit_code 0
  local left
  left=$(cd "$c/Program Files/Tree Works" && find . | LC_ALL=C sort | tr '\n' ' ')
  [ "$left" = ". ./Qtish ./Qtish/docs ./Qtish/docs/html ./Qtish/docs/html/classes ./Qtish/docs/html/classes/my notes.txt " ] ||
    fail "the uninstaller left besides the user's notes and the folders that hold them: $left"
  expect_registration_gone Qtish Qtremove.log
  echo "wine: Qtish installed again over the user's notes, then uninstalled to the notes and their folders"
}

# The next box of this caption after the one that was answered.
find_next_box() {
  local previous=$window
  find_window "$1" && [ "$window" != "$previous" ] || { window=$previous; return 1; }
}
# The value PendingFileRenameOperations in the prefix's registry, as Wine writes it.
pending_operations() {
  awk '{ sub(/\r$/, "") }
       tolower($0) ~ /^\[system\\\\currentcontrolset\\\\control\\\\session manager\]/ { inside = 1; next }
       /^\[/ { inside = 0 }
       inside && /^"PendingFileRenameOperations"=/ { print; while ($0 ~ /\\$/ && (getline) > 0) print }' \
    "$WINEPREFIX/system.reg"
}

case $step in
uninstall)
  run_uninstaller
  # Wine writes the list of pending operations as a multi-string of its own text form.
  pending=$(pending_operations)
  grep -qiF 'C:\\windows\\Lwuninst.exe' <<<"$pending" ||
    fail "PendingFileRenameOperations does not name the uninstaller: ${pending:-(no such value)}"
  [ -e "$windows_dir/Lwuninst.exe" ] || fail "the running uninstaller's file went before the restart"
  echo "wine: uninstalled: the product's files, shortcuts and registry keys gone, the user's kept; pending: $pending"
  # Restarting the prefix as Wine documents it: wineboot -r.
  wineboot -r >"$work/restart.txt" 2>&1 || fail "wineboot -r failed (see $work/restart.txt)"
  wineserver -w
  if [ -e "$windows_dir/Lwuninst.exe" ]; then
    fail "after wineboot -r, C:\windows\Lwuninst.exe is still there: Wine did not carry out the pending removal"
  fi
  echo "wine: after wineboot -r the uninstaller's file is gone: Wine carried out the pending removal"
  ;;
bench)
  name=$6 folder=$7 runs=$8 total=$9
  # One server for every run, kept alive, so that its start and Wine's own services come
  # before the first run, which is timed as well and reported apart.
  wineserver -k 2>/dev/null
  wineserver -f -p >/dev/null 2>&1 &
  server_pid=$!
  timed_installation "first run (fresh server)" "$name" "$folder"
  for ((run = 1; run <= runs; run++)); do
    timed_installation "run $run" "$name" "$folder"
  done
  [ -z "${10:-}" ] || timed_uninstallation "$name" "$folder" "${10}"
  ;;
refuse)
  start_installer
  wait_for "Tarrowin" not-backdrop
  press Return
  wait_for "Sweeplux License Agreement"
  # I Disagree: 37 x 9.5 dialog units from the page's lower right corner, inside its frame.
  click_from_corner $((4 + 37 * 6 / 4)) $((4 + 19 * 13 / 16))
  expect_exit_code 1
  expect_nothing_installed "the refused run"
  echo "wine: the licence refused: exit code 1, no files, no registry values"
  ;;
damaged)
  damaged_step
  ;;
users-folder)
  users_folder_step
  ;;
tree)
  tree_step "$6"
  ;;
log)
  log_step
  ;;
install)
  start_installer
  accept_up_to_location
  finish_installation "$c/Orvane Tinkerware/Sweeplux" y
  expect_exit_code 1
  program='C:\Orvane Tinkerware\Sweeplux'
  check_files "$c/Orvane Tinkerware/Sweeplux"
  uninstall='Software\Microsoft\Windows\CurrentVersion\Uninstall\Sweeplux'
  expect_value "$uninstall" DisplayName Sweeplux
  expect_value "$uninstall" DisplayVersion v3.06
  expect_value "$uninstall" UninstallString 'C:\Windows\Swxremov.exe'
  expect_value "$uninstall" 'Program Path' "$program"
  expect_value "$uninstall" 'Program Group' Sweeplux
  expect_value "$uninstall" Publisher 'Orvane Tinkerware'
  expect_value "$uninstall" HelpLink 'http://www.orvane-tinkerware.example/sweeplux/'
  expect_value "$uninstall" URLInfoAbout 'http://www.orvane-tinkerware.example/sweeplux/'
  expect_value "$uninstall" DisplayIcon 'C:\Windows\Swxremov.exe'
  # 964,803 bytes installed: 943 KB, rounded up; no Change or Repair in the list of programs.
  for line in '"EstimatedSize"=dword:000003af' '"NoModify"=dword:00000001' '"NoRepair"=dword:00000001'; do
    registry_line "$uninstall" "$line" || fail "no $line under HKEY_LOCAL_MACHINE\\$uninstall"
  done
  expect_value 'Software\Orvane Tinkerware' Sweeplux "$program"
  expect_value 'Software\Orvane Tinkerware\Programs\Sweeplux\Current Version' 'Program Version' 3.06
  check_shortcuts "$program" Sweeplux "${shortcuts[@]}"
  echo "wine: installed: eight files with their times, the registry values, five shortcuts; exit code 1"
  ;;
reinstall)
  # An earlier installation recorded a folder of the user's choosing, which now holds the
  # user's own files beside an old copy of the program.
  folder="$c/Tools/Sweeplux"
  mkdir -p "$folder/Old Data"
  echo "licence key" >"$folder/Sweeplux.key"
  echo "user plug-ins" >"$folder/Mine.DAT"
  echo "notes" >"$folder/notes.txt"
  echo "old log" >"$folder/Old Data/run.log"
  echo "stale" >"$folder/Sweeplux.exe"
  wine reg add 'HKLM\Software\Orvane Tinkerware' /v Sweeplux /d 'C:\Tools\Sweeplux' /f >"$app_log" 2>&1 ||
    fail "could not record the earlier installation's folder"
  wineserver -w
  start_installer
  accept_up_to_location
  finish_installation "$folder" n
  expect_exit_code 1
  check_files "$folder"
  [ "$(cat "$folder/Sweeplux.key" 2>/dev/null)" = "licence key" ] || fail "Sweeplux.key was not kept"
  [ "$(cat "$folder/Mine.DAT" 2>/dev/null)" = "user plug-ins" ] || fail "Mine.DAT was not kept"
  [ ! -e "$folder/notes.txt" ] || fail "notes.txt was not cleaned out"
  [ ! -e "$folder/Old Data/run.log" ] || fail "Old Data\\run.log was not cleaned out"
  expect_value 'Software\Microsoft\Windows\CurrentVersion\Uninstall\Sweeplux' 'Program Path' 'C:\Tools\Sweeplux'
  expect_value 'Software\Orvane Tinkerware' Sweeplux 'C:\Tools\Sweeplux'
  check_shortcuts 'C:\Tools\Sweeplux' Sweeplux "${shortcuts[@]}"
  echo "wine: reinstalled into the recorded folder: the keep-list files kept, the rest cleaned out, the files rewritten"
  ;;
second)
  # The second example: its own captions, files, registry keys made from its record, and
  # four shortcuts; no pictures of its own.
  product="$source_dir/examples/lumenwick"
  # Its description gives no folder base: the proposal lies in the Program Files folder the
  # system names.
  program='C:\Program Files\Hollowfen Labs\Lumenwick'
  folder="$c/Program Files/Hollowfen Labs/Lumenwick"
  start_installer
  wait_for "Tarrowin" not-backdrop
  press Return
  wait_for "Lumenwick License Agreement"
  shot 11-second-license "the second product's licence page"
  press Return
  wait_for "Lumenwick Program Location"
  press Return
  wait_until 60 "the installing page" find_window "Installing Lumenwick Program Files"
  wait_for "Lumenwick Program Group"
  shot 12-second-group "the second product's group page"
  leave_from_group_page
  expect_exit_code 1
  stamp=$(expected_stamp '2004-06-15 14:41:20')
  for f in Lumenwick.exe Lumenwick.hlp Lwsync.exe ReadMe.txt Lwcore.dll Lwspell.dll Dictionary.dat Templates.dat \
           Themes.dat Shortcuts.txt Changes.txt; do
    cmp -s "$product/files/$f" "$folder/$f" || fail "$folder/$f differs from its source or is missing"
    [ "$(stat -c %Y "$folder/$f")" = "$stamp" ] || fail "$f has not the second product's time"
  done
  # The uninstaller tarrowin-build made for it, kept beside the record.
  cmp -s "$(dirname "$exe")/kept/uninstaller.exe" "$windows_dir/Lwuninst.exe" ||
    fail "C:\windows\Lwuninst.exe is missing or differs from the uninstaller tarrowin-build made"
  uninstall='Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumenwick'
  expect_value "$uninstall" DisplayVersion v2.4.1
  expect_value "$uninstall" UninstallString 'C:\Windows\Lwuninst.exe'
  expect_value "$uninstall" Publisher 'Hollowfen Labs'
  expect_value 'Software\Hollowfen Labs' Lumenwick "$program"
  expect_value 'Software\Hollowfen Labs\Programs\Lumenwick\Current Version' 'Program Version' 2.4.1
  check_shortcuts "$program" Lumenwick "Uninstall Lumenwick|Lwuninst.exe|windows" "Lumenwick|Lumenwick.exe|program" \
    "Lumenwick Help|Lumenwick.hlp|program" "Sync Notes|Lwsync.exe|program"
  echo "wine: the second product installed: twelve files with their time, its registry values, four shortcuts"
  ;;
*)
  fail "unknown step $step"
  ;;
esac
