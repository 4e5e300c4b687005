#!/usr/bin/env bash
# The private PostgreSQL 15 cluster that stands in for the host's database.
#
#   pg-cluster.sh start    DIR   initialise (once) and start the cluster, build the template
#   pg-cluster.sh stop     DIR   stop it
#   pg-cluster.sh template DIR   rebuild the template database kovra_template when db/ changed
#   pg-cluster.sh psql     DIR [args]   psql as the cluster's administrator
#
# DIR is the cluster's folder in the build tree. The cluster listens only on a
# Unix socket; DIR/socket-dir names the socket's folder. PostgreSQL refuses to
# run as root, so under root the server runs as the system user "kovrapg".
#
# Only the cluster's owner reaches it: the socket and the cluster's folder are
# the owner's alone (root passes too), the administrator role logs in only
# through the owner's system account (peer authentication; under root, root as
# well, which runs the tests and can become the owner anyway), and the login
# roles of the stand-in only by password. This script talks to the server as
# the owner.
set -euo pipefail

cmd=${1:?command}; dir=${2:?cluster folder}; shift 2 || true
src=$(cd "$(dirname "$0")/.." && pwd)
pgbin=${PGBIN:-/usr/lib/postgresql/15/bin}
admin=kovra_admin
port=5432
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u kovrapg -- "$@"; else "$@"; fi
}

owner_name() {
  if [ "$(id -u)" = 0 ]; then echo kovrapg; else id -un; fi
}

# Where data and socket live: the build tree when the server's user can reach it
# and the socket path stays within the 107 bytes a Unix socket allows, else a
# new folder under /tmp with a name nobody can guess beforehand (mktemp),
# remembered in DIR/base-dir.
choose_base() {
  if [ -f "$dir/base-dir" ]; then cat "$dir/base-dir"; return; fi
  local base="$dir/cluster"
  mkdir -p "$base"
  if [ "$(id -u)" = 0 ]; then
    id kovrapg >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin kovrapg
    chown kovrapg "$base"
  fi
  if [ ${#base} -gt 80 ] || ! as_owner test -w "$base"; then
    rmdir "$base" 2>/dev/null || true
    base=$(mktemp -d /tmp/kovra-pg-XXXXXXXXXX)
    [ "$(id -u)" = 0 ] && chown kovrapg "$base"
  fi
  printf '%s\n' "$base" > "$dir/base-dir"
  printf '%s\n' "$base"
}

# The cluster's folder must be the owner's alone: refuse one that another
# account owns or may write into, then close it to everybody else.
check_base() {
  local base=$1 owner mode
  owner=$(stat -c %U "$base")
  mode=$(stat -c %a "$base")
  if [ "$owner" != "$(owner_name)" ] || [ $((8#$mode & 8#022)) -ne 0 ]; then
    echo "pg-cluster.sh: $base belongs to $owner with mode $mode, not to $(owner_name) alone;" \
         "remove $dir/base-dir to set up a new cluster" >&2
    exit 1
  fi
  chmod 700 "$base"
}

# Who may log in, written on every start so that an older cluster is closed
# too: the administrator through the owner's account (and root's, under root),
# every other role by password; the socket for the owner only.
secure() {
  local base=$1 data=$1/data stamp
  {
    echo "local all $admin peer map=owner"
    echo "local all all scram-sha-256"
  } | as_owner tee "$data/pg_hba.conf" >/dev/null
  {
    echo "owner $(owner_name) $admin"
    if [ "$(id -u)" = 0 ]; then echo "owner root $admin"; fi
  } | as_owner tee "$data/pg_ident.conf" >/dev/null
  as_owner sed -i "s/^unix_socket_permissions = .*/unix_socket_permissions = 0700/" "$data/postgresql.conf"
  stamp=$(cat "$data/pg_hba.conf" "$data/pg_ident.conf" | sha1sum | cut -c1-40)-0700
  if [ "$(cat "$base/security-stamp" 2>/dev/null)" != "$stamp" ]; then
    if running; then as_owner "$pgbin/pg_ctl" -D "$data" -l "$base/server.log" -m fast -w -t 60 restart >/dev/null; fi
    printf '%s\n' "$stamp" > "$base/security-stamp"
  fi
}

# psql as the administrator, run as the owner. A file given with -f is read
# by this script and fed to psql, so it need not be readable by the owner.
psql_admin() {
  local args=() input=/dev/stdin
  while [ $# -gt 0 ]; do
    if [ "$1" = -f ] && [ $# -gt 1 ] && [ "$2" != - ]; then
      input=$2; args+=(-f -); shift 2
    else
      args+=("$1"); shift
    fi
  done
  as_owner env PGOPTIONS="-c client_min_messages=warning" "$pgbin/psql" -X -q -h "$(cat "$dir/socket-dir")" -p $port \
    -U $admin -v ON_ERROR_STOP=1 "${args[@]}" < "$input"
}

running() {
  [ -f "$dir/socket-dir" ] && "$pgbin/pg_isready" -q -h "$(cat "$dir/socket-dir")" -p $port
}

start() {
  local base; base=$(choose_base)
  check_base "$base"
  local data=$base/data run=$base/run
  if [ ! -f "$data/PG_VERSION" ]; then
    as_owner mkdir -p "$data" "$run"
    as_owner "$pgbin/initdb" -D "$data" -U $admin --encoding=UTF8 --locale=C.UTF-8 \
      --auth-local=peer --auth-host=reject >"$base/initdb.log"
    as_owner tee -a "$data/postgresql.conf" >/dev/null <<CONF
listen_addresses = ''
unix_socket_directories = '$run'
unix_socket_permissions = 0700
port = $port
max_connections = 300
shared_buffers = 256MB
work_mem = 32MB
maintenance_work_mem = 256MB
fsync = off
synchronous_commit = off
full_page_writes = off
password_encryption = scram-sha-256
search_path = '"\$user", public, oracle, pg_catalog'
CONF
  fi
  printf '%s\n' "$run" > "$dir/socket-dir"
  secure "$base"
  if ! running; then
    # A start that fails or takes over a minute says why, from the server's own log.
    if ! as_owner "$pgbin/pg_ctl" -D "$data" -l "$base/server.log" -w -t 60 start >/dev/null; then
      echo "pg-cluster.sh: the server in $data did not start (pg_ctl waits up to 60 s); the end of $base/server.log:" >&2
      tail -n 20 "$base/server.log" >&2
      exit 1
    fi
  fi
  tune
  template
}

# Planner settings for the library's reports, applied to new and existing
# clusters alike: a custom plan for every execution of a prepared statement
# (a generic one does not see the period and the filters: about 3 times
# slower), no JIT compilation (seconds of compiling per report, where the
# time is not spent), and up to 4 parallel workers per statement.
tune() {
  local want="off force_custom_plan 4"
  [ "$(psql_admin -d postgres -tAc "select current_setting('jit') || ' ' || current_setting('plan_cache_mode')
        || ' ' || current_setting('max_parallel_workers_per_gather')")" = "$want" ] && return 0
  psql_admin -d postgres -c "alter system set jit = off" -c "alter system set plan_cache_mode = force_custom_plan" \
    -c "alter system set max_parallel_workers_per_gather = 4" -c "select pg_reload_conf()" >/dev/null
}

stop() {
  [ -f "$dir/base-dir" ] || return 0
  local data; data=$(cat "$dir/base-dir")/data
  if running; then as_owner "$pgbin/pg_ctl" -D "$data" -m fast -w stop >/dev/null; fi
}

# The template holds the schema files of db/schema in name order. It is rebuilt
# only when those files changed since the last build.
template() {
  local files stamp
  files=$(ls "$src"/db/schema/*.sql 2>/dev/null | sort || true)
  stamp=$(cat $files /dev/null | sha1sum | cut -c1-40)
  if [ -f "$dir/template-stamp" ] && [ "$(cat "$dir/template-stamp")" = "$stamp" ] &&
     psql_admin -d postgres -tAc "select 1 from pg_database where datname='kovra_template'" | grep -q 1; then
    return 0
  fi
  psql_admin -d postgres -c "update pg_database set datistemplate = false where datname = 'kovra_template'" >/dev/null
  psql_admin -d postgres -c "drop database if exists kovra_template with (force)" >/dev/null
  psql_admin -d postgres -c "create database kovra_template" >/dev/null
  for f in $files; do
    psql_admin -d kovra_template -f "$f" >/dev/null
  done
  psql_admin -d postgres -c "update pg_database set datistemplate = true where datname = 'kovra_template'" >/dev/null
  printf '%s\n' "$stamp" > "$dir/template-stamp"
}

case $cmd in
  start) start ;;
  stop) stop ;;
  template) template ;;
  psql) psql_admin "$@" ;;
  *) echo "unknown command $cmd" >&2; exit 2 ;;
esac
