#!/usr/bin/env bash
# The tutorial's game as a game maker builds it: installs the engine from this build into a
# scratch prefix, builds examples/tutorial against it, then runs it headless, once by itself for
# a few frames and once with its input script, and checks the exit codes and that the log shows
# every event the tutorial promises.
# Usage: tutorial.sh <source folder> <build folder> <C++ compiler> <CMAKE_PREFIX_PATH> <VQ_SANITIZE>
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" bash "$0" "$@"
fi
source "$(dirname "$0")/common.sh"

build_example tutorial
tutorial="$work/tutorial/tutorial"
for sound in pickup hit theme; do
    [ -s "$work/tutorial/data/$sound.wav" ] || fail "the build made no $sound.wav"
done

mkdir "$work/run"
cd "$work/run"

# A wrong option or an unreadable script ends it at once with code 2 and the reason, before any
# window opens.
printf '10 press NoSuchKey\n' > "$work/bad.script"
bad_runs=(
    "--bogus 3|unknown option --bogus"
    "--frames|no value for --frames"
    "--script $work/missing.script|cannot read $work/missing.script: no such file"
    "--script $work/bad.script|bad.script:1: press needs the name of a key"
)
for bad in "${bad_runs[@]}"; do
    read -r -a arguments <<< "${bad%%|*}"
    run 30 "$tutorial" "${arguments[@]}"
    [ "$code" -eq 2 ] || fail "tutorial ${bad%%|*} ended with code $code, not 2"
    grep -qF -- "${bad#*|}" "$work/out" || fail "tutorial ${bad%%|*} did not say \"${bad#*|}\""
    grep -qF -- "usage: $tutorial [--frames N] [--script FILE]" "$work/out" || fail "no usage line"
    [ ! -e velquon.log ] || fail "tutorial ${bad%%|*} started the engine"
done

# A sprite that does not load: the start function fails, before the first frame, with code 1 and
# the reason on the standard error.
mv "$work/tutorial/data/gem.sprite" "$work/gem.sprite"
run 60 "$tutorial" --frames 30
mv "$work/gem.sprite" "$work/tutorial/data/gem.sprite"
[ "$code" -eq 1 ] || fail "a missing sprite ended it with code $code, not 1"
grep -qx "the game could not start: cannot load the sprite $work/tutorial/data/gem.sprite" \
    "$work/out" || fail "a missing sprite did not say why"
grep -q 'step: 0$' velquon.log && fail "a frame ran after the failed start"
log_closed
echo "a missing sprite: the start failed cleanly, code 1"

# By itself: the frame limit ends it cleanly.
run 60 "$tutorial" --frames 30
[ "$code" -eq 0 ] || fail "--frames 30 ended it with code $code"
grep -q 'script: the frame limit of 30 frames is reached' velquon.log ||
    fail "the frame limit is not in the log"
log_closed
echo "ran 30 frames by itself"

# With its script: walks onto a gem, throws a stone at a wall, waits for comets to cross the
# world and quits with Escape; the game over ends the loop two seconds later, well before the
# frame limit. The script checks its own expectations; the log must also show every event the
# tutorial promises.
run 120 "$tutorial" --frames 900 --script "$top/examples/tutorial/demo.script"
[ "$code" -eq 0 ] || fail "the scripted run ended with code $code"
grep -qx 'tutorial: you quit, score 10' "$work/out" || fail "the scripted run's result"
grep -q 'frame limit' velquon.log && fail "the frame limit, not the game over, ended the run"
expected=(
    'loading: player from: .*player.sprite'
    'loading: gem from: .*gem.sprite'
    'loading: comet from: .*comet.sprite'
    'music: theme playing'
    'step: 0$'
    'step: 100$'
    'step: 200$'
    'keyboard: Right pressed'
    'keyboard: Right released'
    'collision: the player picked up a gem, 7 left'
    'sound: pickup'
    'mouse: left button pressed at window cell 4,14, world cell 4,29'
    'collision: a stone hit a wall'
    'timer: comet'
    'timer: clock'
    'out: comet [0-9]* left the world'
    'keyboard: Escape pressed'
    'game over: you quit, score 10'
    'timer: end'
    'script: 16 of 16 expectations met'
)
for line in "${expected[@]}"; do
    grep -q -- "$line" velquon.log || fail "the log lacks \"$line\""
done
[ "$(grep -c 'successful!' velquon.log)" -eq 3 ] || fail "not every sprite loaded without errors"
grep -q 'load error' velquon.log && fail "a sprite file has errors"
log_closed
echo "scripted run: 16 expectations met, ${#expected[@]} promised events in the log, exit code 0"

# The same script expecting a gem too many: the run ends with code 3 and names the line.
sed 's/^100  expect count gem 7$/100  expect count gem 8/' "$top/examples/tutorial/demo.script" \
    > "$work/greedy.script"
run 60 "$tutorial" --frames 120 --script "$work/greedy.script"
[ "$code" -eq 3 ] || fail "a failing expectation ended the run with code $code, not 3"
grep -qF 'greedy.script:15: failed at frame 100: expected 8 objects of type gem, found 7' \
    "$work/out" || fail "the failing expectation was not named"
echo "a failing expectation: named on the standard error, exit code 3"
