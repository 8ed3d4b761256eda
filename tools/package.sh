#!/usr/bin/env bash
# Builds the Debian package build-package/quillmarsh_VERSION_ARCH.deb with CPack and checks it:
# its file list, lintian (no errors), the desktop file, the AppStream data and the man pages;
# then installs it on this machine with apt-get, runs both programs from /usr and removes it
# again (KEEP_PACKAGE=1 keeps it installed).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh lintian
out=build-package
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Only what the package holds is built: installing does not wait for the tests. Debian's hardening
# flags as its own packages have them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -DCMAKE_CXX_FLAGS="$cflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$out" -j "$(nproc)" --target quillmarsh quillmarsh-find outside_strings todo_markers qm_desktop_files
rm -f "$out"/quillmarsh_*.deb
(cd "$out" && cpack -G DEB >/dev/null)
deb=$(ls "$out"/quillmarsh_*.deb)
echo "built $deb"

# The file list, as it must be.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
expected="./usr/bin/quillmarsh
./usr/bin/quillmarsh-find
./usr/include/quillmarsh/quillmarsh_plugin.h
./usr/lib/$multiarch/quillmarsh/libqm_pdf_text.so
./usr/lib/$multiarch/quillmarsh/plugins/outside_strings.so
./usr/lib/$multiarch/quillmarsh/plugins/todo_markers.so
./usr/share/applications/org.quillmarsh.quillmarsh.desktop
./usr/share/bash-completion/completions/quillmarsh
./usr/share/bash-completion/completions/quillmarsh-find
./usr/share/doc/quillmarsh/README.md
./usr/share/doc/quillmarsh/changelog.gz
./usr/share/doc/quillmarsh/copyright
./usr/share/doc/quillmarsh/plugins/README.md
./usr/share/doc/quillmarsh/plugins/samples/outside_strings.cpp
./usr/share/doc/quillmarsh/plugins/samples/todo_markers.cpp"
for size in 128 16 22 24 256 32 48 64; do
  expected+=$'\n'"./usr/share/icons/hicolor/${size}x${size}/apps/quillmarsh.png"
done
expected+="
./usr/share/icons/hicolor/scalable/apps/quillmarsh.svg
./usr/share/man/man1/quillmarsh-find.1.gz
./usr/share/man/man1/quillmarsh.1.gz
./usr/share/metainfo/org.quillmarsh.quillmarsh.metainfo.xml
./usr/share/zsh/vendor-completions/_quillmarsh"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | LC_ALL=C sort)
[ "$files" = "$(LC_ALL=C sort <<<"$expected")" ] || {
  diff <(LC_ALL=C sort <<<"$expected") <(echo "$files") >&2 || true
  fail "the package's file list differs (< expected, > packaged)"
}
dpkg-deb -f "$deb" Recommends | grep -q "libgit2-" || fail "no libgit2 among the recommended"
dpkg-deb -f "$deb" Depends | grep -q "libqt6widgets6" || fail "no dependency on Qt from the libraries: $(dpkg-deb -f "$deb" Depends)"

lintian --fail-on error "$deb"

dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/org.quillmarsh.quillmarsh.desktop"
appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/org.quillmarsh.quillmarsh.metainfo.xml"
for page in "$work"/root/usr/share/man/man1/*.1.gz; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
done

# Installed from the file as a user installs it; both programs run from /usr.
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo_cmd apt-get install -y -qq "./$deb" >/dev/null
version=$(dpkg-deb -f "$deb" Version)
[ "$(/usr/bin/quillmarsh --version)" = "quillmarsh $version" ] || fail "/usr/bin/quillmarsh --version"
[ "$(/usr/bin/quillmarsh-find --version)" = "quillmarsh-find $version" ] || fail "/usr/bin/quillmarsh-find --version"
mkdir -p "$work/tree/a b"
echo "a needle" > "$work/tree/a b/t.txt"
[ "$(/usr/bin/quillmarsh-find needle "$work/tree" 2>/dev/null)" = "$work/tree/a b/t.txt:1:a needle" ] ||
  fail "/usr/bin/quillmarsh-find did not find"
# The window starts and loads the packaged plug-ins.
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" /usr/bin/quillmarsh --ini "$work/Quillmarsh.ini" &
window=$!
for _ in $(seq 100); do
  grep -q "/usr/lib/$multiarch/quillmarsh/plugins/todo_markers.so" "/proc/$window/maps" 2>/dev/null && break
  sleep 0.1
done
grep -q "/usr/lib/$multiarch/quillmarsh/plugins/todo_markers.so" "/proc/$window/maps" ||
  fail "/usr/bin/quillmarsh did not load the packaged plug-ins"
kill "$window"
wait "$window" 2>/dev/null || true
if [ "${KEEP_PACKAGE:-0}" != 1 ]; then
  $sudo_cmd apt-get remove -y -qq quillmarsh >/dev/null
  [ ! -e /usr/bin/quillmarsh ] || fail "removing left /usr/bin/quillmarsh"
fi
echo "package: ok ($deb)"
