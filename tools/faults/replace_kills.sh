#!/usr/bin/env bash
# Kill loop of replace in files: quillmarsh-find --replace --write over 3 000 files (60 of them
# 4 MB with a second name, written in place), killed with SIGKILL at a random moment of its run,
# then run once more as the next run is (a plain search). Counts, over all rounds, the files torn
# right after the kill and after the next run, and the temporaries and journals left after it.
#   bash tools/faults/replace_kills.sh [ROUNDS] (default 40)
# Exits 1 when a file stays torn or anything of a save stays behind.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/setup.sh python3 >/dev/null
rounds=${1:-40}
files=3000
linked=60
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target quillmarsh-find >/dev/null
find_bin=${FIND_BIN:-$PWD/build/find_cli/quillmarsh-find}  # FIND_BIN: another build to compare
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state  # the runs' lists of folders, apart from the user's
now() { date +%s%N; }

tornAfterKill=0 tornAfterRun=0 straysAfterKill=0 straysAfterRun=0 putBack=0 killed=0 duration=0
for round in $(seq 0 "$rounds"); do
  rm -rf "$work/root"
  python3 tools/faults/tree.py make "$work/root" $files $linked
  started=$(now)
  (cd "$work/root" && exec "$find_bin" --replace E2BIG --write -c EINVAL tree >/dev/null 2>&1) &
  pid=$!
  if [ "$round" -eq 0 ]; then
    wait $pid || true
    duration=$(( ($(now) - started) / 1000 ))  # microseconds of a whole run
    read -r _ _ _ new _ _ _ _ < <(python3 tools/faults/tree.py check "$work/root" $files)
    [ "$new" -eq $files ] || { echo "an uninterrupted run replaced only $new of $files files"; exit 1; }
    echo "an uninterrupted run: $((duration / 1000)) ms"
    continue
  fi
  delay=$(( (RANDOM * 32768 + RANDOM) % duration ))
  sleep "$(printf '0.%06d' "$delay")"
  kill -KILL $pid 2>/dev/null && killed=$((killed + 1))
  wait $pid 2>/dev/null || true
  read -r _ old _ new _ torn _ strays < <(python3 tools/faults/tree.py check "$work/root" $files)
  tornAfterKill=$((tornAfterKill + torn)) straysAfterKill=$((straysAfterKill + strays))
  # The next run settles what the killed one left.
  (cd "$work/root" && "$find_bin" --language en -c NOT_IN_ANY_FILE tree >/dev/null 2>"$work/next.log") && status=0 || status=$?
  [ $status -eq 1 ] || { echo "the next run failed ($status):"; cat "$work/next.log"; exit 1; }
  putBack=$((putBack + $(grep -c 'old content back' "$work/next.log" || true)))
  [ "$(grep -c 'changed since' "$work/next.log" || true)" -eq 0 ] || cat "$work/next.log"
  read -r _ old _ new _ torn _ strays < <(python3 tools/faults/tree.py check "$work/root" $files)
  tornAfterRun=$((tornAfterRun + torn)) straysAfterRun=$((straysAfterRun + strays))
  echo "round $round: killed after $((delay / 1000)) ms, old $old new $new, torn $torn, strays $strays"
done
echo "rounds $rounds (killed $killed): torn after the kill $tornAfterKill, put back by the next run $putBack;" \
     "torn after the next run $tornAfterRun; leftovers after the kill $straysAfterKill, after the next run $straysAfterRun"
[ "$tornAfterRun" -eq 0 ] && [ "$straysAfterRun" -eq 0 ]
