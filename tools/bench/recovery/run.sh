#!/usr/bin/env bash
# What one recovery copy costs on a 100 MB document of a million lines, in a Release build: the
# user-interface thread's part (the goal: under 16 ms) and the background write.
#   bash tools/bench/recovery/run.sh [ROUNDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
build="$root/build-bench-recovery"
bash "$root/tools/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target recovery_bench >/dev/null
echo "cpu: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), load $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/tools/bench/recovery/recovery_bench" "${1:-10}"
