# Shell helpers of the tests that act on a winsim program in its real window as a person
# would; sourced, not run, after setting `window_pixel` to the screen reader.
#
# What the person sees is found by what winsim publishes of its windows (window_pixel
# --windows: the active window and its controls, with their rectangles and texts), never by
# fixed points; every wait polls for its condition, with a limit meant only for failures.

# stop_process, start_private_x_server (which call fail)
source "$(dirname "${BASH_SOURCE[0]}")/../support/x_session.sh"

# The run: the tools it needs (missing ones fail the test, never skip it), a scratch folder
# `work` with the simulated machine in `machine`, a private X server, and the clean-up.
begin_run() {
  local tool
  for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
      echo "realwindow: FAILED: $tool is not installed (scripts/install-deps installs xvfb and xdotool)" >&2
      exit 1
    fi
  done
  work=$(mktemp -d "${TMPDIR:-/tmp}/tarrowin-realwindow.XXXXXX")
  machine="$work/machine"
  xvfb_pid="" app_pid="" passed=0 window=""
  trap end_run EXIT
  start_private_x_server
}
# The scratch folder goes once the test has passed; else it stays to be looked at.
end_run() {
  [ -n "$app_pid" ] && stop_process "$app_pid"
  [ -n "$xvfb_pid" ] && stop_process "$xvfb_pid"
  if [ "$passed" = 1 ]; then rm -rf "$work"; else echo "realwindow: the run is kept in $work" >&2; fi
}
fail() {
  echo "realwindow: FAILED: $*" >&2
  if [ -n "$window" ] && "$window_pixel" "$window" --ppm "$work/failed.ppm" 2>/dev/null; then
    echo "realwindow: the screen at the failure is $work/failed.ppm" >&2
    "$window_pixel" "$window" --windows 2>/dev/null | sed 's/^/  windows: /' >&2
  fi
  [ -f "$work/output.txt" ] && sed 's/^/  program: /' "$work/output.txt" >&2
  exit 1
}
# PROGRAM: started on the run's machine in its real window, as a person starts it, on the
# real clock; its output goes to $work/output.txt.
start_program() {
  env -u WINSIM_SCRIPT -u WAYLAND_DISPLAY WINSIM_PREFIX="$machine" WINSIM_DISPLAY=sdl \
    WINSIM_CLOCK=real "$1" >"$work/output.txt" 2>&1 &
  app_pid=$!
  wait_until "the program's window" program_window_shown
}

patience=120

# wait_until WHAT COMMAND...: polls COMMAND until it succeeds.
wait_until() {
  local what=$1 limit=$((SECONDS + patience))
  shift
  until "$@"; do
    [ "$SECONDS" -ge "$limit" ] && fail "waited ${patience}s in vain for $what"
    sleep 0.1
  done
}

# The program's host window, found by its process: it is named after the active window.
program_window_shown() {
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended before it showed a window"
  window=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1)
  [ -n "$window" ]
}

windows() { "$window_pixel" "$window" --windows 2>/dev/null; }
# The active window's caption.
active_caption() { windows | awk -F'\t' '/^window /{ print $2; exit }'; }
# The active window's rectangle: LEFT TOP RIGHT BOTTOM.
active_rect() { windows | awk '/^window /{ print $2, $3, $4, $5; exit }'; }
# CONTROL: the rectangle of the active window's control with this text (mnemonic & left out).
control_rect() {
  windows | TEXT="$1" awk -F'\t' '
    $1 ~ /^control / { text = $2; gsub(/&/, "", text); if (text == ENVIRON["TEXT"]) { split($1, f, " "); print f[4], f[5], f[6], f[7]; found = 1; exit } }
    END { exit !found }'
}
# The rectangle of the active window's picture: a Static control with the SS_BITMAP style.
picture_rect() {
  local kind id style left top right bottom rest
  while read -r kind id style left top right bottom rest; do
    [ "$kind" = control ] && [ "${rest%%$'\t'*}" = Static ] && [ $((style & 0x1F)) -eq 14 ] &&
      { echo "$left $top $right $bottom"; return 0; }
  done < <(windows)
  return 1
}
# COLOUR LEFT TOP RIGHT BOTTOM: how many pixels of the rectangle have exactly that colour.
pixels_of() { "$window_pixel" "$window" --count "$@" 2>/dev/null; }

# CAPTION [CONTROL]: that window is active (with a control of that text) and drawn so: the
# band above its controls holds pixels of the active caption's colour (0x000080, where the
# caption bar begins).
page_shown() {
  [ "$(active_caption)" = "$1" ] || return 1
  [ $# -lt 2 ] || control_rect "$2" >/dev/null || return 1
  local left top right bottom n below
  read -r left top right bottom < <(active_rect) || return 1
  below=$(windows | awk '$1 == "control" && (min == "" || $5 < min) { min = $5 } END { print min }')
  [ -n "$below" ] || below=$bottom
  n=$(pixels_of 000080 "$left" "$top" "$right" "$below") && [ "$n" -gt 0 ]
}
# COLOUR: the active window's picture has more pixels of that colour than of any other.
picture_mostly() {
  local left top right bottom
  read -r left top right bottom < <(picture_rect) || return 1
  [ "$("$window_pixel" "$window" --commonest "$left" "$top" "$right" "$bottom" 2>/dev/null)" = "$1" ]
}
# CONTROL: a left click at the centre of the active window's control with this text.
click() {
  local left top right bottom
  read -r left top right bottom < <(control_rect "$1") || fail "no control \"$1\" in \"$(active_caption)\""
  xdotool mousemove --window "$window" $(((left + right) / 2)) $(((top + bottom) / 2)) click 1 ||
    fail "xdotool could not click \"$1\""
}
# KEY: pressed with the pointer over the active window, which then has the keyboard.
press() {
  local left top right bottom
  read -r left top right bottom < <(active_rect) || fail "no active window to press $1 in"
  xdotool mousemove --window "$window" $(((left + right) / 2)) $(((top + bottom) / 2)) key "$1" ||
    fail "xdotool could not press $1"
}
program_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
# Waits for the program to end and sets program_status to its exit code.
wait_for_program_end() {
  wait_until "the program to end" program_ended
  program_status=0
  wait "$app_pid" || program_status=$?
  app_pid=""
}
