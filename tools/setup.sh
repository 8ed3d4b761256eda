#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Quillmarsh needs, and any
# further packages named as arguments (the benchmarks name theirs).
# Safe to run again: only what is missing is installed.
set -euo pipefail

# Hyperscan is built for x86 only; Vectorscan is the same library for the other processors.
hyperscan=libvectorscan-dev
[ "$(dpkg --print-architecture)" = amd64 ] && hyperscan=libhyperscan-dev

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6 libgl-dev
  libpcre2-dev libsimpleini-dev libicu-dev libgit2-dev
  libarchive-dev libpoppler-cpp-dev
  qt6-l10n-tools qt6-translations-l10n
  "$hyperscan"
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-gothic fonts-noto-cjk
  poppler-utils
  xvfb xauth
  librsvg2-bin help2man gzip
  desktop-file-utils appstream man-db bash-completion file
  universal-ctags
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
