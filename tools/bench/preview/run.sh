#!/usr/bin/env bash
# The preview bar offscreen, in a Release build, on a 100 MB file of a million lines with a hit in
# every thousandth line: the first showing of the file (read on the preview's thread) with the
# event loop's longest stall meanwhile (the goal: the list never waits), then rows of the same
# file and going back to it from another file (the goal: under 50 ms each, from the request to
# the line painted).
#   bash tools/bench/preview/run.sh [ROUNDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
. "$root/tools/bench/build_bench.sh"
build_bench "$root" preview preview_bench
bench_machine
QT_QPA_PLATFORM=offscreen "$build/tools/bench/preview/preview_bench" "${1:-5}"
