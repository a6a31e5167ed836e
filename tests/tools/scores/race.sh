#!/usr/bin/env bash
# Two games saving into one table at the same moment, through nivlet-scores. PAIRS times, two
# adds are started together on a full table of ten rows; KILLS times more, one of the two is
# killed with SIGKILL at a random moment. After every pair the table must pass
# "nivlet-scores check" and hold ten rows; after a free pair it holds exactly the best ten of the
# old rows and both runs, after a kill the best ten of the old rows, the surviving run and
# perhaps the killed one. Prints the counts, and fails when any pair broke a rule.
# Usage: race.sh <nivlet-scores> [pairs (500)] [kills (200)] [adder (the same program)]
# The adder, when given, runs the adds instead (an older build, to compare).
set -euo pipefail

tool="$(realpath "$1")"
pairs="${2:-500}"
kills="${3:-200}"
adder="$(realpath "${4:-$1}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

old_seeds=(100 90 80 70 60 50 40 30 20 10)
full_table() {
    echo "name,seeds,levels,time"
    for i in "${!old_seeds[@]}"; do
        echo "R1$i,${old_seeds[$i]},1,5.00"
    done
}

# A run's seeds: 1 to 149, never a multiple of ten, so no run ties a row. Below 10 it does not
# rank.
run_seeds() {
    local seeds=10
    while ((seeds % 10 == 0)); do
        seeds=$((RANDOM % 149 + 1))
    done
    echo "$seeds"
}

# The seeds of the best ten of the old rows and the given runs, best first.
best_ten() {
    printf '%s\n' "${old_seeds[@]}" "$@" | sort -nr | head -n 10 | tr '\n' ' '
}

table_seeds() {
    tail -n +2 highscores.csv | cut -d, -f2 | tr '\n' ' '
}

invalid=0 empty=0 lost=0 failed=0 broken=0
# Checks the table after a pair; the allowed seeds lists are the tables that may result.
judge() { # what, allowed seed list...
    local what="$1"
    shift
    local ok=1
    if [ ! -s highscores.csv ] || [ "$(tail -n +2 highscores.csv | wc -l)" -eq 0 ]; then
        empty=$((empty + 1))
        ok=0
    fi
    if ! "$tool" check > check.out 2>&1; then
        invalid=$((invalid + 1))
        ok=0
    fi
    local seeds
    seeds="$(table_seeds 2>/dev/null || true)"
    local allowed found=0
    for allowed in "$@"; do
        [ "$seeds" = "$allowed" ] && found=1
    done
    if [ "$found" -eq 0 ]; then
        lost=$((lost + 1))
        ok=0
    fi
    if [ "$ok" -eq 0 ]; then
        broken=$((broken + 1))
        if [ "$broken" -le 3 ]; then
            echo "$what: table [$seeds], expected one of: $(printf '[%s] ' "$@")" >&2
            sed 's/^/  check: /' check.out >&2
        fi
    fi
}

# Every add must end with 0 (saved or not ranked); 1 means the save failed.
expect_done() { # pid
    local code=0
    wait "$1" || code=$?
    if [ "$code" -ne 0 ]; then
        failed=$((failed + 1))
    fi
}

for pair in $(seq 1 "$pairs"); do
    full_table > highscores.csv
    a="$(run_seeds)"
    b="$(run_seeds)"
    while [ "$b" = "$a" ]; do b="$(run_seeds)"; done
    "$adder" add AAA "$a" 1 5 > a.out 2>&1 &
    first=$!
    "$adder" add BBB "$b" 1 5 > b.out 2>&1 &
    second=$!
    expect_done "$first"
    expect_done "$second"
    judge "pair $pair ($a, $b)" "$(best_ten "$a" "$b")"
done
free=("$broken" "$invalid" "$empty" "$lost" "$failed")
broken=0 invalid=0 empty=0 lost=0 failed=0

landed=0
for pair in $(seq 1 "$kills"); do
    full_table > highscores.csv
    a="$(run_seeds)"
    b="$(run_seeds)"
    while [ "$b" = "$a" ]; do b="$(run_seeds)"; done
    "$adder" add AAA "$a" 1 5 > a.out 2>&1 &
    first=$!
    "$adder" add BBB "$b" 1 5 > b.out 2>&1 &
    second=$!
    # Up to 20 ms: from before the program has started to after it has saved.
    sleep "0.0$(printf '%02d' $((RANDOM % 20)))"
    if ((RANDOM % 2)); then
        victim=$first survivor=$second killed_seeds=$a kept_seeds=$b
    else
        victim=$second survivor=$first killed_seeds=$b kept_seeds=$a
    fi
    kill -KILL "$victim" 2>/dev/null && landed=$((landed + 1)) || true
    wait "$victim" 2>/dev/null || true
    expect_done "$survivor"
    judge "killed pair $pair (kept $kept_seeds, killed $killed_seeds)" \
        "$(best_ten "$kept_seeds")" "$(best_ten "$kept_seeds" "$killed_seeds")"
done

echo "free pairs: $pairs; tables broken: ${free[0]} (invalid: ${free[1]}, empty: ${free[2]}," \
    "a ranking run lost: ${free[3]}); adds that failed: ${free[4]}"
echo "killed pairs: $kills ($landed kills reached a running add); tables broken: $broken" \
    "(invalid: $invalid, empty: $empty, a ranking run lost: $lost); adds that failed: $failed"
[ "$((broken + free[0]))" -eq 0 ] && [ "$((failed + free[4]))" -eq 0 ]
