#!/usr/bin/env bash
# A Firebird server on 127.0.0.1 for the tests that log in through a server.
#
#   firebird_server.sh start [BUILD_DIR]   install the server when missing, start it as its own user,
#                                          create the test databases and server user (needs
#                                          BUILD_DIR/kelvaro-admin, default ./build)
#   firebird_server.sh stop                stop the server started here
#   firebird_server.sh status              exit 0 when it answers
#
# What the tests need goes to $KELVARO_FB_STATE/server.env (default /tmp/kelvaro-firebird), readable
# by its owner only: the database prefix, the test user and the file with its password. Without that
# file the server tests skip.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
state=${KELVARO_FB_STATE:-/tmp/kelvaro-firebird}
data=/var/lib/firebird/kelvaro-test
host=127.0.0.1
port=3050
conf=/etc/firebird/3.0/firebird.conf
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo

listening() { (exec 3<>"/dev/tcp/$host/$port") 2>/dev/null; }

sysdba_password() {
  $SUDO sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' /etc/firebird/3.0/SYSDBA.password
}

install_server() {
  if ! dpkg-query -W -f='${Status}' firebird3.0-server 2>/dev/null | grep -q 'install ok installed'; then
    echo "Instalando firebird3.0-server"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends firebird3.0-server >/dev/null
  fi
}

start_server() {
  if listening; then
    return 0
  fi
  # Only the loopback interface: nothing outside this machine reaches the test server.
  if ! grep -q "^RemoteBindAddress = $host\$" "$conf"; then
    $SUDO sed -i 's/^RemoteBindAddress *=.*$//' "$conf"
    echo "RemoteBindAddress = $host" | $SUDO tee -a "$conf" >/dev/null
  fi
  $SUDO mkdir -p /run/firebird3.0 /tmp/firebird
  $SUDO chown firebird:firebird /run/firebird3.0 /tmp/firebird
  # The packaged service cannot start in a container: run the server itself as its own user.
  $SUDO su -s /bin/sh firebird -c "nohup /usr/sbin/firebird >/dev/null 2>&1 & echo \$!" >"$state/pid"
  for _ in $(seq 1 100); do
    listening && return 0
    sleep 0.1
  done
  echo "el servidor Firebird no escucha en $host:$port" >&2
  return 1
}

prepare_databases() { # build dir
  local build=$1 admin="$1/kelvaro-admin" password
  if [ ! -x "$admin" ]; then
    echo "falta $admin: compile antes el proyecto" >&2
    return 1
  fi
  $SUDO rm -rf "$data"
  $SUDO mkdir -p "$data/datos/DEMO"
  $SUDO chown -R firebird:firebird "$data"
  password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=' | head -c 16)
  local app
  app=$(mktemp -d)
  ISC_USER=SYSDBA ISC_PASSWORD=$(sysdba_password) KELVARO_ADMIN_PASSWORD=$password KELVARO_ADMIN_TOOL=$admin \
    bash "$here/db/create.sh" --app "$app" --company DEMO --demo --prefix "$host/$port:$data" >/dev/null
  rm -rf "$app"
  printf '%s\n' "$password" | ISC_USER=SYSDBA ISC_PASSWORD=$(sysdba_password) \
    "$admin" usuario-servidor --servidor "$host/$port:$data/datos/general.fdb" --usuario ADMIN
  (umask 077
   printf '%s\n' "$password" >"$state/clave_admin"
   {
     echo "KELVARO_FB_PREFIX=$host/$port:$data"
     echo "KELVARO_FB_COMPANY=DEMO"
     echo "KELVARO_FB_USER=ADMIN"
     echo "KELVARO_FB_PASSWORD_FILE=$state/clave_admin"
   } >"$state/server.env")
}

stop_server() {
  rm -f "$state/server.env" "$state/clave_admin"
  if [ -f "$state/pid" ]; then
    local pid
    pid=$(cat "$state/pid")
    if [ -n "$pid" ] && $SUDO kill "$pid" 2>/dev/null; then
      for _ in $(seq 1 50); do
        $SUDO kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
    fi
    rm -f "$state/pid"
  fi
}

case "${1:-}" in
  start)
    mkdir -p "$state"
    chmod 700 "$state"
    install_server
    start_server
    prepare_databases "$(cd "${2:-$here/build}" && pwd)"
    echo "Servidor Firebird de pruebas en $host:$port ($state/server.env)"
    ;;
  stop) stop_server ;;
  status) listening ;;
  *) echo "uso: firebird_server.sh start [CARPETA_DE_COMPILACION] | stop | status" >&2; exit 2 ;;
esac
