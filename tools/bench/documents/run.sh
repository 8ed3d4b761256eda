#!/usr/bin/env bash
# Documents through the main window, offscreen, in a Release build, on a 100 MB file of a million
# lines: opening a hit against the editor's own load of the file (the goal: at most 1.2 times),
# a further hit of the open file (the goal: under 16 ms), and a search of the open documents:
# the window's longest stall (the goal: under 50 ms) and the memory the snapshot adds (the goal:
# no second copy of the text).
#   bash tools/bench/documents/run.sh [ROUNDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
. "$root/tools/bench/build_bench.sh"
build_bench "$root" documents documents_bench
bench_machine
QT_QPA_PLATFORM=offscreen "$build/tools/bench/documents/documents_bench" "${1:-5}"
