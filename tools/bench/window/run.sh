#!/usr/bin/env bash
# Whole-window benchmark: the same search through the main window (window_bench, offscreen) and
# through quillmarsh-find, on the Linux 6.1 kernel sources of the engine benchmark; then a search
# that finds a million lines, to show that the window keeps answering while its list fills.
#
#   bash tools/bench/window/run.sh [--runs N] [--text TEXT]
#
# Figures: median wall time of each (after one warm-up run), the ratio window/find (the goal is
# at most 1.2), and the longest time the window's event loop went without answering (the goal is
# at most 100 ms); last the window's memory after a search of "static" (764 000 hit lines). The kernel tree is unpacked by tools/bench/engine/run.sh, which this script
# calls once when the tree is missing. Slow (minutes); not part of the test command.
set -euo pipefail

root="$(cd "$(dirname "$0")/../../.." && pwd)"
runs=5
text="PM_RESUME"
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --text) text="$2"; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown argument: $1 (see --help)" >&2; exit 2 ;;
  esac
done
case "$runs" in ''|*[!0-9]*|0) echo "--runs needs a positive number" >&2; exit 2 ;; esac

cache="${XDG_CACHE_HOME:-$HOME/.cache}/quillmarsh-bench"
tree="$cache/linux-source-6.1"
if [ ! -d "$tree" ]; then
  bash "$root/tools/bench/engine/run.sh" --runs 1 --only literal >/dev/null
fi

. "$root/tools/bench/build_bench.sh"
build_bench "$root" window quillmarsh-find window_bench
find_bin="$build/find_cli/quillmarsh-find"
window_bin="$build/tools/bench/window/window_bench"

# Reads the tree once so that both tools find it in the page cache.
cat_tree() { find "$1" -type f -print0 | xargs -0 cat >/dev/null 2>&1 || true; }

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

echo "== kernel sources: \"$text\", match case, every file =="
cat_tree "$tree"
find_times=()
(cd "$tree" && "$find_bin" --format grep -c "$text" . >/dev/null 2>&1) || true  # warm-up
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  (cd "$tree" && "$find_bin" --format grep -c "$text" . >/dev/null 2>&1) || true
  end=$(date +%s%N)
  find_times+=($(( (end - start) / 1000000 )))
done
find_ms=$(printf '%s\n' "${find_times[@]}" | median)
echo "quillmarsh-find: runs ${find_times[*]} ms, median $find_ms ms"

window_out=$("$window_bin" --runs $((runs + 1)) --match-case "$text" "$tree")
echo "$window_out" | sed 's/^/window: /'
window_ms=$(echo "$window_out" | grep '^run ' | tail -n +2 | sed 's/^run [0-9]*: \([0-9]*\) ms.*/\1/' | median)
echo "window (without its warm-up run): median $window_ms ms"
awk -v w="$window_ms" -v f="$find_ms" 'BEGIN { printf "ratio window/find: %.2f (goal: at most 1.20)\n", (f > 0 ? w / f : 0) }'

echo
echo "== a million hit lines: 1000 files of 1000 lines, every line a hit =="
million="$cache/million-lines"
if [ ! -f "$million/done" ]; then
  rm -rf "$million"
  mkdir -p "$million"
  awk -v dir="$million" 'BEGIN {
    for (f = 0; f < 1000; f++) {
      path = sprintf("%s/file%04d.txt", dir, f)
      for (l = 0; l < 1000; l++) printf "hit line %d of file %d with some text after it\n", l, f > path
      close(path)
    }
  }'
  touch "$million/done"
fi
"$window_bin" --runs 2 --masks "*.txt" "hit" "$million" | sed 's/^/window: /'

echo
echo "== memory: \"static\" over the kernel sources, every file =="
"$window_bin" --runs 1 "static" "$tree" | sed 's/^/window: /'
