#!/usr/bin/env bash
# Loads a 100 MB text file of a million lines into the editor's buffer and compares the time with
# `wc -l` over the same file, side by side in one run (the file is read once first, so both find
# it in the page cache); prints the buffer's peak memory; then runs the micro benchmarks of typing,
# undo and one-line repaint in line 1 and line 1 000 000.
#   bash tools/bench/editor_load/run.sh [ROUNDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
build="$root/build-editor-bench"
file=/tmp/qm_editor_bench_1m.txt
rounds="${1:-7}"

cmake -S "$root/tools/bench/editor_load" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" >/dev/null
load="$build/editor_load"

if [ ! -f "$file" ] || [ "$(stat -c %s "$file")" -ne 100000000 ]; then
  "$load" make "$file" 1000000
fi
cat "$file" >/dev/null

now() { date +%s%N; }
wc_times=()
load_times=()
whole_times=()
for ((i = 0; i < rounds; i++)); do
  t0=$(now); wc -l "$file" >/dev/null; t1=$(now)
  out=$("$load" load "$file"); t2=$(now)
  wc_times+=($(( (t1 - t0) / 1000 )))
  whole_times+=($(( (t2 - t1) / 1000 )))
  ms=${out#load_ms=}; ms=${ms%% *}
  load_times+=($(awk -v m="$ms" 'BEGIN {printf "%d", m * 1000}'))
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
wc_us=$(median "${wc_times[@]}")
load_us=$(median "${load_times[@]}")
whole_us=$(median "${whole_times[@]}")

echo "file: $file ($(stat -c %s "$file") bytes, $(wc -l <"$file") line breaks), $rounds rounds, $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "cpu: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "wc -l (whole process)         median ${wc_us} us   (all: ${wc_times[*]})"
echo "LoadText (inside the program) median ${load_us} us   (all: ${load_times[*]})"
echo "editor_load (whole process)   median ${whole_us} us   (all: ${whole_times[*]})  start, load, free 1M lines, exit"
echo "last load: $out"
awk -v l="$load_us" -v p="$whole_us" -v w="$wc_us" \
  'BEGIN {printf "ratio LoadText / wc -l = %.2f, whole process / wc -l = %.2f (limit 3.00)\n", l / w, p / w}'
echo
"$build/editor_edit_bench" --benchmark_min_time=0.3
