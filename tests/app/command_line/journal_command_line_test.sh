#!/usr/bin/env bash
# --undo and --history through the real binary, without a display:
# journal_command_line_test.sh LARKSPUR JOURNAL_UPDATE_TARGET
# The update runs are made by journal_update_target, which journals them as
# the window's update does, into the journal under $XDG_STATE_HOME.
set -uo pipefail
bin=$1
update=$2
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_STATE_HOME="$work/state" "$@" \
    >"$work/out" 2>"$work/err" </dev/null
  status=$?
}

# Two files: one tagged and read-only, one without a tag.
mkdir "$work/music"
printf 'abcdefg%.0s' {1..60} >"$work/music/a.mp3"
printf 'TAG%-125s' "Old title" >>"$work/music/a.mp3"
printf 'abcdefg%.0s' {1..40} >"$work/music/b.mp3"
chmod 0444 "$work/music/a.mp3"
cp -p "$work/music/a.mp3" "$work/a.before"
cp -p "$work/music/b.mp3" "$work/b.before"

# Nothing recorded yet.
run "$bin" --history
[ "$status" = 0 ] || fail "--history without a journal exits with $status"
[ "$(cat "$work/out")" = "No update has been recorded." ] || fail "--history without a journal: $(cat "$work/out")"
run "$bin" --undo
[ "$status" = 1 ] || fail "--undo without a journal exits with $status"
[ "$(cat "$work/out")" = "There is no update to undo." ] || fail "--undo without a journal: $(cat "$work/out")"

env XDG_STATE_HOME="$work/state" "$update" "New title" "$work/music/a.mp3" "$work/music/b.mp3" \
  || fail "the update failed"
cmp -s "$work/music/a.mp3" "$work/a.before" && fail "the update did not write a.mp3"
[ "$(stat -c %a "$work/state/larkspur")" = 700 ] || fail "the journal folder is not 0700"

run "$bin" --history
[ "$status" = 0 ] || fail "--history exits with $status"
grep -Eqx '[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}  2 files' "$work/out" \
  || fail "--history lists '$(cat "$work/out")'"

run "$bin" --undo
[ "$status" = 0 ] || fail "--undo exits with $status: $(cat "$work/out" "$work/err")"
[ "$(cat "$work/out")" = "Undid the update of 2 files." ] || fail "--undo prints '$(cat "$work/out")'"
[ -s "$work/err" ] && fail "--undo writes errors: $(cat "$work/err")"
cmp -s "$work/music/a.mp3" "$work/a.before" || fail "a.mp3 was not put back"
cmp -s "$work/music/b.mp3" "$work/b.before" || fail "b.mp3 was not put back"
[ "$(stat -c %a "$work/music/a.mp3")" = 444 ] || fail "a.mp3 is no longer read-only"

run "$bin" --history
grep -Eq '  2 files  undone$' "$work/out" || fail "--history after the undo: '$(cat "$work/out")'"
run "$bin" --undo
[ "$status" = 1 ] || fail "a second --undo exits with $status"
[ "$(cat "$work/out")" = "There is no update to undo." ] || fail "a second --undo prints '$(cat "$work/out")'"

# A file another program changed since the run is left as it is and named;
# the exit status says that not every file was put back.
env XDG_STATE_HOME="$work/state" "$update" "Newer title" "$work/music/a.mp3" "$work/music/b.mp3" \
  || fail "the second update failed"
printf 'more' >>"$work/music/b.mp3"
cp -p "$work/music/b.mp3" "$work/b.changed"
run "$bin" --undo
[ "$status" = 1 ] || fail "--undo over a changed file exits with $status"
[ "$(sed -n 1p "$work/out")" = "Undid the update of 1 file." ] || fail "--undo over a changed file: $(cat "$work/out")"
grep -qx "1 file had been changed since and was left as it is:" "$work/out" || fail "no changed file named: $(cat "$work/out")"
grep -qx "$work/music/b.mp3" "$work/out" || fail "b.mp3 not named: $(cat "$work/out")"
cmp -s "$work/music/b.mp3" "$work/b.changed" || fail "the changed b.mp3 was touched"
cmp -s "$work/music/a.mp3" "$work/a.before" || fail "a.mp3 was not put back the second time"

# Options that do not go together.
run "$bin" --undo "$work/music/a.mp3"
[ "$status" = 1 ] || fail "--undo with a file exits with $status"
run "$bin" --undo --history
[ "$status" = 1 ] || fail "--undo --history exits with $status"

[ "$failures" = 0 ] && echo "journal command line: all checks passed"
exit $((failures > 0))
