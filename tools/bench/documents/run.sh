#!/usr/bin/env bash
# Documents through the main window, offscreen, in a Release build, on a 100 MB file of a million
# lines: opening a hit against the editor's own load of the file (the goal: at most 1.2 times),
# a further hit of the open file (the goal: under 16 ms), and a search of the open documents:
# the window's longest stall (the goal: under 50 ms) and the memory the snapshot adds (the goal:
# no second copy of the text).
#   bash tools/bench/documents/run.sh [ROUNDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
build="$root/build-bench-documents"
bash "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target documents_bench >/dev/null
echo "cpu: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), load $(cut -d' ' -f1-3 /proc/loadavg)"
QT_QPA_PLATFORM=offscreen "$build/tools/bench/documents/documents_bench" "${1:-5}"
