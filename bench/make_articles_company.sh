#!/usr/bin/env bash
# Makes a company database with a million articles for the article benchmarks.
#
#   make_articles_company.sh TEMPLATE.fdb TARGET.fdb [ARTICLES]
#
# Copies the demo company (its settings, lists, VAT rates, warehouses and few hundred articles) and adds
# ARTICLES more (1,000,000 by default), coded M0000001 ...: each with a barcode 779 + 10 digits, a price in
# the general list and a counted opening stock in warehouse 01 at a cost; every fourth one also sells a
# box of 12 with its own barcode and a wholesale scale price from a box up. The rows go in by the database
# itself (EXECUTE BLOCK), 100,000 articles per transaction. Forced writes stay off: a throw-away copy for
# measuring, where a commit does not wait for the disk (gfix -write sync TARGET turns them on).
set -euo pipefail
template=$1 target=$2 count=${3:-1000000}
[[ "$count" =~ ^[0-9]+$ ]] || { echo "cantidad inválida: $count" >&2; exit 2; }
[ -f "$template" ] || { echo "no existe la plantilla: $template" >&2; exit 2; }
mkdir -p "$(dirname "$target")"
rm -f "$target" "$target.tmp"
cp "$template" "$target.tmp"
gfix -write async "$target.tmp"

chunk=100000
{
  echo "CONNECT '$target.tmp';"
  echo "SET TERM ^ ;"
  for ((from = 1; from <= count; from += chunk)); do
    to=$((from + chunk - 1))
    ((to > count)) && to=$count
    cat <<SQL
EXECUTE BLOCK AS
  DECLARE I INTEGER = $from;
  DECLARE C VARCHAR(15);
  DECLARE P INTEGER;
BEGIN
  WHILE (I <= $to) DO
  BEGIN
    C = 'M' || LPAD(I, 7, '0');
    P = 1000 + MOD(I, 500) * 100;
    INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_DESCORTA, GRUP_COD, SUBG_COD, MARC_COD, ARTI_UNIDAD,
                          ARTI_EXIST, TAIV_COD, ARTI_PRECIO, ARTI_CONSUMO, ARTI_FECHA)
      VALUES (:C, 'ARTICULO DE PRUEBA NUMERO ' || :I, 'ARTICULO ' || :I, '01', '001', '001', 'UND',
              'B', IIF(MOD(:I, 3) = 0, 0, 1), :P * 0.8, IIF(MOD(:I, 10) = 0, 66, 0), '2026-01-02');
    INSERT INTO BARRAS_ARTICULO (COBA_COD, ARTI_COD, COBA_DES, COBA_UNIDAD)
      VALUES ('779' || LPAD(:I, 10, '0'), :C, 'ARTICULO DE PRUEBA NUMERO ' || :I, 'UND');
    INSERT INTO PRECIOS_ARTICULO (LIPR_COD, ARTI_COD, PRAR_FIJO, PRAR_ESCALAS, PRAR_CANTMIN)
      VALUES (1, :C, :P, 'N', 0);
    IF (MOD(I, 4) = 0) THEN
    BEGIN
      INSERT INTO UNIDAD_ARTICULO (ARTI_COD, UNAR_UNIDAD, UNAR_FACCAN, UNAR_FACPRE, UNAR_VENTA)
        VALUES (:C, 'CAJA', 12, 11.5, 'S');
      INSERT INTO BARRAS_ARTICULO (COBA_COD, ARTI_COD, COBA_DES, COBA_UNIDAD)
        VALUES ('1779' || LPAD(:I, 10, '0'), :C, 'CAJA X 12 ' || :I, 'CAJA');
      INSERT INTO PRECIOS_ARTICULO (LIPR_COD, ARTI_COD, PRAR_FIJO, PRAR_ESCALAS, PRAR_CANTMIN)
        VALUES (2, :C, :P * 0.92, 'S', 12);
    END
    INSERT INTO MOVIMIENTO_ARTICULO (MVAR_TIPODOC, MVAR_IDREF, MVAR_ITEM, ARTI_COD, BODE_COD, MVAR_FECHA,
                                     MVAR_CANT, MVAR_COMPRA, MVAR_COSTO)
      VALUES (14, 2, :I, :C, '01', '2026-01-02', MOD(:I, 200) + 1, 'S', :P * 0.7);
    I = I + 1;
  END
END^
COMMIT^
SQL
  done
  echo "SET TERM ; ^"
} | isql-fb -q -b -ch UTF8 >/dev/null

mv "$target.tmp" "$target"
echo "creada: $target ($count artículos)"
