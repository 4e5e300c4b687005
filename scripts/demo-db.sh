#!/usr/bin/env bash
# Creates (or recreates) the database kovra_demo on the private cluster from
# the template and fills it with the demo data of db/demo.
#
#   demo-db.sh CLUSTER-DIR [demo|large]
#
# "demo" holds a few thousand orders and loads in seconds; "large" about
# 2,000,000 order items, for the benchmarks. The cluster must be running
# (scripts/pg-cluster.sh start CLUSTER-DIR). KOVRA_DEMO_TODAY (yyyy-mm-dd) fixes
# the last day of the year of orders, today by default; KOVRA_DEMO_SEED the seed.
set -euo pipefail

dir=${1:?cluster folder}
size=${2:-demo}
case $size in
  demo|large) ;;
  *) echo "usage: $0 CLUSTER-DIR [demo|large]" >&2; exit 2 ;;
esac
src=$(cd "$(dirname "$0")/.." && pwd)
pg=("$src/scripts/pg-cluster.sh")

"${pg[@]}" template "$dir"
"${pg[@]}" psql "$dir" -d postgres -c "drop database if exists kovra_demo with (force)"
"${pg[@]}" psql "$dir" -d postgres -c "create database kovra_demo template kovra_template"
"${pg[@]}" psql "$dir" -d kovra_demo -v tamanho="$size" -v hoje="${KOVRA_DEMO_TODAY:-}" \
  -v semente="${KOVRA_DEMO_SEED:-335}" -f "$src/db/demo/demo_data.sql"
"${pg[@]}" psql "$dir" -d kovra_demo -c "vacuum (analyze)"
