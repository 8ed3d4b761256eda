#!/usr/bin/env bash
# Fails when the top folders of the sources include each other in a circle: every layer may use
# the ones below it, never one above. Prints the folders of each circle it finds.
set -euo pipefail
root=${1:?usage: include_cycles.sh SOURCE_DIR}
cd "$root"

edges=$(find . \( -path ./tests -o -path ./tools -o -path './build*' -o -path ./.git \) -prune -o \
          -type f \( -name '*.cpp' -o -name '*.h' \) -print |
  while read -r file; do
    from=${file#./}; from=${from%%/*}
    # Only includes written from the top of the tree name a folder of ours.
    { grep -hoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[A-Za-z0-9_]+/' "$file" || true; } |
      sed -E 's/.*"//; s#/$##' |
      while read -r to; do
        if [ "$to" != "$from" ] && [ -d "$to" ]; then echo "$from $to"; fi
      done
  done | sort -u)

[ -n "$edges" ] || { echo "no includes between top folders found" >&2; exit 1; }
if ! out=$(printf '%s\n' "$edges" | tsort 2>&1 >/dev/null) || [ -n "$out" ]; then
  echo "top folders include each other in a circle:" >&2
  printf '%s\n' "$out" | sed -n 's/^tsort: //p' >&2
  echo "includes between top folders:" >&2
  printf '  %s\n' "$edges" >&2
  exit 1
fi
