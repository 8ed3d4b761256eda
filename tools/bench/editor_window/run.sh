#!/usr/bin/env bash
# Repaint costs of the editor windows, offscreen, in a Release build: page down and a typed
# character with their repaints at line 1 and at line 1 000 000 of a 100 MB file (the goal: the
# same within 20 %, each under 16 ms), and sideways scrolling of a single 10 MB line (the goal:
# no repaint over 16 ms).
#   bash tools/bench/editor_window/run.sh [ROUNDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
. "$root/tools/bench/build_bench.sh"
build_bench "$root" editor-window editor_window_bench
bench_machine
QT_QPA_PLATFORM=offscreen "$build/tools/bench/editor_window/editor_window_bench" "${1:-40}"
