#!/usr/bin/env bash
# examples/hello as a game maker builds it on the installed engine: built with the font the CMake
# package names, then run headless with its own script (hello.script), which must end with exit
# code 0, and with a script whose expectations fail, which must not.
# Usage: hello.sh <source folder> <build folder> <C++ compiler> <CMAKE_PREFIX_PATH> <VQ_SANITIZE>
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" bash "$0" "$@"
fi
source "$(dirname "$0")/common.sh"

build_example hello
grep -q 'HELLO_FONT_FILE=.*/DejaVuSansMono-Bold.ttf' "$work/hello/build.ninja" ||
    fail "hello was not given the package's font"
hello="$work/hello/hello"
mkdir "$work/run"
cd "$work/run"

run 60 "$hello" --frames 300 --script "$top/examples/hello/hello.script"
[ "$code" -eq 0 ] || fail "hello's own script ended with code $code"
grep -qx 'hello: 3 moves' "$work/out" || fail "hello did not walk three steps"
grep -q 'script: 6 of 6 expectations met' velquon.log || fail "the log lacks the script's result"
log_closed
echo "hello.script: three steps, a wall, Escape; 6 expectations met, exit code 0"

# The same walk, expecting what did not happen: the walker a cell further and a fourth move.
cat > "$work/wrong.script" <<'SCRIPT'
10 press Right
20 expect at walker 3 3
20 expect log walker: move 2
end expect count walker 2
SCRIPT
run 60 "$hello" --frames 40 --script "$work/wrong.script"
[ "$code" -eq 3 ] || fail "a script with failing expectations ended with code $code, not 3"
for line in "wrong.script:2: failed at frame 20: expected an object of type walker at 3,3, found them at 2,3" \
    "wrong.script:3: failed at frame 20: expected the log to hold \"walker: move 2\"" \
    "wrong.script:4: failed at the end: expected 2 objects of type walker, found 1"; do
    grep -qF -- "$line" "$work/out" || fail "hello did not say \"$line\""
done
log_closed
echo "a script with three failing expectations: each one named, exit code 3"
