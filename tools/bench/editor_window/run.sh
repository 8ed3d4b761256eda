#!/usr/bin/env bash
# Repaint costs of the editor windows, offscreen, in a Release build: page down and a typed
# character with their repaints at line 1 and at line 1 000 000 of a 100 MB file (the goal: the
# same within 20 %, each under 16 ms), and sideways scrolling of a single 10 MB line (the goal:
# no repaint over 16 ms).
#   bash tools/bench/editor_window/run.sh [ROUNDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
build="$root/build-bench-editor-window"
bash "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target editor_window_bench >/dev/null
echo "cpu: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), load $(cut -d' ' -f1-3 /proc/loadavg)"
QT_QPA_PLATFORM=offscreen "$build/tools/bench/editor_window/editor_window_bench" "${1:-40}"
