#!/usr/bin/env bash
# Replace in files while another program appends to the files of the tree: quillmarsh-find
# --replace --write over 3 000 files with an appender writing "appended N" lines to random files
# of them all the time (open, write, close, as a logger does). Counts the appends that the
# replace lost (an append that landed between the reading of a file and its rename).
#   bash tools/faults/appender.sh [RUNS] (default 5)
# Exits 1 when an append was lost.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/setup.sh python3 >/dev/null
runs=${1:-5}
files=3000
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target quillmarsh-find >/dev/null
find_bin=${FIND_BIN:-$PWD/build/find_cli/quillmarsh-find}  # FIND_BIN: another build to compare
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state
totalAppends=0 totalLost=0
for run in $(seq 1 "$runs"); do
  rm -rf "$work/root" "$work/stop"
  python3 tools/faults/tree.py make "$work/root" $files 0
  python3 tools/faults/tree.py append "$work/root" $files "$work/appends" "$work/stop" &
  appender=$!
  sleep 0.2
  (cd "$work/root" && "$find_bin" --language en --replace E2BIG --write -c EINVAL tree >/dev/null 2>"$work/replace.log") || true
  touch "$work/stop"
  wait $appender
  summary=$(grep '^Replaced' "$work/replace.log" || true)
  skipped=$(grep -c 'changed after the search' "$work/replace.log" || true)
  read -r _ appends _ lost < <(python3 tools/faults/tree.py lost "$work/root" "$work/appends")
  totalAppends=$((totalAppends + appends)) totalLost=$((totalLost + lost))
  echo "run $run: $summary, $skipped of them left as changed since; appends $appends, lost $lost"
done
echo "runs $runs: appends $totalAppends, lost $totalLost"
[ "$totalLost" -eq 0 ]
