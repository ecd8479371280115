#!/usr/bin/env bash
# Installs the Debian packages Kelvaro needs to build, run and test. Quick when all are present.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-serialport-dev qt6-pdf-dev libgl1-mesa-dev
  firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev
  libcurl4-openssl-dev libssl-dev libzint-dev libqrencode-dev libxlsxwriter-dev zlib1g-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth poppler-utils zbar-tools fonts-dejavu-core unzip unrtf
)
PKGS+=(libcups2-dev socat cups-daemon cups-client)  # till devices: raw drawer jobs; device tests
[ "${KELVARO_WITH_SERVER:-0}" = 1 ] && PKGS+=(firebird3.0-server)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Instalando paquetes: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
