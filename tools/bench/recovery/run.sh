#!/usr/bin/env bash
# What one recovery copy costs on a 100 MB document of a million lines, in a Release build: the
# user-interface thread's part (the goal: under 16 ms) and the background write.
#   bash tools/bench/recovery/run.sh [ROUNDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
. "$root/tools/bench/build_bench.sh"
build_bench "$root" recovery recovery_bench
bench_machine
"$build/tools/bench/recovery/recovery_bench" "${1:-10}"
