#!/usr/bin/env bash
# Builds the program and starts it with the arguments given (quillmarsh [--ini FILE] [--code-page N] [FILE...]).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc)" >/dev/null
exec "$root/build/app/quillmarsh" "$@"
