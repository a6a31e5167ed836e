#!/usr/bin/env bash
# Chaos play: the real game driven by random keys, each run recorded and then replayed, which
# must show the same cells frame for frame. A run that crashes, trips a sanitizer or replays
# otherwise fails the script, naming its seed; `velquon --chaos SEED --frames N --record FILE`
# plays it again.
#
# Usage: chaos.sh <velquon executable> <run folder> <first seed> <runs> <frames per run> [jobs]
# The seeds in chaos-seeds (beside this script) once failed and are always played first.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="$1"
first="$3"
runs="$4"
frames="$5"
jobs="${6:-1}"
source "$here/session.sh"
enter_scratch_run_folder "$2"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
mkdir records

# One run and its replay; prints "ok SEED FRAMES" or "FAIL SEED: why".
play() {
    local seed="$1" record="records/$1.vqrec" out="records/$1.out"
    "$game" --chaos "$seed" --frames "$frames" --record "$record" > "$out" 2>&1
    local code=$?
    if [ "$code" -ne 0 ]; then
        echo "FAIL $seed: the run ended with code $code: $(grep -v 'vertical sync' "$out" | head -n 3)"
        return
    fi
    "$game" --replay "$record" > "$out" 2>&1
    code=$?
    if [ "$code" -ne 0 ]; then
        echo "FAIL $seed: the replay ended with code $code: $(grep -v 'vertical sync' "$out" | head -n 3)"
        return
    fi
    local played
    played="$(sed -n 's/^replayed \([0-9]*\) frames.*/\1/p' "$out")"
    echo "ok $seed ${played:-0}"
    rm -f "$record" "$out"
}
export -f play
export game frames

seeds() {
    grep -v '^#' "$here/chaos-seeds" 2>/dev/null | grep -E '^[0-9]+$' || true
    seq "$first" $((first + runs - 1))
}

start=$(date +%s)
results="$(seeds | xargs -P "$jobs" -I{} bash -c 'play {}')"
failed="$(grep -c '^FAIL' <<<"$results" || true)"
passed="$(grep -c '^ok' <<<"$results" || true)"
played="$(awk '$1 == "ok" { sum += $3 } END { print sum + 0 }' <<<"$results")"
grep '^FAIL' <<<"$results" >&2 || true
echo "chaos: $passed runs replayed exactly, $failed failed, $played frames in $(( $(date +%s) - start )) s"
[ "$failed" -eq 0 ]
