#!/usr/bin/env bash
# The program's command line, through the real binary: command_line_test.sh LARKSPUR
# (That the files and playlists named are listed, in order, is read from the
# window's file list by scripts/atspi-test, which needs a display server.)
set -uo pipefail
bin=$1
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

[ "$failures" = 0 ] && echo "command line: all checks passed"
exit $((failures > 0))
