#!/usr/bin/env bash
# A private Firebird server on 127.0.0.1 for the tests that log in through a server.
#
#   firebird_server.sh start [BUILD_DIR]   start a server of this run and prepare its databases and
#                                          users (needs BUILD_DIR/kelvaro-admin, default ./build)
#   firebird_server.sh stop                stop the server this run started and remove its folder
#   firebird_server.sh status              exit 0 while this run's server answers
#
# Every run has its own folder, $KELVARO_FB_STATE (made with mktemp when not set; start prints it):
# its own configuration, security database, lock folder, port and data folder. The server runs as the
# user who starts it and reaches only the data folder; nothing of the machine's own Firebird set-up
# (its configuration, its users, its server on 3050, the embedded engine's lock folder) is read or
# changed, and stop ends only the process that start left in this folder.
#
# What the tests need goes to $KELVARO_FB_STATE/server.env, readable by its owner only: the database
# prefix, the local data folder, and the users with the files of their passwords.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
host=127.0.0.1
lib=/usr/lib/x86_64-linux-gnu/firebird/3.0

state_dir() {
  if [ -z "${KELVARO_FB_STATE:-}" ]; then
    echo "falta KELVARO_FB_STATE: la carpeta de este servidor" >&2
    exit 2
  fi
  echo "$KELVARO_FB_STATE"
}

answers() { # port
  (exec 3<>"/dev/tcp/$host/$1") 2>/dev/null
}

# The environment under which the server and our own embedded tools use this run's folder only.
run_env() {
  env FIREBIRD="$state/root" FIREBIRD_LOCK="$state/lock" FIREBIRD_TMP="$state/tmp" "$@"
}

random_password() {
  head -c 18 /dev/urandom | base64 | tr -d '/+=' | head -c 16
}

# Writes a secret to a file of this run, readable by its owner only.
secret() { # file value
  (umask 077; printf '%s\n' "$2" >"$1")
}

configure() { # port
  local root=$state/root
  rm -rf "$root"
  mkdir -p "$root" "$state/lock" "$state/tmp" "$state/data"
  for f in plugins UDF lib firebird.msg plugins.conf; do
    if [ -e "$lib/$f" ]; then ln -s "$lib/$f" "$root/$f"; fi
  done
  # The character sets' module must be a file of this root, not a link: linked, it loads but its
  # character sets stay "not installed".
  mkdir -p "$root/intl"
  cp "$lib/intl/libfbintl.so" "$lib/intl/fbintl.conf" "$root/intl/"
  : >"$root/databases.conf"
  cat >"$root/firebird.conf" <<EOF
RemoteServicePort = $1
RemoteBindAddress = $host
RemoteAuxPort = 0
IpcName = kelvaro_$1
SecurityDatabase = $root/security3.fdb
DatabaseAccess = Restrict $state/data
UdfAccess = None
ExternalFileAccess = None
EOF
}

# The server's own users live in a security database of this run; SYSDBA gets a password of its own.
make_security_database() {
  local sysdba=$1
  printf "CREATE DATABASE '%s';\n" "$state/root/security3.fdb" | run_env isql-fb -q >/dev/null
  printf "CREATE USER SYSDBA PASSWORD '%s';\nCOMMIT;\n" "$sysdba" |
    run_env isql-fb -q -user SYSDBA "$state/root/security3.fdb" >/dev/null
}

# True when the server on the port is this run's: only it knows this run's SYSDBA password.
ours() { # port
  printf "CREATE DATABASE '%s/%s:%s';\nDROP DATABASE;\n" "$host" "$1" "$state/data/prueba.fdb" |
    ISC_USER=SYSDBA ISC_PASSWORD=$(cat "$state/sysdba") isql-fb -q -b >/dev/null 2>&1
}

start_server() {
  local sysdba port pid
  sysdba=$(random_password)
  secret "$state/sysdba" "$sysdba"
  for _ in 1 2 3 4 5 6 7 8; do
    port=$((20000 + RANDOM % 40000))
    answers "$port" && continue
    configure "$port"
    make_security_database "$sysdba"
    FIREBIRD="$state/root" FIREBIRD_LOCK="$state/lock" FIREBIRD_TMP="$state/tmp" \
      setsid /usr/sbin/firebird >"$state/server.log" 2>&1 </dev/null &
    pid=$!
    echo "$pid" >"$state/pid"
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      answers "$port" && break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null && answers "$port" && ours "$port"; then
      echo "$port" >"$state/port"
      return 0
    fi
    # Another process took the port first: this run's server goes, and another port is tried.
    stop_process
  done
  echo "no se pudo iniciar el servidor Firebird de pruebas (ver $state/server.log)" >&2
  return 1
}

prepare() { # build dir
  local admin="$1/kelvaro-admin" port prefix password cajero
  if [ ! -x "$admin" ]; then
    echo "falta $admin: compile antes el proyecto" >&2
    return 1
  fi
  port=$(cat "$state/port")
  prefix="$host/$port:$state/data"
  password=$(random_password)
  cajero=$(random_password)
  secret "$state/clave_admin" "$password"
  secret "$state/clave_cajero" "$cajero"
  local app
  app=$(mktemp -d)
  # The server runs as this user on this machine: the folders of its databases are made here.
  mkdir -p "$state/data/datos/DEMO"
  # The databases are made through the server, as an installation on a server makes them.
  ISC_USER=SYSDBA ISC_PASSWORD=$(cat "$state/sysdba") KELVARO_ADMIN_PASSWORD=$password \
    KELVARO_ADMIN_TOOL=$admin bash "$here/db/create.sh" --app "$app" --company DEMO --demo \
    --prefix "$prefix" >/dev/null
  rm -rf "$app"
  # ADMIN is the demo's administrator (the tool gives him the administrators' role); CAJERO is an
  # ordinary server user whose rows each test adds to its own copy of the databases.
  printf '%s\n' "$password" | ISC_USER=SYSDBA ISC_PASSWORD=$(cat "$state/sysdba") \
    "$admin" usuario-servidor --servidor "$prefix/datos/general.fdb" --usuario ADMIN
  printf '%s\n' "$cajero" | ISC_USER=SYSDBA ISC_PASSWORD=$(cat "$state/sysdba") \
    "$admin" usuario-servidor --servidor "$prefix/datos/general.fdb" --usuario CAJERO
  (umask 077
   {
     echo "KELVARO_FB_PREFIX=$prefix"
     echo "KELVARO_FB_DATA=$state/data"
     echo "KELVARO_FB_COMPANY=DEMO"
     echo "KELVARO_FB_USER=ADMIN"
     echo "KELVARO_FB_PASSWORD_FILE=$state/clave_admin"
     echo "KELVARO_FB_CASHIER=CAJERO"
     echo "KELVARO_FB_CASHIER_PASSWORD_FILE=$state/clave_cajero"
     echo "KELVARO_FB_SYSDBA_PASSWORD_FILE=$state/sysdba"
   } >"$state/server.env")
}

# Ends the process this run started, and only when it still is that process.
stop_process() {
  [ -f "$state/pid" ] || return 0
  local pid
  pid=$(cat "$state/pid")
  rm -f "$state/pid"
  [ -n "$pid" ] && [ -r "/proc/$pid/environ" ] || return 0
  tr '\0' '\n' <"/proc/$pid/environ" | grep -qx "FIREBIRD=$state/root" || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
}

case "${1:-}" in
  start)
    if [ -z "${KELVARO_FB_STATE:-}" ]; then
      KELVARO_FB_STATE=$(mktemp -d /tmp/kelvaro-fb.XXXXXX)
    fi
    state=$(state_dir)
    mkdir -p "$state"
    chmod 700 "$state"
    if [ ! -x /usr/sbin/firebird ]; then
      echo "falta el servidor Firebird: KELVARO_WITH_SERVER=1 scripts/deps.sh" >&2
      exit 1
    fi
    start_server
    prepare "$(cd "${2:-$here/build}" && pwd)"
    echo "Servidor Firebird de pruebas en $host:$(cat "$state/port") (KELVARO_FB_STATE=$state)"
    ;;
  stop)
    state=$(state_dir)
    [ -d "$state" ] || exit 0
    stop_process
    rm -rf "$state"
    ;;
  status)
    state=$(state_dir)
    [ -f "$state/port" ] && [ -f "$state/pid" ] && answers "$(cat "$state/port")"
    ;;
  *) echo "uso: firebird_server.sh start [CARPETA_DE_COMPILACION] | stop | status" >&2; exit 2 ;;
esac
