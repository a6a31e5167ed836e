#!/usr/bin/env bash
# The nivlet launcher, installed from the build with a stand-in for the program that records
# where it runs and what it was given: the per-user folder, its links, the arguments and exit
# code passed through, a second start, and the player's own files left alone.
# Usage: launcher_test.sh <configured build folder>
set -euo pipefail

build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

tree="$work/tree"
cmake --install "$build" --component game --prefix "$tree" > /dev/null
launcher="$(find "$tree" -name nivlet -type f -perm -u+x)"
program="$(find "$tree" -name velquon -type f)"
resources="$(find "$tree" -name Resources -type d)"
[ -n "$launcher" ] && [ -n "$program" ] && [ -n "$resources" ] ||
    fail "the install lacks the launcher, the program or the resources"
font="$(sed -n 's/^font="\(.*\)"$/\1/p' "$launcher")"

# The stand-in writes its working folder, then each argument on a line, and exits with the code
# given in STANDIN_EXIT.
cat > "$program" <<'STANDIN'
#!/bin/sh
{ pwd; for a in "$@"; do echo "$a"; done; } > "$STANDIN_RECORD"
exit "${STANDIN_EXIT:-0}"
STANDIN

run_launcher() { # home, XDG_DATA_HOME ("-" for unset), arguments...
    local home="$1" xdg="$2"
    shift 2
    mkdir -p "$home"
    if [ "$xdg" = "-" ]; then
        env -u XDG_DATA_HOME HOME="$home" STANDIN_RECORD="$work/record" "$launcher" "$@"
    else
        env HOME="$home" XDG_DATA_HOME="$xdg" STANDIN_RECORD="$work/record" "$launcher" "$@"
    fi
}

expect_folder() { # folder the program must have run in
    [ "$(head -n 1 "$work/record")" = "$(readlink -f "$1")" ] ||
        fail "the program ran in $(head -n 1 "$work/record"), not $1"
    [ "$(readlink "$1/Resources")" = "$resources" ] || fail "$1/Resources does not link the resources"
    [ "$(readlink "$1/vq-font.ttf")" = "$font" ] || fail "$1/vq-font.ttf does not link $font"
    [ -f "$1/Resources/Sprites/player.sprite" ] || fail "the owl's sprite is not reachable from $1"
}

# Where the folder goes: XDG_DATA_HOME when it is absolute, ~/.local/share otherwise.
run_launcher "$work/h1" -
expect_folder "$work/h1/.local/share/nivlet"
run_launcher "$work/h2" "$work/data"
expect_folder "$work/data/nivlet"
run_launcher "$work/h3" ""
expect_folder "$work/h3/.local/share/nivlet"
run_launcher "$work/h4" "relative/data"
expect_folder "$work/h4/.local/share/nivlet"
[ ! -e "relative" ] && [ ! -e "$work/h4/relative" ] || fail "a relative XDG_DATA_HOME was used"

# Arguments arrive unchanged, and the program's exit code is the launcher's.
code=0
STANDIN_EXIT=7 run_launcher "$work/h1" - --test "two words" "" || code=$?
[ "$code" -eq 7 ] || fail "the launcher exited with $code, not the program's 7"
printf '%s\n' "$(readlink -f "$work/h1/.local/share/nivlet")" --test "two words" "" |
    cmp -s - "$work/record" || fail "the arguments did not reach the program unchanged"

# A second start reuses the folder: the player's files stay, a stale link follows the install.
folder="$work/h1/.local/share/nivlet"
printf 'name,seeds,levels,time\nABC,20,2,31.5\n' > "$folder/highscores.csv"
cp "$folder/highscores.csv" "$work/scores.before"
echo "old log" > "$folder/velquon.log"
ln -sfn "$work/gone" "$folder/Resources"
run_launcher "$work/h1" -
expect_folder "$folder"
cmp -s "$folder/highscores.csv" "$work/scores.before" || fail "the high scores changed"
[ "$(cat "$folder/velquon.log")" = "old log" ] || fail "the launcher touched the log"

# A real file or folder the player put in place of a link is left alone, inside and out.
rm "$folder/Resources" "$folder/vq-font.ttf"
mkdir -p "$folder/Resources/Sprites"
echo "mine" > "$folder/Resources/Sprites/player.sprite"
echo "my font" > "$folder/vq-font.ttf"
run_launcher "$work/h1" -
[ ! -L "$folder/Resources" ] && [ "$(cd "$folder/Resources" && find . | sort | tr '\n' ' ')" = \
    ". ./Sprites ./Sprites/player.sprite " ] || fail "the player's own Resources folder was changed"
[ ! -L "$folder/vq-font.ttf" ] && [ "$(cat "$folder/vq-font.ttf")" = "my font" ] ||
    fail "the player's own font was replaced"

# Started through a link elsewhere (as from a menu or another bin folder), it still finds the
# installed program.
ln -s "$launcher" "$work/elsewhere-nivlet"
HOME="$work/h5" STANDIN_RECORD="$work/record" env -u XDG_DATA_HOME "$work/elsewhere-nivlet"
expect_folder "$work/h5/.local/share/nivlet"

# Nothing but the per-user folder appears in a fresh home.
[ "$(cd "$work/h5" && find . -mindepth 1 | sort | tr '\n' ' ')" = \
    "./.local ./.local/share ./.local/share/nivlet ./.local/share/nivlet/Resources ./.local/share/nivlet/vq-font.ttf " ] ||
    fail "the launcher wrote outside the per-user folder: $(cd "$work/h5" && find . -mindepth 1)"

echo "launcher: all checks passed"
