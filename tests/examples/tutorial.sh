#!/usr/bin/env bash
# The tutorial's game as a game maker builds it: installs the engine from this build into a
# scratch prefix, builds examples/tutorial against it, then runs it headless, once by itself for
# a few frames and once with its input script, and checks the exit codes and that the log shows
# every event the tutorial promises.
# Usage: tutorial.sh <source folder> <build folder> <C++ compiler> <CMAKE_PREFIX_PATH> <VQ_SANITIZE>
set -euo pipefail

top="$(cd "$1" && pwd)"
build="$2"
compiler="$3"
prefix_path="$4"
sanitize="$5"
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" bash "$0" "$@"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ALSOFT_DRIVERS=null
# The software GL driver leaks a little and unloads itself before exit; the engine's own leaks
# are checked by the unit tests.
export ASAN_OPTIONS="detect_leaks=0"

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/out" ] && sed 's/^/  program: /' "$work/out" >&2
    [ -f "$work/run/velquon.log" ] && sed 's/^/  log: /' "$work/run/velquon.log" >&2
    exit 1
}

prefix="$work/prefix"
cmake --install "$build" --component engine --prefix "$prefix" > /dev/null

# A sanitized engine needs the sanitizer runtime in the game that links it.
flags="-Wall -Wextra -Wpedantic -Werror"
link_flags=""
case "$sanitize" in
ON | on | TRUE | true | 1)
    flags="$flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
    link_flags="-fsanitize=address,undefined"
    ;;
esac
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$top/examples/tutorial" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_COMPILER="$compiler" "${launcher[@]}" \
      -DCMAKE_PREFIX_PATH="$prefix;$prefix_path" -DCMAKE_CXX_FLAGS="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS="$link_flags" > "$work/configure.log" ||
    { cat "$work/configure.log"; fail "the tutorial does not configure on the installed engine"; }
cmake --build "$work/build" > "$work/build.log" ||
    { cat "$work/build.log"; fail "the tutorial does not build on the installed engine"; }
tutorial="$work/build/tutorial"
for sound in pickup hit theme; do
    [ -s "$work/build/data/$sound.wav" ] || fail "the build made no $sound.wav"
done
echo "built against the engine installed in $prefix"

mkdir "$work/run"
cd "$work/run"

# A wrong option or an unreadable script ends it at once with code 2 and the reason, before any
# window opens.
printf '10 press NoSuchKey\n' > "$work/bad.script"
bad_runs=(
    "--bogus 3|unknown option --bogus"
    "--frames|no value for --frames"
    "--script $work/missing.script|cannot read $work/missing.script"
    "--script $work/bad.script|bad.script:1: cannot read \"10 press NoSuchKey\""
)
for run in "${bad_runs[@]}"; do
    read -r -a arguments <<< "${run%%|*}"
    code=0
    "$tutorial" "${arguments[@]}" > "$work/out" 2>&1 || code=$?
    [ "$code" -eq 2 ] || fail "tutorial ${run%%|*} ended with code $code, not 2"
    grep -qF -- "${run#*|}" "$work/out" || fail "tutorial ${run%%|*} did not say \"${run#*|}\""
done

# By itself: the frame limit ends it cleanly.
code=0
timeout 60 "$tutorial" --frames 30 > "$work/out" 2>&1 || code=$?
[ "$code" -eq 0 ] || fail "--frames 30 ended it with code $code"
grep -q 'frame limit of 30 reached' velquon.log || fail "the frame limit is not in the log"
[ "$(tail -n 2 velquon.log | head -n 1)" = "---velquon log end---" ] || fail "the log was not closed"
echo "ran 30 frames by itself"

# With the input script: walks onto a gem, throws a stone at a wall, waits for comets to cross
# the world and quits with Escape; the game over ends the loop two seconds later, well before
# the frame limit.
code=0
timeout 120 "$tutorial" --frames 900 --script "$top/examples/tutorial/demo.script" \
    > "$work/out" 2>&1 || code=$?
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
)
for line in "${expected[@]}"; do
    grep -q -- "$line" velquon.log || fail "the log lacks \"$line\""
done
[ "$(grep -c 'successful!' velquon.log)" -eq 3 ] || fail "not every sprite loaded without errors"
grep -q 'load error' velquon.log && fail "a sprite file has errors"
[ "$(tail -n 2 velquon.log | head -n 1)" = "---velquon log end---" ] || fail "the log was not closed"
echo "scripted run: ${#expected[@]} promised events in the log, exit code 0"
