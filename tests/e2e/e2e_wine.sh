#!/usr/bin/env bash
# End to end on real programs: each Win32 test program (e2e_demo.c built by
# mingw-w64) is scanned with tralkin-cli, the translation lines of the strings
# it prints are overwritten by scripted translations (some fit, some must be
# cut), tralkin-cli replace writes them, and the patched program runs under
# wine. The test reads what the program printed, never its exit code: wine
# without its 32-bit half prints nothing and still exits 0. Every byte outside
# the replaced spans must be unchanged.
#
# Usage: e2e_wine.sh TRALKIN_CLI PROGRAM.exe...   (a missing program is left out)
# Exit 77 (skipped) when wine or every test program is missing.
set -euo pipefail

cli="$1"
shift

skip() {
  echo "SKIPPED: $*"
  exit 77
}
fail_count=0
fail() {
  echo "FAIL: $*"
  fail_count=$((fail_count + 1))
}

command -v wine >/dev/null || skip "wine is not installed (scripts/install-deps.sh e2e)"
command -v iconv >/dev/null || skip "iconv is not installed"
programs=()
for program in "$@"; do
  [ -f "$program" ] && programs+=("$program")
done
((${#programs[@]})) || skip "no test program was built (mingw-w64 missing: scripts/install-deps.sh fixtures)"

# The code page of the comparison files and of the program's single-byte strings.
codepage=936
iconv_codepage=GBK

# The strings the program prints, in the order it prints them, with their
# scripted translations (UTF-8 here; GBK in the comparison file).
ascii_sources=("E2E title: the quick brown fox" "Open the file" "Save all changes" "Close" "Exit")
ascii_translations=(
  "标题：敏捷的棕色狐狸"                   # 20 bytes in a 30-byte span
  "打开文件"                               # fits
  "Enregistrer toutes les modifications"  # cut to 16 bytes
  "关闭窗口"                               # cut at 5 bytes: half a character kept
  "退出程序"                               # cut to its first character
)
wide_sources=("E2E wide title text" "Wide open" "Wide close now")
wide_translations=(
  "宽字符标题"             # fits
  "打开宽窗口的菜单项目"   # 10 units cut to 9
  "Fermer"                 # fits
)

work="$(mktemp -d "${TMPDIR:-/tmp}/tralkin-e2e.XXXXXX")"
export WINEPREFIX="$work/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs while the prefix is created.
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  # Stops only the wine server of this test's own prefix.
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "creating the wine prefix (the first start of wine takes a while)"
if ! timeout 300 wine wineboot -i >"$work/wineboot.log" 2>&1; then
  echo "wineboot failed:"
  cat "$work/wineboot.log"
  exit 1
fi

# The translation table: lines "source<TAB>translation", both in the code page.
table="$work/table.txt"
{
  for i in "${!ascii_sources[@]}"; do
    printf '%s\t%s\n' "${ascii_sources[$i]}" "${ascii_translations[$i]}"
  done
  for i in "${!wide_sources[@]}"; do
    printf '%s\t%s\n' "${wide_sources[$i]}" "${wide_translations[$i]}"
  done
} | iconv -f UTF-8 -t "$iconv_codepage" >"$table"

# translate COMPARISON UNIT SPANS: overwrites, in place, the translation line
# of every entry whose source text is in the table and whose translation line
# is still the source text, reading the entries as the replace engine pairs
# them (empty lines skipped, position and source split at the first ":").
# Appends "offset span source" for each changed entry to SPANS; UNIT is the
# bytes per source character (1 for code-page strings, 2 for UTF-16).
translate() {
  local comparison="$1" unit="$2" spans="$3"
  LC_ALL=C awk -v unit="$unit" -v spans="$spans" -v table="$table" '
    BEGIN {
      while ((getline line < table) > 0) {
        tab = index(line, "\t")
        tr[substr(line, 1, tab - 1)] = substr(line, tab + 1)
      }
      RS = "\r\n"; ORS = "\r\n"; FS = "\n"
      want_position = 1
    }
    $0 == "" { print; next }
    want_position {
      colon = index($0, ":")
      position = colon ? substr($0, 1, colon - 1) + 0 : 0
      source = colon ? substr($0, colon + 1) : ""
      want_position = 0
      print
      next
    }
    {
      want_position = 1
      if ($0 == source && (source in tr)) {
        print tr[source]
        printf "%d %d %s\n", position, length(source) * unit, source >> spans
      } else {
        print
      }
    }' "$comparison" >"$comparison.new"
  mv "$comparison.new" "$comparison"
}

# expected_line SOURCE KIND SPANS PAD: the bytes the program must print for
# SOURCE (one line) given the entries changed in SPANS. KIND is ascii or wide;
# PAD is 1 when the rest of a span is filled with spaces.
expected_line() {
  local source="$1" kind="$2" spans="$3" pad="$4" translation="" i
  if ! cut -d' ' -f3- "$spans" | grep -qxF -- "$source"; then
    printf '%s\n' "$source"
    return
  fi
  local span=${#source}
  if [ "$kind" = ascii ]; then
    for i in "${!ascii_sources[@]}"; do
      [ "${ascii_sources[$i]}" = "$source" ] && translation="${ascii_translations[$i]}"
    done
    local kept
    kept="$(printf '%s' "$translation" | iconv -f UTF-8 -t "$iconv_codepage" | head -c "$span" | wc -c)"
    printf '%s' "$translation" | iconv -f UTF-8 -t "$iconv_codepage" | head -c "$span"
    if [ "$pad" = 1 ]; then printf '%*s' $((span - kept)) ''; fi
  else
    for i in "${!wide_sources[@]}"; do
      [ "${wide_sources[$i]}" = "$source" ] && translation="${wide_translations[$i]}"
    done
    local kept_units
    kept_units=$(($(printf '%s' "$translation" | iconv -f UTF-8 -t UTF-16LE | head -c $((span * 2)) | wc -c) / 2))
    printf '%s' "$translation" | iconv -f UTF-8 -t UTF-16LE | head -c $((span * 2)) | iconv -f UTF-16LE -t UTF-8
    if [ "$pad" = 1 ]; then printf '%*s' $((span - kept_units)) ''; fi
  fi
  printf '\n'
}

# check_bytes ORIGINAL PATCHED SPANS: every differing byte lies in a span.
check_bytes() {
  local original="$1" patched="$2" spans="$3"
  if [ "$(stat -c %s "$original")" != "$(stat -c %s "$patched")" ]; then
    fail "$(basename "$(dirname "$patched")"): size changed"
    return
  fi
  local outside
  outside="$( (cmp -l "$original" "$patched" || true) | LC_ALL=C awk -v spans="$spans" '
    BEGIN { while ((getline line < spans) > 0) { split(line, f, " "); n++; lo[n] = f[1]; hi[n] = f[1] + f[2] } }
    {
      offset = $1 - 1; inside = 0
      for (i = 1; i <= n; i++) if (offset >= lo[i] && offset < hi[i]) { inside = 1; break }
      if (!inside) { printf "%d ", offset; bad++ }
    }
    END { if (bad) printf "(%d bytes)", bad }')"
  [ -z "$outside" ] || fail "$(basename "$(dirname "$patched")"): bytes changed outside the replaced spans at offsets $outside"
}

# run_case PROGRAM NAME ASCII_MODE WIDE_MODE ASCII_PAD WIDE_PAD REQUIRED...:
# scans a copy of PROGRAM in both kinds, translates, replaces, runs it under
# wine and checks the output and the bytes. REQUIRED are the sources that the
# scans must find.
run_case() {
  local program="$1" name="$2" ascii_mode="$3" wide_mode="$4" ascii_pad="$5" wide_pad="$6"
  shift 6
  local dir="$work/$name"
  mkdir -p "$dir"
  local exe="$dir/program.exe"
  cp "$program" "$exe"
  local spans="$dir/spans.txt"
  : >"$spans"
  echo "== $name"

  "$cli" --codepage "$codepage" scan ascii "$exe" -o "$exe.a.txt" --mode "$ascii_mode" ||
    { fail "$name: scan ascii failed"; return; }
  "$cli" --codepage "$codepage" scan unicode "$exe" -o "$exe.u.txt" --mode "$wide_mode" ||
    { fail "$name: scan unicode failed"; return; }
  : >"$dir/ascii.spans"
  : >"$dir/wide.spans"
  translate "$exe.a.txt" 1 "$dir/ascii.spans"
  translate "$exe.u.txt" 2 "$dir/wide.spans"
  cat "$dir/ascii.spans" "$dir/wide.spans" >"$spans"

  local required
  for required in "$@"; do
    cut -d' ' -f3- "$spans" | grep -qxF -- "$required" ||
      fail "$name: the scans did not find \"$required\""
  done

  local pad_args=()
  [ "$ascii_pad" = 1 ] && pad_args=(--pad-spaces)
  "$cli" --codepage "$codepage" replace "$exe" "$exe.a.txt" --kind ascii "${pad_args[@]}" ||
    { fail "$name: replace ascii failed"; return; }
  pad_args=()
  [ "$wide_pad" = 1 ] && pad_args=(--pad-spaces)
  "$cli" --codepage "$codepage" replace "$exe" "$exe.u.txt" --kind unicode "${pad_args[@]}" ||
    { fail "$name: replace unicode failed"; return; }

  check_bytes "$program" "$exe" "$spans"

  local source
  {
    for source in "${ascii_sources[@]}"; do expected_line "$source" ascii "$dir/ascii.spans" "$ascii_pad"; done
    for source in "${wide_sources[@]}"; do expected_line "$source" wide "$dir/wide.spans" "$wide_pad"; done
  } >"$dir/expected.txt"

  # Output to a file, never a pipe; the console's CR LF becomes LF.
  local status=0
  (cd "$dir" && timeout 120 wine "$exe" >"$dir/output.raw" 2>"$dir/stderr.txt") || status=$?
  tr -d '\r' <"$dir/output.raw" >"$dir/output.txt"
  if [ ! -s "$dir/output.txt" ]; then
    fail "$name: the patched program printed nothing (exit $status; PE32 needs wine32: scripts/install-deps.sh e2e)"
    sed 's/^/  stderr: /' "$dir/stderr.txt" | head -20
    return
  fi
  if cmp -s "$dir/expected.txt" "$dir/output.txt"; then
    echo "printed the translations as expected:"
    # Code-page lines first, then the UTF-8 lines of the UTF-16 strings.
    head -n "${#ascii_sources[@]}" "$dir/output.txt" | iconv -f "$iconv_codepage" -t UTF-8 -c | sed 's/^/  /' || true
    tail -n +$((${#ascii_sources[@]} + 1)) "$dir/output.txt" | sed 's/^/  /'
  else
    fail "$name: printed text differs from the expected translations (exit $status)"
    echo "expected (hex):"; od -An -c "$dir/expected.txt" | head -40
    echo "printed (hex):"; od -An -c "$dir/output.txt" | head -40
  fi
}

all_sources=("${ascii_sources[@]}" "${wide_sources[@]}")
table_sources=("Open the file" "Save all changes" "Close" "Exit" "Wide open" "Wide close now")
for program in "${programs[@]}"; do
  base="$(basename "$program" .exe)"
  # Plain scans: every string; ASCII padded with zero bytes, UTF-16 with spaces.
  run_case "$program" "$base-plain" 0 0 0 1 "${all_sources[@]}"
  # Pointer-driven scans (mode 1: the class table's characters through
  # pointers). PE32 code pushes absolute addresses of every string; PE32+
  # code addresses relative to RIP, so only the pointer tables are found.
  case "$base" in
    *pe32plus*) run_case "$program" "$base-pointers" 1 1 1 0 "${table_sources[@]}" ;;
    *) run_case "$program" "$base-pointers" 1 1 1 0 "${all_sources[@]}" ;;
  esac
done

if ((fail_count)); then
  echo "$fail_count failure(s)"
  exit 1
fi
echo "all end-to-end cases passed"
