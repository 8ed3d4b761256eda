#!/usr/bin/env bash
# Measures the candidate-line prefilters for regular expressions without a literal (PCRE2 JIT
# over whole blocks, RE2, Hyperscan) on the C sources of the Linux tree that the engine benchmark
# unpacks. Not part of the tests.
#
#   bash tools/bench/prefilter/run.sh [MB]     (default 300 MB of sources)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
bash "$root/tools/setup.sh" libre2-dev libhyperscan-dev
cache="${XDG_CACHE_HOME:-$HOME/.cache}/quillmarsh-bench"
src="$cache/linux-source-6.1"
[ -d "$src" ] || { echo "run tools/bench/engine/run.sh once first: it unpacks $src" >&2; exit 2; }
mb="${1:-300}"
corpus="$cache/prefilter-corpus.txt"
find "$src" -name '*.[ch]' -print0 | sort -z | xargs -0 cat 2>/dev/null | head -c "$((mb * 1024 * 1024))" >"$corpus" || true
bin="$cache/prefilter_bench"
g++ -O2 -std=c++20 -o "$bin" "$here/prefilter_bench.cpp" $(pkg-config --cflags --libs libpcre2-8 re2 libhs)
echo "cpu: $(lscpu | sed -n 's/^Model name: *//p' | head -n 1), one thread"
"$bin" "$corpus" '\w+_[0-9]+x' '[a-z]{30}' '(\w+\s*)+=\s*0x[0-9a-f]{8}' '[A-Z]+_SUSPEND'
