#!/usr/bin/env bash
# Runs the game's self-test (velquon --test) in a scratch copy of the run folder, pressing real
# keys (Escape, Q, P, W) at its windows the whole time, and expects every check to pass, the
# player's high-score table to come back byte for byte and the results in every place they go.
# Usage: self_test.sh <velquon executable> <run folder with vq-font.ttf and Resources>
set -euo pipefail

game="$1"
run_folder="$2"
expected_checks=212
source "$(dirname "$0")/session.sh"
enter_scratch_run_folder "$run_folder"

fail() {
    echo "FAIL: $*" >&2
    if [ -f velquon.log ]; then
        echo "failed checks (each with the detail line before it, when it has one):" >&2
        grep -B1 'result: failed$' velquon.log | sed 's/^/  /' >&2 || true
    fi
    [ -f test.out ] && grep -B1 'result: failed$' test.out | sed 's/^/  console: /' >&2 || true
    exit 1
}

# A player's table with bytes the game would not write itself, to show it is left untouched.
printf 'name,seeds,levels,time\r\nABC,9,2,30.00\r\nnot a row\n7,1,2.5' > highscores.csv
cp highscores.csv player_table

"$game" --test > test.out 2>&1 &
pid=$!

# Real input must change nothing: keep pressing keys at whichever test window is open.
presses=0
while kill -0 "$pid" 2>/dev/null; do
    wid="$(xdotool search --name '^velquon$' 2>/dev/null | head -n 1 || true)"
    if [ -n "$wid" ]; then
        for key in Escape q p w; do
            xdotool windowfocus "$wid" key "$key" 2>/dev/null && presses=$((presses + 1)) || true
        done
    fi
    sleep 0.3
done
code=0
wait "$pid" || code=$?
pid=""
echo "pressed $presses real keys while the self-test ran"
[ "$presses" -gt 0 ] || fail "no test window was found to press keys at"

sed 's/^/  /' test.out
grep -qx "testing complete! $expected_checks passed, 0 failed" test.out ||
    fail "the console does not report $expected_checks passed, 0 failed"
grep -qx "testing log saved to velquon.log" test.out || fail "the console does not name the log"
[ "$code" -eq 0 ] || fail "the self-test ended with code $code"
[ "$(cat gametests_results.txt)" = "$expected_checks 0" ] || fail "gametests_results.txt is wrong"
for line in "suite passed: Normal" "suite passed: Errors" "suite passed: Edge Cases" \
            "game tests: $expected_checks passed, 0 failed"; do
    grep -q "$line\$" velquon.log || fail "the log lacks \"$line\""
done
cmp -s highscores.csv player_table || fail "the player's highscores.csv changed"
[ ! -e highscores.csv.testbackup ] || fail "the backup of the player's table was left behind"
grep 'average ms per frame' velquon.log | sed 's/^/frame budget: /' || true
echo "self-test passed"
