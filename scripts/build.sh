#!/usr/bin/env bash
# Configures and builds the project into build/ (or $KOVRA_BUILD_DIR).
#
#   build.sh [TARGET...]   only the named targets (default: everything)
#   KOVRA_BUILD_TYPE, KOVRA_JOBS   build type (RelWithDebInfo) and parallel jobs (nproc)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${KOVRA_BUILD_DIR:-$src/build}
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=${KOVRA_BUILD_TYPE:-RelWithDebInfo} >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j"${KOVRA_JOBS:-$(nproc)}" "${targets[@]}"
