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
# A demo made here shows where its invoices are on a machine without printers: the print options open (on
# the preview when there is no printer) and a PDF copy of every invoice printed goes to facturas/.
mkdir -p -m 700 "$app/facturas"
for company in DEMO DEMO2; do
  if [ ! -f "$app/datos/$company/kelvaro.fdb" ]; then
    KELVARO_ADMIN_TOOL="$build/kelvaro-admin" "$top/db/create.sh" --app "$app" --company "$company" --demo
    "$build/kelvaro-admin" permisos --general "$app/datos/general.fdb" --usuario ADMIN
    sql=$(mktemp)
    cat > "$sql" <<SQL
CONNECT '$app/datos/$company/kelvaro.fdb';
UPDATE CONFIGURACION SET CONF_VALOR = 'SI' WHERE CONF_MODULO = 'FACTURACION' AND CONF_CATEGORIA = 'GENERAL'
  AND CONF_PROPIEDAD = 'PREVISUALIZAR IMPRESION DE DOCUMENTOS';
UPDATE CONFIGURACION SET CONF_VALOR = '$(printf '%s' "$app/facturas" | sed "s/'/''/g")'
  WHERE CONF_MODULO = 'FACTURACION' AND CONF_CATEGORIA = 'FACTURAS'
  AND CONF_PROPIEDAD = 'CARPETA PARA GENERAR COPIA EN PDF DE LA FACTURA AL MOMENTO DE IMPRIMIR EL ORIGINAL';
COMMIT;
SQL
    isql-fb -q -b -ch UTF8 -i "$sql" || echo "No se pudieron poner la vista previa y la copia en PDF de la demo $company." >&2
    rm -f "$sql"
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
