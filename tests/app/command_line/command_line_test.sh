#!/usr/bin/env bash
# The program's command line, through the real binary: command_line_test.sh LARKSPUR
# (That the files and playlists named are listed, in order, is read from the
# window's file list by scripts/atspi-test, which needs a display server.)
# Needs Xvfb and xauth for the display that refuses the program.
set -uo pipefail
bin=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Runs the program with the given environment changes and arguments; keeps
# the exit status in $status, the outputs in $work/out and $work/err.
run() {
  env "$@" >"$work/out" 2>"$work/err" </dev/null
  status=$?
}

nodisplay=(-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)

# --help and --version work without any display.
run "${nodisplay[@]}" "$bin" --help
[ "$status" = 0 ] || fail "--help exits with $status"
head -n1 "$work/out" | grep -qx 'Usage: larkspur \[OPTION\]\.\.\. \[FILE\]\.\.\.' || fail "--help prints no usage line: $(head -n1 "$work/out")"
grep -q -- '--version' "$work/out" || fail "--help does not name --version"
[ -s "$work/err" ] && fail "--help writes errors: $(cat "$work/err")"

run "${nodisplay[@]}" "$bin" --version
[ "$status" = 0 ] || fail "--version exits with $status"
[ "$(cat "$work/out")" = "larkspur 1.1.0.11" ] || fail "--version prints '$(cat "$work/out")'"

# An unknown option: one error line and the usage hint, status 1, nothing else.
for option in --bogus -x; do
  run "${nodisplay[@]}" "$bin" "$option" song.mp3
  [ "$status" = 1 ] || fail "$option exits with $status"
  [ "$(sed -n 1p "$work/err")" = "larkspur: Unknown option '${option#-*-}'." ] || [ "$(sed -n 1p "$work/err")" = "larkspur: Unknown option '${option#-}'." ] \
    || fail "$option gives '$(sed -n 1p "$work/err")'"
  [ "$(sed -n 2p "$work/err")" = "Try 'larkspur --help' for more information." ] || fail "$option gives no usage hint"
  [ "$(wc -l <"$work/err")" = 2 ] || fail "$option writes $(wc -l <"$work/err") error lines"
  [ -s "$work/out" ] && fail "$option writes to the standard output"
done

# An unknown character set: one error line and the usage hint, status 1,
# before any display is looked for; --help names the option.
run "${nodisplay[@]}" "$bin" --charset klingon song.mp3
[ "$status" = 1 ] || fail "--charset klingon exits with $status"
[ "$(sed -n 1p "$work/err")" = "larkspur: unknown character set 'klingon'" ] || fail "--charset klingon gives '$(sed -n 1p "$work/err")'"
[ "$(wc -l <"$work/err")" = 2 ] || fail "--charset klingon writes $(wc -l <"$work/err") error lines"
run "${nodisplay[@]}" "$bin" --help
grep -q -- '--charset NAME' "$work/out" || fail "--help does not name --charset"

# No display reachable: one clear line and status 1, not the plug-in's abort.
# The display variables name nothing that answers.
for setting in "" \
               "DISPLAY=:9731" \
               "DISPLAY=/nonexistent/x11-socket" \
               "WAYLAND_DISPLAY=$work/no-compositor" \
               "DISPLAY=:9731 WAYLAND_DISPLAY=no-compositor XDG_RUNTIME_DIR=$work"; do
  read -ra vars <<<"$setting"
  run "${nodisplay[@]}" "${vars[@]}" "$bin" song.mp3
  [ "$status" = 1 ] || fail "no display ($setting): exit status $status"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "no display ($setting): $(cat "$work/err")"
  grep -q '^larkspur: no display: ' "$work/err" || fail "no display ($setting): $(cat "$work/err")"
done

# The offscreen plug-in needs no display: --version aside, the check lets it
# pass (it would print "no display" otherwise); the window is not waited for.
run "${nodisplay[@]}" QT_QPA_PLATFORM=offscreen timeout 1 "$bin"
grep -q 'no display' "$work/err" && fail "offscreen asked for a display: $(cat "$work/err")"

# A platform plug-in that fails to start all the same (the environment names
# one that does not exist): one line with Qt's reason and status 1, not Qt's
# abort.
run "${nodisplay[@]}" QT_QPA_PLATFORM=no-such-platform "$bin" song.mp3
[ "$status" = 1 ] || fail "a platform that does not exist: exit status $status: $(cat "$work/err")"
[ "$(cat "$work/err")" = 'larkspur: no display: Could not find the Qt platform plugin "no-such-platform" in ""' ] \
  || fail "a platform that does not exist: $(cat "$work/err")"

# Runs the program for a few seconds where it needs no display (offscreen):
# started_and_running NAME ARG... fails unless it was still running when
# stopped (status 124 from timeout), i.e. it did not end at start, by an
# abort or otherwise.
offscreen=("${nodisplay[@]}" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime")
was_running() {
  [ "$status" = 124 ] || fail "$1: the program ended at start with status $status: $(cat "$work/err")"
  grep -Eq 'filesystem error|terminate|platform plugin' "$work/err" && fail "$1: $(cat "$work/err")"
}
started_and_running() {
  local name=$1
  shift
  run "${offscreen[@]}" timeout 3 "$bin" "$@"
  was_running "$name"
}
mkdir -m 700 "$work/runtime"
: >"$work/song.mp3"

# Started in a folder that has since been removed: rooted names still load,
# relative ones are named in the message at the end.
mkdir "$work/gone"
(cd "$work/gone" && rmdir "$work/gone" && exec env "${offscreen[@]}" timeout 3 "$bin" relative.mp3 "$work/song.mp3") \
  >"$work/out" 2>"$work/err" </dev/null
status=$?
was_running "removed current folder"
[ -d "$work/gone" ] && fail "the current folder was not removed"

# Names after "--" are file names for Qt too: "-platform x.mp3" there would
# otherwise make Qt look for a platform plug-in called "x.mp3".
started_and_running "-- -platform x.mp3" -- -platform x.mp3
started_and_running "-- -style x" "$work/song.mp3" -- -style x -reverse

# An X server that refuses the client (it lacks the server's cookie, as after
# su): one line saying so and status 1, not Qt's abort. The same server with
# the cookie takes the program.
if command -v Xvfb >/dev/null && command -v xauth >/dev/null; then
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  : >"$work/server-auth"
  : >"$work/display"
  xauth -q -f "$work/server-auth" add :0 . "$cookie"
  Xvfb -displayfd 3 -nolisten tcp -noreset -auth "$work/server-auth" -screen 0 640x480x24 \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
  for _ in $(seq 100); do
    [ "$(wc -l <"$work/display")" -ge 1 ] && break
    sleep 0.1
  done
  display=":$(tr -d '[:space:]' <"$work/display")"
  if [ "$display" = ":" ]; then
    fail "Xvfb reported no display: $(cat "$work/xvfb.log")"
  else
    : >"$work/no-cookie"
    run "${nodisplay[@]}" DISPLAY="$display" XAUTHORITY="$work/no-cookie" "$bin" song.mp3
    [ "$status" = 1 ] || fail "refused by the X server: exit status $status: $(cat "$work/err")"
    [ "$(wc -l <"$work/err")" = 1 ] || fail "refused by the X server: $(cat "$work/err")"
    grep -q "^larkspur: no display: the X display \"$display\" refused the connection: ." "$work/err" \
      || fail "refused by the X server: $(cat "$work/err")"
    : >"$work/cookie"
    xauth -q -f "$work/cookie" add "$display" . "$cookie"
    run "${nodisplay[@]}" DISPLAY="$display" XAUTHORITY="$work/cookie" QT_QPA_PLATFORM=xcb \
      XDG_RUNTIME_DIR="$work/runtime" timeout 3 "$bin"
    [ "$status" = 124 ] || fail "with the cookie: exit status $status: $(cat "$work/err")"
  fi
else
  fail "Xvfb and xauth are needed (scripts/setup installs them)"
fi

[ "$failures" = 0 ] && echo "command line: all checks passed"
exit $((failures > 0))
