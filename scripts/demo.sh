#!/usr/bin/env bash
# One command for a fresh machine: installs what is missing, builds, starts the
# private PostgreSQL cluster, fills the demo database and runs the host program,
# which loads the plug-in and opens the sales summary. Without a display it runs
# offscreen and leaves screenshots in build/demo-screenshot.png (the month's
# summary) and build/demo-order.png (the first order of the first line's first
# product that the user may see, in the order detail, reached as a user does).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${KOVRA_BUILD_DIR:-$src/build}
"$src/scripts/install-deps.sh"
# Only what the main job runs: the plug-in and the host program.
"$src/scripts/build.sh" resumovendas kovra_host
"$src/scripts/pg-cluster.sh" start "$build/pg"
"$src/scripts/demo-db.sh" "$build/pg" "${KOVRA_DEMO_SIZE:-demo}"
# The stand-in database's password of the role KOVRA_USER (db/schema/010_kovra.sql),
# for the connections the library opens by itself.
export KOVRA_ROLE_PASSWORD=${KOVRA_ROLE_PASSWORD:-KOVRAROLESTANDIN0000000000000}
args=(--host "$(cat "$build/pg/socket-dir")" --port 5432 --database kovra_demo
      --user VENDEDOR1 --password vendedor1)
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
  args+=(--screenshot "$build/demo-screenshot.png" --order-screenshot "$build/demo-order.png")
fi
exec "$build/hostapp/kovra_host" --library "$build/libresumovendas.so" "${args[@]}" "$@"
