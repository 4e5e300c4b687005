#!/usr/bin/env bash
# The private test cluster is its owner's alone: another local user reaches
# neither the administrator nor a login role of the stand-in, while the owner
# (through scripts/pg-cluster.sh) and the tests' own connections still do.
#
#   cluster_access.sh CLUSTER-DIR
#
# Needs root, which alone can run a client as another user; exits 77 (skipped)
# otherwise.
set -uo pipefail

dir=${1:?cluster folder}
src=$(cd "$(dirname "$0")/../.." && pwd)
pgbin=${PGBIN:-/usr/lib/postgresql/15/bin}
if [ "$(id -u)" != 0 ]; then
  echo "skipped: connecting as another local user needs root (runuser)"
  exit 77
fi
socket=$(cat "$dir/socket-dir")
failed=0

# psql as the system user "nobody": role, password.
as_nobody() {
  (cd / && runuser -u nobody -- env PGPASSWORD="$2" PGCONNECT_TIMEOUT=5 \
    "$pgbin/psql" -X -w -h "$socket" -p 5432 -U "$1" -d postgres -tAc 'select current_user' 2>&1)
}

for login in "kovra_admin:" "VENDEDOR1:vendedor1"; do
  role=${login%%:*}
  if out=$(as_nobody "$role" "${login#*:}"); then
    echo "FAIL: the local user nobody got a session as $role: $out"
    failed=1
  else
    echo "refused, as it must be: nobody as $role: $out"
  fi
done

mode=$(stat -c %a "$socket/.s.PGSQL.5432")
if [ "$mode" != 700 ]; then
  echo "FAIL: the socket's mode is $mode, not 700"
  failed=1
fi

# The owner still administers the cluster.
if [ "$("$src/scripts/pg-cluster.sh" psql "$dir" -d postgres -tAc 'select current_user')" != kovra_admin ]; then
  echo "FAIL: the cluster's owner cannot reach it as the administrator"
  failed=1
fi
exit $failed
