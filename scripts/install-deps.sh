#!/usr/bin/env bash
# Installs the distribution packages the build, the tests and the demo need.
# Does nothing (no apt-get call) when they are all present.
#
#   install-deps.sh          install what is missing
#   install-deps.sh --list   print the package list, one name per line
#
# Only real package names belong here (a transitional or virtual name is never
# reported as installed, so it would make every run call apt-get). Qt6Charts'
# CMake package needs Qt6OpenGL, whose -dev package qt6-base-dev only
# recommends, and recommends are not installed.
set -euo pipefail
packages=(
  build-essential cmake pkg-config python3 git
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libqt6sql6-psql qt6-charts-dev
  libxlsxwriter-dev
  postgresql-15 postgresql-client-15 postgresql-15-orafce
  python3-openpyxl python3-xlrd poppler-utils
  xvfb openbox xdotool x11-utils qt6-translations-l10n
  fonts-dejavu-core
  clang-14 libclang-rt-14-dev
  openssl
)
if [ "${1:-}" = --list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive
# Another package manager may hold the locks (an unattended upgrade, a second
# terminal): wait for it rather than fail at once.
lock_wait=(-o DPkg::Lock::Timeout=900)
for attempt in 1 2 3; do
  $sudo apt-get "${lock_wait[@]}" update -qq && break
  [ $attempt = 3 ] && exit 1
  sleep 20
done
$sudo apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
