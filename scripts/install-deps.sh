#!/usr/bin/env bash
# Installs the distribution packages the build, the tests and the demo need.
# Does nothing when they are all present.
set -euo pipefail
packages=(
  build-essential cmake pkg-config python3 git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-psql qt6-charts-dev libqt6charts6-dev libgl-dev
  libxlsxwriter-dev
  postgresql-15 postgresql-client-15 postgresql-15-orafce
  python3-openpyxl python3-xlrd poppler-utils
  fonts-dejavu-core xvfb xauth
  clang-14 libclang-rt-14-dev
  openssl
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
