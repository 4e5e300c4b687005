#!/usr/bin/env bash
# One command for a fresh machine: installs what is missing, builds, starts the
# private PostgreSQL cluster and runs every test headless.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${KOVRA_BUILD_DIR:-$src/build}
"$src/scripts/install-deps.sh"
"$src/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
