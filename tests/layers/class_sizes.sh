#!/usr/bin/env bash
# Fails when a class of the sources declares more member functions than the limit (constructors,
# overrides and inline ones counted alike): a class that big holds several jobs, each of which
# can be a part of its own. Prints the largest classes either way.
set -euo pipefail
root=${1:?usage: class_sizes.sh SOURCE_DIR [LIMIT]}
limit=${2:-60}
cd "$root"
ctags=$(command -v ctags-universal || command -v ctags) || { echo "universal-ctags is not installed" >&2; exit 1; }

counts=$(find . \( -path ./tests -o -path ./tools -o -path './build*' -o -path ./.git \) -prune -o \
           -type f -name '*.h' -print0 |
  xargs -0 "$ctags" --c++-kinds=pf --fields=+s --language-force=c++ -f - |
  grep -oE $'\tclass:[A-Za-z0-9_:]+' | cut -d: -f2- | sort | uniq -c | sort -rn)

[ -n "$counts" ] || { echo "no member functions found" >&2; exit 1; }
printf '%s\n' "$counts" | head -5
over=$(printf '%s\n' "$counts" | awk -v limit="$limit" '$1 > limit')
if [ -n "$over" ]; then
  echo "classes with more than $limit member functions:" >&2
  printf '%s\n' "$over" >&2
  exit 1
fi
