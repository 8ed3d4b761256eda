#!/usr/bin/env bash
# The preview bar offscreen, in a Release build, on a 100 MB file of a million lines with a hit in
# every thousandth line: the first showing of the file (read on the preview's thread) with the
# event loop's longest stall meanwhile (the goal: the list never waits), then rows of the same
# file and going back to it from another file (the goal: under 50 ms each, from the request to
# the line painted).
#   bash tools/bench/preview/run.sh [ROUNDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
build="$root/build-bench-preview"
bash "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target preview_bench >/dev/null
echo "cpu: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), load $(cut -d' ' -f1-3 /proc/loadavg)"
QT_QPA_PLATFORM=offscreen "$build/tools/bench/preview/preview_bench" "${1:-5}"
