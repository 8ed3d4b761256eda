#!/usr/bin/env bash
# Builds the program and starts it with the arguments given.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc)" >/dev/null
if [ -x "$root/build/app/quillmarsh" ]; then
  exec "$root/build/app/quillmarsh" "$@"
fi
exec "$root/build/tools/quillmarsh-find" "${@:---help}"
