#!/usr/bin/env bash
# Runs a command with a throw-away PostgreSQL 15 cluster on a free loopback port, as a non-root
# user, and removes the cluster afterwards. The command sees ZU_PG_HOST, ZU_PG_PORT, ZU_PG_USER.
set -euo pipefail

PGBIN=$(ls -d /usr/lib/postgresql/15/bin 2>/dev/null || true)
[ -n "$PGBIN" ] || { echo "PostgreSQL 15 server is not installed" >&2; exit 1; }

RUNAS=()
OWNER=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  OWNER=postgres
  RUNAS=(runuser -u postgres --)
fi

DIR=$(mktemp -d /tmp/zu-pg.XXXXXX)
chown "$OWNER" "$DIR"
cleanup() {
  "${RUNAS[@]}" "$PGBIN/pg_ctl" -D "$DIR/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$DIR"
}
trap cleanup EXIT

PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()')
"${RUNAS[@]}" "$PGBIN/initdb" -D "$DIR/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$DIR/initdb.log" 2>&1 \
  || { cat "$DIR/initdb.log" >&2; exit 1; }
"${RUNAS[@]}" "$PGBIN/pg_ctl" -D "$DIR/data" -l "$DIR/server.log" -w -t 60 \
  -o "-p $PORT -k $DIR -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
  start >/dev/null || { cat "$DIR/server.log" >&2; exit 1; }

export ZU_PG_HOST=127.0.0.1 ZU_PG_PORT=$PORT ZU_PG_USER=postgres
set +e
"$@"
status=$?
set -e
exit $status
