#!/usr/bin/env bash
# The nivlet launcher, installed from the build with a stand-in for the program that records
# where it runs and what it was given: the per-user folder, its links, the arguments and exit
# code passed through, a second start, and the player's own files left alone; then the folders
# it falls back to, as an unprivileged player, when the usual one cannot be used or HOME is not
# set; last, with the real program, --help, -h, --version and an unknown option from anywhere.
# Usage: launcher_test.sh <configured build folder>
set -euo pipefail

build="$1"
work="$(mktemp -d)"
# Read-only folders are left behind by the checks; make them removable first.
trap 'chmod -R u+rwX "$work" 2> /dev/null; rm -rf "$work"' EXIT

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

# Where the stand-in writes, and the temporary folder the launcher may fall back to.
record="$work/record"
tmp="$work/tmp"
mkdir -p "$tmp"

run_launcher() { # home, XDG_DATA_HOME ("-" for unset), arguments...
    local home="$1" xdg="$2"
    shift 2
    mkdir -p "$home"
    if [ "$xdg" = "-" ]; then
        env -u XDG_DATA_HOME HOME="$home" TMPDIR="$tmp" STANDIN_RECORD="$record" "$launcher" "$@"
    else
        env HOME="$home" XDG_DATA_HOME="$xdg" TMPDIR="$tmp" STANDIN_RECORD="$record" \
            "$launcher" "$@"
    fi
}

expect_folder() { # folder the program must have run in
    [ "$(head -n 1 "$record")" = "$(readlink -f "$1")" ] ||
        fail "the program ran in $(head -n 1 "$record"), not $1"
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
    cmp -s - "$record" || fail "the arguments did not reach the program unchanged"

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
HOME="$work/h5" STANDIN_RECORD="$record" TMPDIR="$tmp" env -u XDG_DATA_HOME "$work/elsewhere-nivlet"
expect_folder "$work/h5/.local/share/nivlet"

# Nothing but the per-user folder appears in a fresh home.
[ "$(cd "$work/h5" && find . -mindepth 1 | sort | tr '\n' ' ')" = \
    "./.local ./.local/share ./.local/share/nivlet ./.local/share/nivlet/Resources ./.local/share/nivlet/vq-font.ttf " ] ||
    fail "the launcher wrote outside the per-user folder: $(cd "$work/h5" && find . -mindepth 1)"

# ---- Folders the game cannot use -------------------------------------------------------------
# As a player without privileges, for whom read-only means read-only (not so for root).
chmod 755 "$work"
chmod 1777 "$tmp"
as_player=()
own() { :; }
if [ "$(id -u)" -eq 0 ]; then
    as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
    own() { chown -R 65534:65534 "$@"; }
fi
player_uid="$("${as_player[@]}" id -u)"
mkdir -m 1777 "$work/records"
record="$work/records/record"

launch_as_player() { # NAME=value... -- arguments...; its standard error goes to $work/err
    local vars=()
    while [ "$1" != "--" ]; do
        vars+=("$1")
        shift
    done
    shift
    rm -f "$record"
    "${as_player[@]}" env -i PATH="$PATH" TMPDIR="$tmp" STANDIN_RECORD="$record" "${vars[@]}" \
        "$launcher" "$@" 2> "$work/err"
}

new_home() { # name; prints the path of a fresh home of the player's
    mkdir -p "$work/$1"
    own "$work/$1"
    echo "$work/$1"
}

expect_said() { # text the launcher must have written on the standard error
    grep -qF -- "$1" "$work/err" || fail "the launcher did not say \"$1\"; it said: $(cat "$work/err")"
}

personal_tmp="$tmp/nivlet-$player_uid"
expect_temporary() { # why the usual folder was refused
    expect_folder "$personal_tmp"
    expect_said "$1"
    expect_said "running in the temporary folder $personal_tmp instead"
    [ "$(stat -c '%a %u' "$personal_tmp")" = "700 $player_uid" ] ||
        fail "the temporary folder is $(stat -c '%a %u' "$personal_tmp"), not private to the player"
}

# A read-only folder that holds the links and the game's log: the game runs there and says on
# the death screen why a run is not saved, so the launcher only warns.
home="$(new_home ro-links)"
launch_as_player HOME="$home" -- || fail "the first start as the player failed: $(cat "$work/err")"
folder="$home/.local/share/nivlet"
"${as_player[@]}" touch "$folder/velquon.log"
chmod 555 "$folder"
launch_as_player HOME="$home" -- --help || fail "the launcher failed in a read-only folder"
expect_folder "$folder"
[ "$(sed -n 2p "$record")" = "--help" ] || fail "--help did not reach the program"
expect_said "$folder is read-only: the game runs there, but cannot save high scores"
[ ! -e "$personal_tmp" ] || fail "the launcher made a temporary folder it did not need"

# The folder is refused, with its reason, and the temporary folder of the player is taken when
# the usual one cannot be made, is read-only without the links, or keeps a read-only log; and
# when HOME is unset, empty or relative.
home="$(new_home ro-empty)"
mkdir -p "$home/.local/share/nivlet"
own "$home/.local"
chmod 555 "$home/.local/share/nivlet"
launch_as_player HOME="$home" --
expect_temporary "cannot run in $home/.local/share/nivlet: it is read-only and lacks the links"

rm -rf "$personal_tmp"
home="$(new_home ro-home)"
chmod 555 "$home"
launch_as_player HOME="$home" --
expect_temporary "cannot run in $home/.local/share/nivlet: it cannot be made"

home="$(new_home ro-log)"
launch_as_player HOME="$home" -- || fail "the first start as the player failed: $(cat "$work/err")"
"${as_player[@]}" touch "$home/.local/share/nivlet/velquon.log"
chmod 444 "$home/.local/share/nivlet/velquon.log"
launch_as_player HOME="$home" --
expect_temporary "its log velquon.log is read-only"

for no_home in "" "HOME=" "HOME=relative/home"; do
    code=0
    launch_as_player $no_home STANDIN_EXIT=3 -- --fullscreen || code=$?
    [ "$code" -eq 3 ] || fail "with ${no_home:-HOME unset} the launcher exited with $code, not 3"
    expect_temporary "HOME is not set to a folder"
    [ "$(sed -n 2p "$record")" = "--fullscreen" ] || fail "the arguments were lost without HOME"
done
[ ! -e relative ] && [ ! -e "$work/relative" ] || fail "a relative HOME was used"

# XDG_DATA_HOME comes first, ~/.local/share next.
home="$(new_home xdg-ro)"
mkdir -p "$work/xdg-ro-data"
chmod 555 "$work/xdg-ro-data"
launch_as_player HOME="$home" XDG_DATA_HOME="$work/xdg-ro-data" --
expect_folder "$home/.local/share/nivlet"
expect_said "cannot run in $work/xdg-ro-data/nivlet: it cannot be made"
launch_as_player XDG_DATA_HOME="$work/xdg-ro-data" --
expect_temporary "cannot run in $work/xdg-ro-data/nivlet: it cannot be made"

# The temporary folder is the player's own: a link put in its place, or a folder of someone
# else's, is never used or written into; the launcher makes a fresh private folder beside it.
# One of the player's own that others may read is made private again.
# The link leads to a folder of the player's, which the launcher must not take over either.
mkdir -p "$work/bait"
own "$work/bait"
chmod 777 "$work/bait"
home="$(new_home ro-home-2)"
chmod 555 "$home"
squatters=(link)
[ "$(id -u)" -eq 0 ] && squatters+=(foreign)
for squatter in "${squatters[@]}"; do
    rm -rf "$personal_tmp" "$tmp"/nivlet-"$player_uid".*
    if [ "$squatter" = link ]; then
        ln -s "$work/bait" "$personal_tmp"
    else
        mkdir -m 777 "$personal_tmp"
    fi
    launch_as_player HOME="$home" --
    ran_in="$(head -n 1 "$record")"
    [[ "$ran_in" == "$tmp/nivlet-$player_uid."* ]] ||
        fail "with a $squatter in place of the temporary folder the program ran in $ran_in"
    [ "$(stat -c '%a %u' "$ran_in")" = "700 $player_uid" ] ||
        fail "the fresh temporary folder is $(stat -c '%a %u' "$ran_in")"
    [ -z "$(ls -A "$work/bait")" ] && [ -z "$(ls -A "$personal_tmp/")" ] &&
        [ "$(stat -c %a "$work/bait")" = 777 ] ||
        fail "the launcher used a $squatter in place of the temporary folder"
done
if [ "$(id -u)" -eq 0 ]; then
    # Root, who could change any folder, still takes none of another user's.
    mkdir -m 755 "$tmp/nivlet-0"
    chown 65534:65534 "$tmp/nivlet-0"
    rm -f "$record"
    env -i PATH="$PATH" TMPDIR="$tmp" STANDIN_RECORD="$record" "$launcher" 2> "$work/err"
    ran_in="$(head -n 1 "$record")"
    [[ "$ran_in" == "$tmp/nivlet-0."* ]] || fail "root ran in $ran_in, not a fresh folder"
    [ "$(stat -c '%a %u' "$tmp/nivlet-0")" = "755 65534" ] && [ -z "$(ls -A "$tmp/nivlet-0")" ] ||
        fail "root used another user's temporary folder"
fi
rm -rf "$personal_tmp" "$tmp"/nivlet-"$player_uid".*
mkdir -m 755 "$personal_tmp"
own "$personal_tmp"
launch_as_player HOME="$home" --
expect_temporary "cannot run in $home/.local/share/nivlet"

# With no folder at all, the program still starts, in the current folder.
chmod 555 "$tmp"
rm -rf "$personal_tmp"
code=0
(cd "$work/records" && launch_as_player HOME="$home" STANDIN_EXIT=5 --) || code=$?
[ "$code" -eq 5 ] || fail "with no folder the launcher exited with $code, not the program's 5"
[ "$(head -n 1 "$record")" = "$work/records" ] || fail "with no folder the program ran in $(head -n 1 "$record")"
expect_said "starting in $work/records as a last resort"
chmod 1777 "$tmp"
rm -f "$record"

# ---- The real program through the launcher ---------------------------------------------------
# --help, -h, --version and an unknown option answer from anywhere, even where no folder can be
# used, under the name the player typed.
real="$work/real"
cmake --install "$build" --component game --prefix "$real" > /dev/null
real_launcher="$(find "$real" -name nivlet -type f -perm -u+x)"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
ln -s "$real_launcher" "$work/records/owl-game"
chmod 555 "$tmp"
ask() { # launcher, arguments...; standard output and error go to $work/out and $work/err
    local code=0
    (cd "$work/records" && "${as_player[@]}" env -i PATH="$PATH" TMPDIR="$tmp" HOME="$home" \
        "$@" > "$work/out" 2> "$work/err") || code=$?
    return "$code"
}
ask "$real_launcher" --help || fail "nivlet --help failed: $(cat "$work/err")"
head -n 1 "$work/out" |
    grep -q '^Usage: nivlet \[--fullscreen\] \[--seed N\] \[--record FILE\] \[-h | --help\] \[--version\]$' ||
    fail "nivlet --help printed: $(head -n 3 "$work/out")"
cp "$work/out" "$work/help"
ask "$real_launcher" -h || fail "nivlet -h failed"
cmp -s "$work/out" "$work/help" || fail "-h printed something else than --help"
ask "$work/records/owl-game" --help || fail "owl-game --help failed"
head -n 1 "$work/out" | grep -q '^Usage: owl-game ' || fail "a link named owl-game printed $(head -n 1 "$work/out")"
ask "$real_launcher" --version || fail "nivlet --version failed"
[ "$(cat "$work/out")" = "nivlet $version" ] || fail "nivlet --version printed $(cat "$work/out")"
code=0
ask "$real_launcher" -x || code=$?
[ "$code" -eq 2 ] || fail "nivlet -x exited with $code, not 2"
[ ! -s "$work/out" ] || fail "nivlet -x wrote on the standard output: $(cat "$work/out")"
grep -qx "nivlet: unknown option '-x'" "$work/err" && grep -q '^Usage: nivlet ' "$work/err" ||
    fail "nivlet -x said: $(cat "$work/err")"
chmod 1777 "$tmp"
[ -z "$(find "$work/records" -mindepth 1 -not -name owl-game)" ] ||
    fail "the answers left files behind: $(ls -A "$work/records")"

echo "launcher: all checks passed"
