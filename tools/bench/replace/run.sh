#!/usr/bin/env bash
# Whole-process benchmark of replacing in files: quillmarsh-find --replace --write against
# `sed -i` over the same files, side by side in one run.
#
#   bash tools/bench/replace/run.sh [--bin PATH] [--runs N] [--files N]
#
#   --bin PATH   time this quillmarsh-find instead of building one (Release, build-bench/)
#   --runs N     timed runs of each tool; the median is shown (default 3)
#   --files N    how many files of the Linux sources (default 10000)
#
# The files are the first N files (sorted by path) of the Linux 6.1 sources that hold "EINVAL", unpacked
# into ${XDG_CACHE_HOME:-~/.cache}/quillmarsh-bench/linux-source-6.1 as the engine benchmark does;
# that tree is never written. They are copied into two work trees (not timed), one for each tool,
# fresh before every run. Both replace every "EINVAL" with "EINVAL_" (case-sensitive): sed with
# `xargs -0 sed -i s/EINVAL/EINVAL_/g` over the file list, ours with
# `quillmarsh-find -c --replace EINVAL_ --write EINVAL TREE` (which searches the tree first, checks
# each file against what it found, writes each changed file through a temporary file and a rename,
# and syncs them to disk; sed syncs nothing). After each run the two trees must be equal.
# Prints both wall times and the ratio ours/sed.
set -euo pipefail

root="$(cd "$(dirname "$0")/../../.." && pwd)"
runs=3
files=10000
bin=""
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) bin="$(realpath "$2")"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --files) files="$2"; shift 2 ;;
    -h|--help) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown argument: $1 (see --help)" >&2; exit 2 ;;
  esac
done
case "$runs$files" in *[!0-9]*) echo "--runs and --files need numbers" >&2; exit 2 ;; esac

bash "$root/tools/setup.sh" linux-source-6.1 bc

cache="${XDG_CACHE_HOME:-$HOME/.cache}/quillmarsh-bench"
src="$cache/linux-source-6.1"
if [ ! -d "$src" ]; then
  # The same unpacking as tools/bench/engine/run.sh: a rename makes a half-unpacked tree unusable.
  mkdir -p "$cache"
  tmp="$(mktemp -d "$cache/.unpack.XXXXXX")"
  echo "unpacking /usr/src/linux-source-6.1.tar.xz into $cache" >&2
  tar -xJf /usr/src/linux-source-6.1.tar.xz -C "$tmp"
  mv "$tmp/linux-source-6.1" "$src"
  rmdir "$tmp"
fi

if [ -z "$bin" ]; then
  build="$root/build-bench"
  echo "building quillmarsh-find (Release) in $build" >&2
  if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_CORE_ONLY=ON &&
         cmake --build "$build" --target quillmarsh-find; } >"$cache/build-replace.log" 2>&1; then
    tail -n 30 "$cache/build-replace.log" >&2
    exit 2
  fi
  bin="$build/find_cli/quillmarsh-find"
fi

work="$(mktemp -d "$cache/replace-work.XXXXXX")"
trap 'rm -rf "$work"' EXIT
list="$work/files"
# Files that hold the text, so that every file is rewritten by both tools.
(cd "$src" && LC_ALL=C grep -rlZ --exclude-dir=.git -e EINVAL . | sort -z) >"$work/all"
head -z -n "$files" "$work/all" >"$list"
echo "$(tr -cd '\0' <"$list" | wc -c) files, $(cd "$src" && xargs -0 cat <"$list" | wc -c) bytes" >&2
mkdir -p "$work/pristine"
(cd "$src" && xargs -0 cp --parents -t "$work/pristine" <"$list")

fresh() { rm -rf "$work/$1"; cp -a "$work/pristine" "$work/$1"; }
seconds() { local start end; start=$(date +%s.%N); "$@"; end=$(date +%s.%N); echo "$end - $start" | bc; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

sed_times=() ours_times=()
for ((run = 1; run <= runs; ++run)); do
  fresh sed
  fresh ours
  # Each tool starts with nothing left to write back, so that our sync flushes only our writes.
  sync -f "$work"
  ours_times+=("$(seconds bash -c "'$bin' -c --replace EINVAL_ --write EINVAL '$work/ours' >/dev/null 2>'$work/ours.err' || [ \$? -eq 1 ]")")
  sync -f "$work"
  sed_times+=("$(seconds bash -c "cd '$work/sed' && xargs -0 sed -i 's/EINVAL/EINVAL_/g' <'$list'")")
  if ! diff -r -q "$work/sed" "$work/ours" >"$work/diff" 2>&1; then
    echo "the trees differ after run $run:" >&2
    head -n 20 "$work/diff" >&2
    cat "$work/ours.err" >&2
    exit 1
  fi
done
tail -n 1 "$work/ours.err" >&2
sed_median=$(printf '%s\n' "${sed_times[@]}" | median)
ours_median=$(printf '%s\n' "${ours_times[@]}" | median)
printf '%-28s %10s\n' "tool" "seconds"
printf '%-28s %10.3f\n' "sed -i" "$sed_median" "quillmarsh-find --write" "$ours_median"
printf 'ours/sed: %.2f (runs: sed %s; ours %s)\n' "$(echo "$ours_median / $sed_median" | bc -l)" "${sed_times[*]}" "${ours_times[*]}"
