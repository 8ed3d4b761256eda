#!/usr/bin/env bash
# Benchmark of searching inside archives and documents, against ugrep and the decompression floor.
#
#   bash tools/bench/archives/run.sh [--bin PATH | --rev REV] [--runs N] [--only tarball,zips,documents]
#
#   --bin PATH   time this quillmarsh-find instead of building one (Release, build-bench/ of the
#                work tree as it stands)
#   --rev REV    build quillmarsh-find from the committed tree of REV
#   --runs N     timed runs per tool; the median is shown (default 5, after one untimed warm-up run
#                whose output is the one compared)
#   --only LIST  only these parts
#
# The parts, each checked for the same hit lines (sorted; the page feeds of pdftotext left out):
#   tarball    the kernel tarball Debian's linux-source-6.1 installs (139 MB, 1.3 GB unpacked), one
#              file: quillmarsh-find -z against ugrep -z and against the floor, xz -dc > /dev/null
#   zips       the same sources as 2 000 zip files (each a run of the sorted file list, about 40
#              members each), every core: quillmarsh-find -z against ugrep -z
#   documents  100 .docx files made with python3-docx and 100 PDF files written by this script,
#              from the kernel's Documentation texts: quillmarsh-find --documents against
#              ugrep --filter with pdftotext for PDF and python3-docx for .docx
# It installs what it lacks (linux-source-6.1, ugrep, zip, python3-docx, poppler-utils, time) and
# makes its inputs once under ${XDG_CACHE_HOME:-~/.cache}/quillmarsh-bench/archives. The load
# average is printed before and after: other work on the machine moves the figures.
set -euo pipefail

root="$(cd "$(dirname "$0")/../../.." && pwd)"
runs=5
bin=""
rev=""
only=",tarball,zips,documents,"
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) bin="$(realpath "$2")"; shift 2 ;;
    --rev) rev="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --only) only=",$2,"; shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | grep '^#' | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown argument: $1 (see --help)" >&2; exit 2 ;;
  esac
done
case "$runs" in ''|*[!0-9]*|0) echo "--runs needs a positive number" >&2; exit 2 ;; esac

bash "$root/tools/setup.sh" linux-source-6.1 ugrep zip python3-docx poppler-utils time

cache="${XDG_CACHE_HOME:-$HOME/.cache}/quillmarsh-bench"
work="$cache/archives"
mkdir -p "$work"
exec 9>"$work/.lock"
flock -n 9 || { echo "another run holds $work; waiting" >&2; flock 9; }
tarball=/usr/src/linux-source-6.1.tar.xz

# --- our program ---------------------------------------------------------------------------
if [ -z "$bin" ]; then
  . "$root/tools/bench/build_find.sh"
  build_find "$root" "$cache" "$rev"
fi

# --- inputs --------------------------------------------------------------------------------
src="$cache/linux-source-6.1"
if [ ! -d "$src" ]; then
  tmp="$(mktemp -d "$cache/.unpack.XXXXXX")"
  tar -xJf "$tarball" -C "$tmp"
  mv "$tmp/linux-source-6.1" "$src"
  rmdir "$tmp"
fi
mkdir -p "$work/tarball"
ln -sfn "$tarball" "$work/tarball/linux-source-6.1.tar.xz"

if [[ $only == *,zips,* ]] && [ ! -f "$work/zips/.done" ]; then
  echo "making 2000 zip files of the sources" >&2
  rm -rf "$work/zips" "$work/zips.tmp"
  mkdir -p "$work/zips.tmp"
  (cd "$src" && find . -type f | LC_ALL=C sort) >"$work/files.txt"
  total=$(wc -l <"$work/files.txt")
  per=$(( (total + 1999) / 2000 ))
  split -d -a 4 -l "$per" "$work/files.txt" "$work/zips.tmp/list-"
  (cd "$src" && ls "$work/zips.tmp"/list-* | xargs -P "$(nproc)" -I{} sh -c 'zip -q -X "{}.zip" -@ <"{}"')
  for f in "$work/zips.tmp"/list-*.zip; do mv "$f" "$work/zips.tmp/$(basename "$f" .zip | sed 's/^list-/z/').zip"; done
  rm -f "$work/zips.tmp"/list-*
  touch "$work/zips.tmp/.done"
  mv "$work/zips.tmp" "$work/zips"
fi

if [[ $only == *,documents,* ]] && [ ! -f "$work/documents/.done" ]; then
  echo "making 100 .docx and 100 PDF files" >&2
  rm -rf "$work/documents" "$work/documents.tmp"
  mkdir -p "$work/documents.tmp"
  /usr/bin/python3 - "$src/Documentation" "$work/documents.tmp" <<'PY'
import os, sys, docx
docs, out = sys.argv[1], sys.argv[2]
texts = []
for base, _, names in sorted(os.walk(docs)):
    for name in sorted(names):
        if name.endswith('.rst'):
            with open(os.path.join(base, name), encoding='ascii', errors='replace') as f:
                lines = [l.strip() for l in f if l.strip() and l.isascii()]
            if len(lines) > 40:
                texts.append(lines)
texts = texts[:200]

def pdf(path, lines):
    pages = [lines[i:i + 40] for i in range(0, len(lines), 40)]
    objects, kids = [], []
    font = 3 + 2 * len(pages)
    for i, page in enumerate(pages):
        number = 3 + 2 * i
        kids.append('%d 0 R' % number)
        body = 'BT /F1 10 Tf 40 760 Td 14 TL '
        for line in page:
            body += '(' + line[:110].replace('\\', '\\\\').replace('(', '\\(').replace(')', '\\)') + ") '\n"
        body += 'ET'
        objects.append('<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents %d 0 R '
                       '/Resources << /Font << /F1 %d 0 R >> >> >>' % (number + 1, font))
        objects.append('<< /Length %d >>\nstream\n%s\nendstream' % (len(body), body))
    objects = ['<< /Type /Catalog /Pages 2 0 R >>',
               '<< /Type /Pages /Kids [%s] /Count %d >>' % (' '.join(kids), len(pages))] + objects
    objects.append('<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>')
    data, offsets = '%PDF-1.4\n', []
    for i, o in enumerate(objects):
        offsets.append(len(data))
        data += '%d 0 obj\n%s\nendobj\n' % (i + 1, o)
    xref = len(data)
    data += 'xref\n0 %d\n0000000000 65535 f \n' % (len(objects) + 1)
    data += ''.join('%010d 00000 n \n' % o for o in offsets)
    data += 'trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n' % (len(objects) + 1, xref)
    with open(path, 'w', encoding='latin-1') as f:
        f.write(data)

for i, lines in enumerate(texts):
    if i % 2 == 0:
        d = docx.Document()
        for line in lines:
            d.add_paragraph(line)
        d.save(os.path.join(out, 'doc%03d.docx' % i))
    else:
        pdf(os.path.join(out, 'doc%03d.pdf' % i), lines)
PY
  cat >"$work/documents.tmp/.docx2txt" <<'PY'
import sys, docx
for p in docx.Document(sys.argv[1]).paragraphs:
    print(p.text)
PY
  touch "$work/documents.tmp/.done"
  mv "$work/documents.tmp" "$work/documents"
fi

# --- timing --------------------------------------------------------------------------------
results="$work/results"
rm -rf "$results"; mkdir -p "$results"
# run NAME COMMAND...: one warm-up run into NAME.out, then the median of the timed runs in seconds.
run() {
  local name=$1; shift
  "$@" >"$results/$name.out" 2>"$results/$name.err" || true
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc)")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.2f", t[int((NR + 1) / 2)] }'
}
# same A B: the two outputs hold the same hit lines (pdftotext's page feeds left out).
normal() { sed -e 's/\f//g' "$1" | LC_ALL=C sort; }
same() {
  if cmp -s <(normal "$results/$1.out") <(normal "$results/$2.out"); then echo yes; else echo NO; fi
}
ratio() { echo "scale=2; $1 / $2" | bc; }

echo "machine: $(nproc) cores, load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "quillmarsh-find: $bin"
echo
if [[ $only == *,tarball,* ]]; then
  ours=$(run ours_tar "$bin" -z --encoding none --binary -c --format grep PM_RESUME "$work/tarball")
  ugrep=$(run ugrep_tar ugrep -z -r -a -n -U --no-heading --color=never -F PM_RESUME "$work/tarball")
  floor=$(run floor_tar sh -c "xz -dc '$tarball' >/dev/null")
  echo "tarball (PM_RESUME, $(grep -c . "$results/ours_tar.out") hit lines): ours ${ours} s, ugrep -z ${ugrep} s," \
       "xz -dc ${floor} s; ours/floor $(ratio "$ours" "$floor"), ours/ugrep $(ratio "$ours" "$ugrep"); same as ugrep: $(same ours_tar ugrep_tar)"
fi
if [[ $only == *,zips,* ]]; then
  ours=$(run ours_zips "$bin" -z --encoding none --binary -c --format grep PM_RESUME "$work/zips")
  ugrep=$(run ugrep_zips ugrep -z -r -a -n -U --no-heading --color=never -F PM_RESUME "$work/zips")
  echo "2000 zips (PM_RESUME, $(grep -c . "$results/ours_zips.out") hit lines): ours ${ours} s, ugrep -z ${ugrep} s;" \
       "ours/ugrep $(ratio "$ours" "$ugrep"); same as ugrep: $(same ours_zips ugrep_zips)"
fi
if [[ $only == *,documents,* ]]; then
  docs="$work/documents"
  ours=$(run ours_docs "$bin" --documents --format grep the "$docs")
  ugrep=$(run ugrep_docs ugrep -r -n -i --no-heading --color=never -F the \
          "--filter=pdf:pdftotext % -,docx:/usr/bin/python3 $docs/.docx2txt %" "$docs")
  echo "200 documents (the, $(grep -c . "$results/ours_docs.out") hit lines): ours ${ours} s," \
       "ugrep --filter ${ugrep} s; ours/ugrep $(ratio "$ours" "$ugrep"); same as ugrep: $(same ours_docs ugrep_docs)"
fi
echo
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg); outputs in $results"
