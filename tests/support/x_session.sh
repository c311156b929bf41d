# Shell helpers of the tests that run a program on a private X server; sourced, not run.
# The sourcing script defines fail MESSAGE (which must not return) and sets `work` to its
# scratch folder; start_private_x_server sets DISPLAY and xvfb_pid.

# A process that outlives a polite request for two seconds is killed (SDL, for one, turns
# SIGTERM into a quit request that a modal loop may never read).
stop_process() {
  local pid=$1 tries=20
  kill "$pid" 2>/dev/null
  while kill -0 "$pid" 2>/dev/null && [ "$tries" -gt 0 ]; do sleep 0.1; tries=$((tries - 1)); done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# Xvfb on display :N, unless that number is taken; a server that cannot take its number ends.
start_x_server() {
  local n=$1 limit=$((SECONDS + 10))
  { [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; } && return 1
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp 2>"$work/xvfb.log" &
  xvfb_pid=$!
  while [ "$SECONDS" -lt "$limit" ]; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
      wait "$xvfb_pid" 2>/dev/null
      xvfb_pid=""
      return 1
    fi
    if DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then
      sleep 0.2  # a server that lost the race for the number ends at once
      kill -0 "$xvfb_pid" 2>/dev/null && return 0
    fi
    sleep 0.1
  done
  fail "the X server on :$n did not start"
}

# A display number nobody uses: other runs may start servers at the same moment and their lock
# files cannot be relied on, so a server that cannot take its number ends and the next is tried.
start_private_x_server() {
  local first=$((100 + ($$ + RANDOM) % 800)) n
  for ((n = first; n < first + 20; n++)); do
    start_x_server "$n" && break
  done
  [ -n "$xvfb_pid" ] || fail "no free display from :$first on"
  export DISPLAY=":$n"
}
