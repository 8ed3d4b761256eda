#!/usr/bin/env bash
# Builds the Debian package into build-package/ and checks it: its file list, lintian, the desktop
# file and the AppStream data, the man pages; then installs it on this machine with apt-get, runs
# both programs from /usr, and removes it again (unless KEEP_PACKAGE=1).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh lintian desktop-file-utils appstream man-db
jobs=$(nproc)
out=build-package

cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$out" -j "$jobs" --target quillmarsh quillmarsh-find outside_strings todo_markers qm_desktop_files
rm -f "$out"/quillmarsh_*.deb
(cd "$out" && cpack -G DEB >/dev/null)
deb=$(ls "$out"/quillmarsh_*.deb)
echo "built $deb"

bash tools/check_package.sh "$deb"
