#!/usr/bin/env bash
# Translate new version against gettext's msgmerge on the same memory:
# 200,000-entry old and new comparison files (80% shared source texts, some
# CJK, "&", "%s" and escaped line feeds) and the equivalent PO files, timed in
# the same run. Prints both times and the ratio Tralkin / msgmerge.
#
#   bench/translate_vs_msgmerge.sh [path/to/tralkin-cli] [entries]
#
# Needs python3 and msgmerge (Debian package gettext); uses hyperfine when
# installed. Build Tralkin in Release first, or the ratio measures the debug build.
set -euo pipefail

cli=${1:-build/bin/tralkin-cli}
entries=${2:-200000}
runs=${RUNS:-5}
command -v msgmerge >/dev/null || { echo "msgmerge not found (apt-get install gettext)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 not found" >&2; exit 1; }
[ -x "$cli" ] || { echo "tralkin-cli not found at $cli" >&2; exit 1; }
cli=$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" "$entries" <<'PY'
import random, sys
work, n = sys.argv[1], int(sys.argv[2])
rng = random.Random(42)
words = ["Open", "Save", "File", "Edit", "View", "Help", "Cancel", "Error", "Warning", "Settings", "Print",
         "Delete", "Insert", "Format", "Window", "Tools", "Options", "Close", "Exit", "Find"]
cjk = ["文件", "编辑", "视图", "帮助", "取消", "错误", "设置", "打印", "删除", "窗口"]

def source(i):
    kind = i % 10
    w = [rng.choice(words) for _ in range(1 + i % 4)]
    if kind == 0: return "&" + " ".join(w) + " %d" % i
    if kind == 1: return "%s: " + " ".join(w) + " #%d" % i
    if kind == 2: return " ".join(w) + "\\n" + "line %d" % i       # an escaped line feed
    if kind == 3: return "".join(rng.choice(cjk) for _ in range(2)) + " %d" % i
    return " ".join(w) + " %d" % i

def translate(s):
    return "[" + s + "]"

# Old release: n source texts. New release: 80% of them again, 20% new.
old = [source(i) for i in range(n)]
shared = rng.sample(range(n), n * 8 // 10)
new = [old[i] for i in shared] + [source(n + i) for i in range(n - len(shared))]
rng.shuffle(new)

def po_string(s):
    # The comparison lines are escaped already; "\n" means the same in a PO string.
    return '"' + s.replace('"', '\\"') + '"'

# The memory's hash table has fixed buckets indexed by the UTF-16LE byte sum
# of the key (squared below 32767, modulo 32767): report how the keys spread.
chains = {}
for s in set(old):
    total = sum(s.encode("utf-16-le"))
    if total < 32767: total *= total
    chains[total % 32767] = chains.get(total % 32767, 0) + 1
lengths = sorted(chains.values())
print(f"hash table: {len(set(old))} keys in {len(chains)} of 32768 buckets, "
      f"longest chain {lengths[-1]}, median {lengths[len(lengths) // 2]}, "
      f"mean probe {sum(l * l for l in lengths) / len(set(old)) / 2:.0f} nodes")

with open(f"{work}/old.a.txt", "w", encoding="utf-8", newline="") as f:
    for i, s in enumerate(old):
        f.write(f"\r\n{4 * i}:{s}\r\n{translate(s)}\r\n")
with open(f"{work}/new.a.txt", "w", encoding="utf-8", newline="") as f:
    for i, s in enumerate(new):
        f.write(f"\r\n{4 * i}:{s}\r\n{s}\r\n")
header = 'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n\n'
with open(f"{work}/old.po", "w", encoding="utf-8") as f:
    f.write(header)
    for s in old:
        f.write(f"msgid {po_string(s)}\nmsgstr {po_string(translate(s))}\n\n")
with open(f"{work}/new.pot", "w", encoding="utf-8") as f:
    f.write(header)
    for s in new:
        f.write(f"msgid {po_string(s)}\nmsgstr \"\"\n\n")
PY

cd "$work"
tralkin=("$cli" --codepage UTF-8 translate work.a.txt old.a.txt)
peer=(msgmerge --quiet --no-fuzzy-matching -o merged.po old.po new.pot)

if command -v hyperfine >/dev/null; then
  hyperfine --runs "$runs" --export-json times.json \
    --prepare 'cp new.a.txt work.a.txt' -n tralkin "${tralkin[*]}" \
    --prepare 'rm -f merged.po' -n msgmerge "${peer[*]}" >&2
  read -r t_tralkin t_peer < <(python3 -c 'import json; r = json.load(open("times.json"))["results"]; print(r[0]["median"], r[1]["median"])')
else
  # Best of $runs, each command started with an argument vector.
  best() {  # best <prepare-file-copy: yes|no> <command...>
    local copy=$1; shift
    local best_time=
    for _ in $(seq "$runs"); do
      [ "$copy" = yes ] && cp new.a.txt work.a.txt
      local start end
      start=$(date +%s.%N)
      "$@" >/dev/null
      end=$(date +%s.%N)
      best_time=$(python3 -c "import sys; t = $end - $start; b = '$best_time'; print(min(t, float(b)) if b else t)")
    done
    echo "$best_time"
  }
  t_tralkin=$(best yes "${tralkin[@]}")
  t_peer=$(best no "${peer[@]}")
fi

python3 - "$t_tralkin" "$t_peer" "$entries" <<'PY'
import sys
t, p, n = float(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
print(f"entries: {n}")
print(f"tralkin-cli translate: {t:.3f} s")
print(f"msgmerge --no-fuzzy-matching: {p:.3f} s")
print(f"ratio: {t / p:.3f} (target <= 0.2)")
PY
