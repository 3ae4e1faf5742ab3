#!/bin/sh
# Record and replay through the program: a bot's recorded run, replayed in a fresh data
# folder, gives the same trace byte for byte; an unreadable recording ends with exit code 2
# and one line naming the file and line; a recording cut short replays up to the cut.
#   replay_check.sh BINARY LEVEL SEED
set -u
bin=$1 level=$2 seed=$3
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$bin" --headless --autoplay --level "$level" --seed "$seed" --data-dir "$work/a" --record "$work/rec.jsonl" \
  --trace >"$work/t1" 2>"$work/e1" || fail "recording run: exit $?"
grep -q '^result: ' "$work/e1" || fail "no result line on standard error while tracing"
grep -qv '^{"t":[0-9.]*,"ev":"[a-z_]*".*}$' "$work/t1" && fail "standard output is not only trace lines"
grep -q '"ev":"win"\|"ev":"lose"' "$work/t1" || fail "the trace has no result"

"$bin" --headless --data-dir "$work/b" --replay "$work/rec.jsonl" --trace >"$work/t2" 2>"$work/e2" ||
  fail "replay: exit $?"
cmp -s "$work/t1" "$work/t2" || { diff "$work/t1" "$work/t2" | head -5; fail "the replay's trace differs"; }

printf 'garbage\n' >"$work/bad.jsonl"
"$bin" --headless --data-dir "$work/c" --replay "$work/bad.jsonl" >/dev/null 2>"$work/e3"
code=$?
[ "$code" -eq 2 ] || fail "unreadable header: exit $code, not 2"
grep -q "bad.jsonl:1: " "$work/e3" || fail "no line naming the file and line: $(cat "$work/e3")"
"$bin" --headless --data-dir "$work/c" --replay "$work/missing.jsonl" >/dev/null 2>&1
[ $? -eq 2 ] || fail "missing recording: exit code not 2"

# The header and the first half of the events, then a line cut in the middle.
events=$(($(wc -l <"$work/rec.jsonl") - 2))
head -n $((1 + events / 2)) "$work/rec.jsonl" >"$work/cut.jsonl"
printf '{"frame":9' >>"$work/cut.jsonl"
"$bin" --headless --data-dir "$work/d" --replay "$work/cut.jsonl" --trace >"$work/t4" 2>"$work/e4" ||
  fail "cut replay: exit $?"
grep -q "cut.jsonl:$((2 + events / 2)): " "$work/e4" || fail "cut replay: no line naming line $((2 + events / 2))"
head -n "$(wc -l <"$work/t4")" "$work/t1" | cmp -s - "$work/t4" || fail "the cut replay is not the start of the run"
[ "$(wc -l <"$work/t4")" -gt 3 ] || fail "the cut replay played nothing"
echo "ok: $(wc -l <"$work/t1") trace lines, $events events"
