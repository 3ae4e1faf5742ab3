#!/bin/sh
# Plays levels with the bot (--autoplay), each with several seeds, in a fresh data folder per
# run. Fails on any exit code other than 0, any output but one result line, or anything a
# sanitizer reports.
#   autoplay_soak.sh BINARY FIRST_LEVEL LAST_LEVEL SEEDS
set -u
bin=$1 first=$2 last=$3 seeds=$4
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failed=0 runs=0
level=$first
while [ "$level" -le "$last" ]; do
  seed=1
  while [ "$seed" -le "$seeds" ]; do
    runs=$((runs + 1))
    "$bin" --headless --autoplay --level "$level" --seed "$seed" --data-dir "$work/d$level.$seed" \
      >"$work/out" 2>"$work/err"
    code=$?
    line=$(cat "$work/out")
    if [ "$code" -ne 0 ] || ! echo "$line" | grep -Eq "^result: (win level=$level stars=[0-3]|lose level=$level)$" ||
      grep -Eq "AddressSanitizer|LeakSanitizer|runtime error" "$work/err"; then
      echo "level $level seed $seed: exit $code, '$line'"
      grep -E "AddressSanitizer|LeakSanitizer|runtime error|error" "$work/err" | head -5
      failed=$((failed + 1))
    fi
    seed=$((seed + 1))
  done
  level=$((level + 1))
done
echo "$runs runs, $failed failed"
[ "$failed" -eq 0 ]
