#!/usr/bin/env bash
# A replace of a large program file killed at random moments: after each
# kill the program file is whole (its old or its new content), the backup,
# when there is one, is the original, and the next run leaves no temporary
# file behind. Runs until KILLS runs were killed while running (runs that
# finished first count for nothing), at most six times as many.
#   kill_replace.sh TRALKIN_CLI [KILLS]
set -uo pipefail
cli="$1"
kills="${2:-50}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

fail() { echo "kill_replace: $*" >&2; exit 1; }

# 32 MB of zero bytes with 3000 short texts after it: the rewrite writes the
# whole file, so a kill lands in any of its steps.
{
  head -c 33554432 /dev/zero
  for i in $(seq 1 3000); do printf 'Message%05d\0' "$i"; done
} > original.exe
cp original.exe app.exe
"$cli" --codepage 1252 scan ascii app.exe >/dev/null || fail "scan failed"
# Translate every text: the translation lines start with the text itself.
sed -i 's/^Message\([0-9]*\)/Meldung\1/' app.exe.a.txt
"$cli" --codepage 1252 replace app.exe app.exe.a.txt >/dev/null || fail "replace failed"
cp app.exe translated.exe
cmp -s original.exe translated.exe && fail "the translation changed nothing"

# How long a whole run takes, to spread the kills over it.
start=$(date +%s%N)
cp original.exe app.exe; rm -f app.exe.bak app.exe.orig
"$cli" --codepage 1252 replace app.exe app.exe.a.txt >/dev/null || fail "replace failed"
span_us=$(( ($(date +%s%N) - start) / 1000 ))
[ "$span_us" -gt 0 ] || span_us=100000

leftovers() { find . -maxdepth 1 -name '.app.exe*' \( -name '*.tmp-*' -o -name '*.old-*' \) | sort; }

killed=0
run=0
while [ "$killed" -lt "$kills" ]; do
  run=$((run + 1))
  [ "$run" -le $((6 * kills)) ] || fail "only $killed of $((run - 1)) runs were killed while running"
  cp original.exe app.exe
  rm -f app.exe.bak app.exe.orig
  "$cli" --codepage 1252 replace app.exe app.exe.a.txt >/dev/null 2>&1 &
  pid=$!
  delay_us=$(( (RANDOM * 32768 + RANDOM) % (span_us * 3 / 4 + 1) ))
  sleep "$(printf '%d.%06d' $((delay_us / 1000000)) $((delay_us % 1000000)))"
  # Still running (not a zombie waiting to be reaped): this kill counts.
  state="$(cut -d' ' -f3 "/proc/$pid/stat" 2>/dev/null)"
  if kill -9 "$pid" 2>/dev/null && [ -n "$state" ] && [ "$state" != Z ]; then killed=$((killed + 1)); fi
  wait "$pid" 2>/dev/null
  [ -f app.exe ] || fail "run $run: no program file after the kill"
  if ! cmp -s app.exe original.exe && ! cmp -s app.exe translated.exe; then
    fail "run $run: the program file is neither the old nor the new one"
  fi
  if [ -e app.exe.bak ] && ! cmp -s app.exe.bak original.exe; then
    fail "run $run: the backup is not the original"
  fi
  if [ -e app.exe.orig ] && ! cmp -s app.exe.orig original.exe; then
    fail "run $run: the kept original is not the original"
  fi
  # The next run on the file clears what the killed one left.
  cp original.exe app.exe
  "$cli" --codepage 1252 replace app.exe app.exe.a.txt >/dev/null 2>&1 || fail "run $run: the next replace failed"
  cmp -s app.exe translated.exe || fail "run $run: the next replace wrote something else"
  [ -z "$(leftovers)" ] || fail "run $run: temporary files left: $(leftovers | tr '\n' ' ')"
done
echo "kill_replace: $run runs, $killed killed while running; the program was whole every time"
