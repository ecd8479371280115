#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo databases when absent and starts Kelvaro.
#   KELVARO_DIR   application folder (default: ~/kelvaro)
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/deps.sh"
"$top/scripts/build.sh" pos kelvaro-admin
build=${KELVARO_BUILD_DIR:-$top/build}

app=${KELVARO_DIR:-$HOME/kelvaro}
mkdir -p "$app"
app=$(cd "$app" && pwd)
"$build/kelvaro-admin" directorio "$app"
# The demo: company DEMO (point of sale 1, a scanner till) and company DEMO2 (point of sale 2, the quantity
# panel), each made once.
for company in DEMO DEMO2; do
  if [ ! -f "$app/datos/$company/kelvaro.fdb" ]; then
    KELVARO_ADMIN_TOOL="$build/kelvaro-admin" "$top/db/create.sh" --app "$app" --company "$company" --demo
    "$build/kelvaro-admin" permisos --general "$app/datos/general.fdb" --usuario ADMIN
  fi
done
# The database locations offered at the login: the application folder itself (embedded engine).
[ -f "$app/SERVIDORES.cfg" ] || printf '%s\n' "$app" > "$app/SERVIDORES.cfg"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No hay pantalla gráfica (DISPLAY vacío). Para abrir Kelvaro sin pantalla, use Xvfb:"
  echo "  xvfb-run -a -s '-screen 0 1280x800x24' $0"
  exit 1
fi
exec "$build/pos" "$@"
