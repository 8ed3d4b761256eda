#!/usr/bin/env bash
# Whole-process benchmark of the search engine: quillmarsh-find against ripgrep and GNU grep on
# the Linux 6.1 kernel sources on one thread, and against ripgrep and ugrep on every core.
#
#   bash tools/bench/engine/run.sh [--bin PATH | --rev REV] [--runs N] [--only NAME,...] [--no-ours] [--keep]
#
#   --bin PATH   time this quillmarsh-find instead of building one (Release, build-bench/ of the
#                work tree as it stands, uncommitted changes included)
#   --rev REV    build quillmarsh-find from the committed tree of REV (git archive into the cache
#                folder), to measure one commit whatever the work tree holds
#   --runs N     timed runs per tool and query; the median is shown (default 5, after one
#                untimed warm-up run whose output is the one compared)
#   --only LIST  run only these queries (names as in the table: literal,nocase,word,regex,...)
#   --no-ours    time only the other tools (checks that they agree)
#   --keep       keep every tool's sorted output in the results folder, not only the differences
#   --skip-binary  binary files left out by every tool: ours with its default (no --binary), rg
#                with its own binary detection (-uu instead of -uuu, no -a), grep with -I; files
#                that rg gives up on only past their first 8 KB may differ
#   --probe      instead of the kernel, a small tree of edge cases (CR LF, NUL bytes, lines longer
#                than a read block, no final LF, links, a link loop, bytes >= 0x80) with queries on
#                them: checks agreement only (default one run)
#
# It is slow (minutes) and not part of the test command. It installs what it lacks with apt-get
# (linux-source-6.1, ripgrep, ugrep, time), unpacks the sources once into
# ${XDG_CACHE_HOME:-~/.cache}/quillmarsh-bench/linux-source-6.1 (outside the repository), reads
# the whole tree once to warm the page cache, and then runs every query with each tool. For each
# query it checks that every tool reports the same hit lines (path:line:text, sorted, a CR before
# the line end removed, each path by its real path and each line once) and prints wall time, the ratios of ours to the others, the peak resident
# memory (GNU time) and the size of the hit lines printed. Differences are written to the results
# folder printed at the end; the script exits 1 when any query disagrees ("agree" column: yes;
# text = same path:line hits but other line texts; NO = other hit lines).
#
# The tools, each run in turn on every query:
#   ours1  quillmarsh-find --threads 1 --format grep --encoding none --binary [-c] [-w] [-e] TEXT .
#          (case-insensitive unless -c; every file as bytes, as the others read them)
#   rg1    rg --no-config -uuu -j1 -L -a -E none --no-unicode --no-heading -n
#          (-uuu: no ignore files, hidden files, binary files; -a prints lines of binary files;
#          -L follows links as we do; -E none: no BOM sniffing/transcoding; --no-unicode: byte
#          matching, ASCII case folding and ASCII word characters as ours)
#   grep   LC_ALL=C grep -R -n -a   (-R follows links as we do; C locale: bytes, ASCII case)
#   ours   quillmarsh-find, every core (its default)
#   rg     the same rg without -j1: every core
#   ugrep  ugrep -R -. -a -n -U (-R: recursive and following links as we do; -.: hidden files
#          too; -U: bytes), every core
#   ours2  quillmarsh-find under taskset -c 0,1 (two cores, its default of one thread per core)
#   one2   quillmarsh-find --threads 1 under taskset -c 0,1 (the single thread on the same two cores)
# The table gives ours1/rg1 and ours1/grep on one thread, ours/rg and ours/ugrep on every core, and
# ours2/one2: two cores against the single thread on those cores. Last, the corpus through a folder
# with two links to it (each file read once) against once, with every core.
set -euo pipefail
set -f   # query arguments below are split at spaces on purpose, and never globbed

root="$(cd "$(dirname "$0")/../../.." && pwd)"
runs=""
bin=""
rev=""
only=""
with_ours=1
keep=0
probe=0
skip_binary=0
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) bin="$(realpath "$2")"; shift 2 ;;
    --rev) rev="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --only) only=",$2,"; shift 2 ;;
    --no-ours) with_ours=0; shift ;;
    --keep) keep=1; shift ;;
    --probe) probe=1; shift ;;
    --skip-binary) skip_binary=1; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | grep '^#' | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown argument: $1 (see --help)" >&2; exit 2 ;;
  esac
done
[ -z "$runs" ] && runs=$(( probe ? 1 : 5 ))
case "$runs" in ''|*[!0-9]*|0) echo "--runs needs a positive number" >&2; exit 2 ;; esac

# --- packages ------------------------------------------------------------------------------
bash "$root/tools/setup.sh" linux-source-6.1 ripgrep ugrep time util-linux

# --- sources -------------------------------------------------------------------------------
cache="${XDG_CACHE_HOME:-$HOME/.cache}/quillmarsh-bench"
src="$cache/linux-source-6.1"
# One run at a time on the cache: a second one (another work tree, say) would empty the results
# folder of the first and time its tools on a machine the first one keeps busy.
mkdir -p "$cache"
exec 9>"$cache/.lock"
if ! flock -n 9; then
  echo "another run of this benchmark holds $cache; waiting for it" >&2
  flock 9
fi
if [ "$probe" -eq 0 ] && [ ! -d "$src" ]; then
  mkdir -p "$cache"
  tmp="$(mktemp -d "$cache/.unpack.XXXXXX")"
  echo "unpacking /usr/src/linux-source-6.1.tar.xz into $cache" >&2
  tar -xJf /usr/src/linux-source-6.1.tar.xz -C "$tmp"
  mv "$tmp/linux-source-6.1" "$src"   # the rename makes a half-unpacked tree impossible to reuse
  rmdir "$tmp"
fi

# --- our program ---------------------------------------------------------------------------
built_from=""
if [ "$with_ours" -eq 1 ] && [ -z "$bin" ]; then
  . "$root/tools/bench/build_find.sh"
  build_find "$root" "$cache" "$rev"
fi

# make_fixture DIR: the edge cases of --probe.
make_fixture() {
  local d="$1"
  mkdir -p "$d/sub" "$d/.hidden"
  printf 'abc\r\nabc\n\r\n\nNEEDLE\r\n' >"$d/crlf.txt"
  { head -c 1000000 /dev/zero | tr '\0' x; printf 'NEEDLE\n'; head -c 300000 /dev/zero | tr '\0' y
    printf '\nNEEDLE'; } >"$d/long.txt"
  awk 'BEGIN { for (i = 1; i <= 200000; ++i) print (i % 7919 ? "line " i : "NEEDLE " i) }' >"$d/lines.txt"
  printf 'a\0b NEEDLE\0\n\0\0\n' >"$d/nul.bin"
  printf '\303\211T\303\251 NEEDLE needle\nneedles\n' >"$d/bytes.txt"
  printf 'a\rNEEDLE\rb\n' >"$d/cr-only.txt"
  printf 'NEEDLE' >"$d/no-lf.txt"
  printf 'NEEDLE in a hidden folder\n' >"$d/.hidden/h"
  printf 'NEEDLE in sub\n' >"$d/sub/f"
  printf 'NEEDLE\n' >"$d/with space.txt"
  : >"$d/empty"
  ln -s ../sub "$d/sub/loop"
  ln -s ../no-lf.txt "$d/sub/file-link"
  ln -s ../sub "$d/.hidden/folder-link"
}

if [ "$probe" -eq 1 ]; then
  src="$cache/probe"
  rm -rf "$src"
  make_fixture "$src"
fi

results="${QM_BENCH_RESULTS:-$cache/results}"
[ "$probe" -eq 1 ] && results="${QM_BENCH_RESULTS:-$cache/probe-results}"
rm -rf "$results"
mkdir -p "$results"
out="$results/.out"          # every timed run writes here: grep stops early on /dev/null

# --- queries -------------------------------------------------------------------------------
# name | our arguments | rg arguments | grep arguments | ugrep arguments   (split at spaces)
queries=(
  "literal|-c PM_RESUME|-s -F PM_RESUME|-F PM_RESUME|-F PM_RESUME"
  "nocase|PM_RESUME|-i -F PM_RESUME|-i -F PM_RESUME|-i -F PM_RESUME"
  "word|-c -w dev_err|-s -w -F dev_err|-w -F dev_err|-w -F dev_err"
  "regex|-c -e [A-Z]+_SUSPEND|-s [A-Z]+_SUSPEND|-E [A-Z]+_SUSPEND|[A-Z]+_SUSPEND"
  "wildcard|-c pm_*_suspend(|-s pm_.*_suspend\\(|-E pm_.*_suspend\\(|pm_.*_suspend\\("
  "many|-c EINVAL|-s -F EINVAL|-F EINVAL|-F EINVAL"
  "huge|-c #include|-s -F #include|-F #include|-F #include"
  "nolit1|-c -e \\w+_[0-9]+x|-s \\w+_[0-9]+x|-E \\w+_[0-9]+x|\\w+_[0-9]+x"
  "nolit2|-c -e [a-z]{30}|-s [a-z]{30}|-E [a-z]{30}|[a-z]{30}"
)
[ "$probe" -eq 1 ] && queries=(
  "needle|-c NEEDLE|-s -F NEEDLE|-F NEEDLE|-F NEEDLE"
  "nocase|needle|-i -F needle|-i -F needle|-i -F needle"
  "word|-w needle|-i -w needle|-i -w needle|-i -w needle"
  # Our $ also matches before CR LF, as rg --crlf does; grep and ugrep are asked for the CR.
  "eol|-c -e abc$|-s --crlf abc$|-P abc\\r?$|-P abc\\r?$"
  "empty|-c -e ^$|-s --crlf ^$|-P ^\\r?$|-P ^\\r?$"
  "start|-c -e ^NEEDLE|-s ^NEEDLE|^NEEDLE|^NEEDLE"
  "anyline|-c -e z*|-s z*|z*|z*"
  # Our \x escapes name characters (é is \xE9), the others' bytes.
  "bytes|-c -e \\xE9|-s \\xC3\\xA9|-P \\xC3\\xA9|-P \\xC3\\xA9"
  "bytecase|-e \\xC9|-i \\xC3\\x89|-i -P \\xC3\\x89|-i -P \\xC3\\x89"
  "wildcard|-c N??DLE|-s N..DLE|N..DLE|N..DLE"
)

rg_base=(rg --no-config -uuu -L -a -E none --no-unicode --no-heading -n)
grep_base=(grep -R -n -a)
ugrep_base=(ugrep -R -. -a -n --no-heading --color=never -U)
ours_base=(--format grep --encoding none --binary)
if [ "$skip_binary" -eq 1 ]; then
  rg_base=(rg --no-config -uu -L -E none --no-unicode --no-heading -n)
  grep_base=(grep -R -n -I)
  ugrep_base=(ugrep -R -. -I -n --no-heading --color=never -U)
  ours_base=(--format grep --encoding none)
fi
# A build from before these options reads every file as bytes anyway.
if [ "$with_ours" -eq 1 ] && ! "$bin" --help | grep -q -- --encoding; then ours_base=(--format grep); fi

# run_tool TOOL ARGS... : one run in $src, output to $out; sets wall_ms, cpu_ms, rss_kb.
run_tool() {
  local tool="$1"; shift
  local -a cmd
  case "$tool" in
    ours1) cmd=("$bin" --threads 1 "${ours_base[@]}" "$@" .) ;;
    ours) cmd=("$bin" "${ours_base[@]}" "$@" .) ;;
    ours2) cmd=(taskset -c 0,1 "$bin" "${ours_base[@]}" "$@" .) ;;
    one2) cmd=(taskset -c 0,1 "$bin" --threads 1 "${ours_base[@]}" "$@" .) ;;
    rg1) cmd=("${rg_base[@]}" -j1 "$@" .) ;;
    rg) cmd=("${rg_base[@]}" "$@" .) ;;
    grep) cmd=(env LC_ALL=C "${grep_base[@]}" "$@" .) ;;
    ugrep) cmd=(env LC_ALL=C "${ugrep_base[@]}" "$@" .) ;;
  esac
  local t0 t1 rc=0
  t0=$(date +%s%N)
  (cd "$src" && /usr/bin/time -f '%M %U %S' -o "$results/.time" "${cmd[@]}" >"$out" 2>"$results/.err") || rc=$?
  t1=$(date +%s%N)
  # rg and grep answer 2 also when they met a link loop or an unreadable file and went on.
  if [ "$rc" -eq 2 ] && [[ "$tool" != ours* ]] && [ -s "$out" ]; then
    echo "$tool: $(head -n 1 "$results/.err")" >>"$results/notes.txt"
  elif [ "$rc" -gt 1 ]; then
    echo "$tool failed (exit $rc): ${cmd[*]}" >&2
    tail -n 3 "$results/.err" >&2
    return 1
  fi
  wall_ms=$(( (t1 - t0) / 1000000 ))
  read -r rss_kb user_s sys_s < <(tail -n 1 "$results/.time")
  cpu_ms=$(awk -v u="$user_s" -v s="$sys_s" 'BEGIN { printf "%d", (u + s) * 1000 }')
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
secs() { awk -v ms="$1" 'BEGIN { printf "%.3f", ms / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
mb() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }

# Sorted hit lines with a CR before the line end removed (we strip it, rg and grep print it).
# Paths are printed relative to ".", where every tool runs; an absolute form is made relative too.
# ugrep leaves the "./" off. Each path is taken by its real path and each line once: the other
# tools read a file again through every link that leads to it, we read each file once.
canonical() {
  perl -MCwd=realpath -e '
    my $src = realpath($ARGV[0]); my %seen;
    while (my $line = <STDIN>) {
      my ($path, $rest) = split /:/, $line, 2;
      if (!defined $rest) { print $line; next; }
      $seen{$path} //= do {
        my $real = realpath("$src/$path") // "$src/$path";
        index($real, "$src/") == 0 ? "./" . substr($real, length($src) + 1) : $real;
      };
      print "$seen{$path}:$rest";
    }' "$src"
}
normalise() { sed -e 's/\r$//' -e "s|^$src/|./|" -e '/^\.\//!s|^|./|' "$out" | canonical | LC_ALL=C sort -u >"$1"; }

echo "warming the page cache ($src)" >&2
(cd "$src" && find -L . -type f -print0 2>/dev/null | xargs -0 cat >/dev/null) || true  # a link loop is reported
files=$(cd "$src" && find -L . -type f 2>/dev/null | wc -l) || true
size_mb=$(du -sm --apparent-size -L "$src" 2>/dev/null | cut -f1) || true

tools=(rg1 grep rg ugrep)
[ "$with_ours" -eq 1 ] && tools=(ours1 rg1 grep ours rg ugrep ours2 one2)

declare -A med_ms cpu_med peak_kb
table="$results/table.txt"
{
  echo "$([ "$probe" -eq 1 ] && echo "edge-case tree" || echo "Linux 6.1 sources"): $files files, $size_mb MB; median of $runs runs, warm cache$([ "$skip_binary" -eq 1 ] && echo ", binary files left out")"
  [ "$with_ours" -eq 1 ] && echo "ours: $bin${built_from:+ ($built_from)}"
  echo "cpu:  $(lscpu | sed -n 's/^Model name: *//p' | head -n 1), $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
  echo "rg:   $(rg --version | head -n 1); grep: $(grep --version | head -n 1); ugrep: $(ugrep --version | head -n 1 | cut -d' ' -f1-2)"
  echo "one thread: ours1 = --threads 1, rg1 = rg -j1, grep; every core: ours, rg, ugrep; two cores (taskset -c 0,1): ours2 = ours, one2 = ours --threads 1"
  echo
  printf '%-9s %8s | %7s %7s %7s %8s %9s | %7s %7s %7s %7s %8s | %7s %9s | %7s %7s %7s %7s  %s\n' \
    query hits "ours1 s" "rg1 s" "grep s" ours1/rg1 ours1/grep "ours s" "rg s" "ugrep s" ours/rg ours/ugrep \
    "ours2 s" ours2/one2 "ours MB" "rg MB" "ugrep MB" "hits MB" agree
} | tee "$table"

status=0
for q in "${queries[@]}"; do
  IFS='|' read -r name ours_a rg_a grep_a ugrep_a <<<"$q"
  if [ -n "$only" ] && [[ "$only" != *",$name,"* ]]; then continue; fi
  declare -A args=([ours1]="$ours_a" [ours]="$ours_a" [ours2]="$ours_a" [one2]="$ours_a" [rg1]="$rg_a" [rg]="$rg_a"
                   [grep]="$grep_a" [ugrep]="$ugrep_a")
  # The warm-up run of each tool gives the output that is compared; the timed runs take turns
  # between the tools so that a passing load on the machine falls on all of them alike.
  declare -A walls=() cpus=()
  for tool in "${tools[@]}"; do
    run_tool "$tool" ${args[$tool]} || { status=2; continue 2; }
    normalise "$results/$name.$tool"
    peak_kb[$tool]=0
  done
  for ((i = 0; i < runs; i++)); do
    for tool in "${tools[@]}"; do
      run_tool "$tool" ${args[$tool]} || { status=2; continue 3; }
      walls[$tool]+="$wall_ms "; cpus[$tool]+="$cpu_ms "
      [ "$rss_kb" -gt "${peak_kb[$tool]}" ] && peak_kb[$tool]=$rss_kb
    done
  done
  for tool in "${tools[@]}"; do
    med_ms[$tool]=$(printf '%s\n' ${walls[$tool]} | median)
    cpu_med[$tool]=$(printf '%s\n' ${cpus[$tool]} | median)
  done

  # Agreement: every tool against rg -j1 (ours on every core byte for byte in order is tested
  # elsewhere; here the sorted lines). A difference of ours fails the run; one of the other tools
  # (ugrep has its own ideas of CR LF and bytes) is noted in the agree column only.
  agree="yes"
  for tool in "${tools[@]}"; do
    [ "$tool" = rg1 ] && continue
    if ! cmp -s "$results/$name.rg1" "$results/$name.$tool"; then
      # Same path:line keys but other texts is a lesser fault than other hit lines.
      if cmp -s <(cut -d: -f1,2 "$results/$name.rg1") <(cut -d: -f1,2 "$results/$name.$tool"); then
        [ "$agree" = yes ] && agree="text($tool)"
      else
        agree="NO($tool)"
      fi
      [[ "$tool" == ours* ]] && status=1
      LC_ALL=C comm -23 "$results/$name.$tool" "$results/$name.rg1" >"$results/$name.only-$tool"
      LC_ALL=C comm -13 "$results/$name.$tool" "$results/$name.rg1" >"$results/$name.not-$tool"
    fi
  done
  hits=$(wc -l <"$results/$name.rg1")
  hits_kb=$(( $(wc -c <"$results/$name.rg1") / 1024 ))
  s_of() { [ -n "${med_ms[$1]:-}" ] && secs "${med_ms[$1]}" || echo "-"; }
  r_of() { [ -n "${med_ms[$1]:-}" ] && [ -n "${med_ms[$2]:-}" ] && ratio "${med_ms[$1]}" "${med_ms[$2]}" || echo "-"; }
  m_of() { [ -n "${peak_kb[$1]:-}" ] && mb "${peak_kb[$1]}" || echo "-"; }
  printf '%-9s %8s | %7s %7s %7s %8s %9s | %7s %7s %7s %7s %8s | %7s %9s | %7s %7s %7s %7s  %s\n' "$name" "$hits" \
    "$(s_of ours1)" "$(s_of rg1)" "$(s_of grep)" "$(r_of ours1 rg1)" "$(r_of ours1 grep)" \
    "$(s_of ours)" "$(s_of rg)" "$(s_of ugrep)" "$(r_of ours rg)" "$(r_of ours ugrep)" \
    "$(s_of ours2)" "$(r_of ours2 one2)" "$(m_of ours)" "$(m_of rg)" "$(m_of ugrep)" "$(mb "$hits_kb")" "$agree" | tee -a "$table"
  for tool in "${tools[@]}"; do
    echo "$name $tool cpu_ms=${cpu_med[$tool]} wall_ms=${med_ms[$tool]} peak_kb=${peak_kb[$tool]}" >>"$results/cpu.txt"
    echo "$name $tool wall ms of each run: ${walls[$tool]}" >>"$results/runs.txt"
  done
  if [ "$keep" -eq 0 ]; then
    for tool in "${tools[@]}"; do rm -f "$results/$name.$tool"; done
  fi
done
rm -f "$out" "$results/.time" "$results/.err"

# The corpus through two links to it against once: each file is read once, so the second link
# costs only the walk that finds its folders already met.
if [ "$with_ours" -eq 1 ] && [ "$probe" -eq 0 ]; then
  twice="$cache/twice"
  mkdir -p "$twice"
  ln -sfn "$src" "$twice/a"
  ln -sfn "$src" "$twice/b"
  once_ms="" twice_ms=""
  for ((i = 0; i < runs; i++)); do
    run_tool ours -c PM_RESUME && once_ms+="$wall_ms "
    (cd "$twice" && t0=$(date +%s%N) && "$bin" --format grep -c PM_RESUME . >"$out" 2>/dev/null; t1=$(date +%s%N)
     echo $(( (t1 - t0) / 1000000 )) >"$results/.twice") || true
    twice_ms+="$(cat "$results/.twice") "
  done
  o=$(printf '%s\n' $once_ms | median); t=$(printf '%s\n' $twice_ms | median)
  echo | tee -a "$table"
  echo "corpus through two links (read once) against once, every core, literal: $(secs "$t") s / $(secs "$o") s = $(ratio "$t" "$o")" | tee -a "$table"
  rm -f "$results/.twice"
fi

echo
echo "CPU time (user+sys, median) / wall time: one thread is about 1.0" | tee -a "$table"
awk '{ split($3, c, "="); split($4, w, "="); printf "  %-9s %-5s %.2f\n", $1, $2, (w[2] > 0 ? c[2] / w[2] : 0) }' \
  "$results/cpu.txt" | paste $(printf -- '- %.0s' "${tools[@]}") | tee -a "$table"
if [ -s "$results/notes.txt" ]; then
  echo "messages of rg and grep (they went on after them):" | tee -a "$table"
  sort -u "$results/notes.txt" | sed 's/^/    /' | tee -a "$table"
fi
set +f
for f in "$results"/*.only-* "$results"/*.not-*; do
  [ -s "$f" ] || continue
  case "$f" in
    *.only-*) what="reported by ${f##*.only-} but not by rg" ;;
    *) what="reported by rg but not by ${f##*.not-}" ;;
  esac
  base="$(basename "$f")"
  echo "${base%%.*}: $(wc -l <"$f") lines $what, e.g.:" | tee -a "$table"
  head -n 3 "$f" | cut -c1-200 | sed 's/^/    /' | tee -a "$table"
done
echo "results: $results" >&2
exit "$status"
