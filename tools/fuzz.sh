#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a while.
#   tools/fuzz.sh [SECONDS] [TARGET...]   (default: 600 seconds, every target, one after another)
# FUZZ_JOBS=N runs N processes per target, FUZZ_TOGETHER=1 all targets at once; SECONDS 0 only
# builds. Each target grows its corpus in build-fuzz/corpus/NAME, starting from
# tests/fuzz/corpus/NAME; crashing inputs land in build-fuzz/findings/NAME. An input worth keeping
# goes into tests/fuzz/corpus/NAME, which the normal tests replay.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh clang libclang-rt-14-dev

seconds=${1:-600}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(codepage masks scanner inside profile settings text_buffer instance_message journal recovery_copy)
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQM_CORE_ONLY=ON -DQM_SANITIZE=ON -DQM_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

[ "$seconds" -gt 0 ] || exit 0  # 0: build only

jobs=${FUZZ_JOBS:-1}
run_target() {
  local name=$1
  local corpus=build-fuzz/corpus/$name findings=build-fuzz/findings/$name
  mkdir -p "$corpus" "$findings"
  # Several processes share one corpus in fork mode and go on after a finding.
  local parallel=()
  [ "$jobs" -gt 1 ] && parallel=(-fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "build-fuzz/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -max_len=65536 -print_final_stats=1 "${parallel[@]}" -artifact_prefix="$findings/" \
    "$corpus" "tests/fuzz/corpus/$name" >"$findings.log" 2>&1 || true
  echo "== $name: $seconds s, $jobs process(es); log in $findings.log"
  grep -E '^(stat::number_of_executed_units|stat::new_units_added|Done|INFO: fuzzed for)|#[0-9]+: cov' \
    "$findings.log" | tail -n 3
  echo "findings: $(find "$findings" -type f | wc -l)"
}
# FUZZ_TOGETHER=1 runs the targets side by side instead of one after another.
for name in "${targets[@]}"; do
  if [ "${FUZZ_TOGETHER:-0}" = 1 ]; then run_target "$name" & else run_target "$name"; fi
done
wait
