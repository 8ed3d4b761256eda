#!/usr/bin/env bash
# Kill loop of the editor's save: the editor's text buffer (tools/faults/save_file.cpp, the code
# of File > Save) saves a 40 MB file with a second name (hard link: written in place) and, every
# other round, one without (renamed over), and is killed with SIGKILL at a random moment of it;
# then quillmarsh-find runs as the next start does. Counts the files torn right after the kill and
# after the next run, and the temporaries and journals left after it.
#   bash tools/faults/save_kills.sh [ROUNDS] (default 25)
# Exits 1 when a file stays torn or anything of a save stays behind.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/setup.sh python3 >/dev/null
rounds=${1:-25}
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target quillmarsh-find qm_save_file >/dev/null
find_bin=${FIND_BIN:-$PWD/build/find_cli/quillmarsh-find}  # FIND_BIN, SAVE_BIN: other builds
save_bin=${SAVE_BIN:-$PWD/build/tools/faults/qm_save_file}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state
now() { date +%s%N; }
mkdir -p "$work/root/folder" "$work/root/links"
file=$work/root/folder/text.txt
python3 -c "import sys; sys.stdout.write(''.join('line %d of the text\n' % i for i in range(2000000)))" >"$work/old"
{ printf 'typed '; cat "$work/old"; } >"$work/new"
state() {  # old, new or torn
  if cmp -s "$file" "$work/old"; then echo old; elif cmp -s "$file" "$work/new"; then echo new; else echo torn; fi
}
strays() { find "$work/root" -name '.*.quillmarsh-*' -o -name 'CRE*' | wc -l; }

tornAfterKill=0 tornAfterRun=0 straysAfterKill=0 straysAfterRun=0 putBack=0 sawOld=0 sawNew=0 duration=0
for round in $(seq 0 "$rounds"); do
  rm -f "$file" "$work/root/links/text.txt"
  cp "$work/old" "$file"
  linked=$(( round % 2 == 0 ))
  [ $linked -eq 1 ] && ln "$file" "$work/root/links/text.txt"
  started=$(now)
  "$save_bin" "$file" "typed " &
  pid=$!
  if [ "$round" -eq 0 ]; then
    wait $pid
    duration=$(( ($(now) - started) / 1000 ))
    [ "$(state)" = new ] || { echo "an uninterrupted save did not save"; exit 1; }
    echo "an uninterrupted save: $((duration / 1000)) ms"
    continue
  fi
  delay=$(( (RANDOM * 32768 + RANDOM) % duration ))
  sleep "$(printf '0.%06d' "$delay")"
  kill -KILL $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  after=$(state) left=$(strays)
  [ "$after" = torn ] && tornAfterKill=$((tornAfterKill + 1))
  straysAfterKill=$((straysAfterKill + left))
  (cd "$work/root" && "$find_bin" --language en NOT_IN_ANY_FILE folder >/dev/null 2>"$work/next.log") && status=0 || status=$?
  [ $status -eq 1 ] || { echo "the next run failed ($status):"; cat "$work/next.log"; exit 1; }
  putBack=$((putBack + $(grep -c 'old content back' "$work/next.log" || true)))
  settled=$(state) left=$(strays)
  [ "$settled" = torn ] && tornAfterRun=$((tornAfterRun + 1))
  [ "$settled" = old ] && sawOld=$((sawOld + 1))
  [ "$settled" = new ] && sawNew=$((sawNew + 1))
  straysAfterRun=$((straysAfterRun + left))
  if [ $linked -eq 1 ] && ! cmp -s "$file" "$work/root/links/text.txt"; then
    echo "round $round: the two names differ"; tornAfterRun=$((tornAfterRun + 1))
  fi
  echo "round $round: $([ $linked -eq 1 ] && echo linked || echo single), killed after $((delay / 1000)) ms: $after, after the next run $settled, leftovers $left"
done
echo "rounds $rounds: torn after the kill $tornAfterKill, put back by the next run $putBack; torn after the next run" \
     "$tornAfterRun (old $sawOld, new $sawNew); leftovers after the kill $straysAfterKill, after the next run $straysAfterRun"
[ "$tornAfterRun" -eq 0 ] && [ "$straysAfterRun" -eq 0 ]
