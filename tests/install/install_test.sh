#!/usr/bin/env bash
# cmake --install into a temporary prefix; then, from there: both programs' --version, a search
# of quillmarsh-find with its English summary, a PDF read through the prefix's own module, the
# window started offscreen loading the plug-ins of the prefix, a second start with --find-in
# handed to that window, and the desktop file, the AppStream data, the man pages and the bash
# completion checked by their own tools.
set -euo pipefail
build=$1 probe=$2 version=$3 plugindir=$4 pdf=$5
work=$(mktemp -d)
first=
cleanup() {
  [ -n "$first" ] && kill "$first" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/pre fix"
cmake --install "$build" --prefix "$prefix" >/dev/null
bin="$prefix/bin"
for program in quillmarsh quillmarsh-find; do
  [ "$("$bin/$program" --version)" = "$program $version" ] || fail "$program --version"
done

mkdir -p "$work/tree/a folder"
printf 'one needle\nnothing\n' > "$work/tree/a folder/t.txt"
out=$(cd "$work/tree" && "$bin/quillmarsh-find" --language en needle 2>"$work/err")
[ "$out" = "./a folder/t.txt:1:one needle" ] || fail "quillmarsh-find printed: $out"
grep -q "^Search complete (files searched: 1, " "$work/err" || fail "no English summary: $(cat "$work/err")"

# A PDF is read through the module under the prefix, not the build's.
mkdir -p "$work/docs"
cp "$pdf" "$work/docs/a.pdf"
out=$(cd "$work/docs" && LD_DEBUG=files "$bin/quillmarsh-find" --documents "line one" 2>"$work/err")
[ "$out" = "./a.pdf:1:line one" ] || fail "quillmarsh-find --documents printed: $out"
grep -q "file=$prefix/.*/libqm_pdf_text.so .*dynamically loaded" "$work/err" ||
  fail "the PDF module was not loaded from the prefix: $(grep libqm_pdf_text "$work/err" | head -1)"

# The window: the plug-ins of the prefix are loaded (the test probe among the samples logs it).
cp "$probe" "$prefix/$plugindir/"
chmod -R go-w "$prefix"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run" QM_PROBE_LOG="$work/probe.log"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$bin/quillmarsh" --ini "$work/Quillmarsh.ini" --language en &
first=$!
for _ in $(seq 100); do
  grep -q "^icon probe.so" "$work/probe.log" 2>/dev/null && break
  sleep 0.1
done
grep -q "^icon probe.so" "$work/probe.log" 2>/dev/null || fail "the installed window loaded no plug-in of $prefix/$plugindir"
# A second start hands its folder to the running window and ends.
(cd "$work/tree" && timeout 20 "$bin/quillmarsh" --ini "$work/Quillmarsh.ini" --find-in "a folder") ||
  fail "the second start did not end at once"
kill -0 "$first" || fail "the first window ended"
kill "$first"
first=

share="$prefix/share"
desktop-file-validate "$share/applications/org.quillmarsh.quillmarsh.desktop"
appstreamcli validate --no-net --pedantic "$share/metainfo/org.quillmarsh.quillmarsh.metainfo.xml" >/dev/null ||
  appstreamcli validate --no-net --pedantic "$share/metainfo/org.quillmarsh.quillmarsh.metainfo.xml"
for png in 16 22 24 32 48 64 128 256; do
  file "$share/icons/hicolor/${png}x${png}/apps/quillmarsh.png" | grep -q "$png x $png" || fail "icon $png"
done
# Each page renders without a warning and names every option its program's --help names.
for program in quillmarsh quillmarsh-find; do
  page="$share/man/man1/$program.1.gz"
  warnings=$(MANWIDTH=80 MANROFFOPT=-rHY=0 man --warnings -l "$page" 2>&1 >"$work/page")
  [ -z "$warnings" ] || fail "$page: $warnings"
  for option in $("$bin/$program" --help | grep -oE '^ +(-[a-z], )?--[a-z-]+' | grep -oE -- '--[a-z-]+'); do
    grep -q -- "$option" "$work/page" || fail "$page lacks $option"
  done
done

# The completion offers the options of --help and the values of --encoding.
complete_words() {
  bash -c 'source /usr/share/bash-completion/bash_completion
           source "$1"; shift
           COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
           PATH="$0:$PATH" _quillmarsh_find "$1"; printf "%s\n" "${COMPREPLY[@]}"' \
    "$bin" "$share/bash-completion/completions/quillmarsh-find" "$@"
}
[ "$(complete_words quillmarsh-find --gitig)" = "--gitignore" ] || fail "completion of --gitig"
[ "$(complete_words quillmarsh-find --encoding "" | sort | tr '\n' ' ')" = "auto none " ] || fail "completion of --encoding"
echo "install tree: ok"
