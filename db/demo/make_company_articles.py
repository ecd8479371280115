#!/usr/bin/env python3
"""Writes company_articles.sql: the demo company's article master, prices and opening stock.

A few hundred articles of a neighbourhood supermarket, each with an EAN-13 barcode of its unit, some
with boxes and packs (and their own barcodes), weighed fruit and meat sold by the kilogram, medicines
kept by batches with expiry dates, sugary drinks and snacks that carry the health taxes, the plastic bag
with its consumption tax, school supplies that can be sold exempt, and a counted opening stock in the
main warehouse. The output is deterministic: run it again and nothing changes.

    python3 db/demo/make_company_articles.py > db/demo/company_articles.sql
"""
import random

OPENING = "2026-01-02"

SETTINGS = [
    ("FACTURACION", "DOCUMENTOS", "MOSTRAR SOLO UNIDADES MARCADAS PARA VENTA EN DOCUMENTOS", "NO"),
    ("FACTURACION", "DOCUMENTOS", "SUGERIR SOLAMENTE LAS LISTAS DE PRECIOS VIGENTES", "NO"),
    ("FACTURACION", "DOCUMENTOS", "LISTA DE PRECIOS FIJOS SIN TENER EN CUENTA LA CANTIDAD", "0"),
    ("FACTURACION", "DOCUMENTOS", "VERIFICAR CANTIDAD MINIMA EN PRECIOS SIN TRAER PRECIO MINIMO", "NO"),
    ("FACTURACION", "DOCUMENTOS", "INTERPRETAR DESCUENTO MAXIMO POR ARTICULO EN CERO COMO LIMITE", "NO"),
    ("FACTURACION", "DOCUMENTOS", "RESPONSABLE DE IMPUESTO A BEBIDAS AZUCARADAS", "SI"),
    ("FACTURACION", "DOCUMENTOS", "RESPONSABLE DE IMPUESTO A ULTRAPROCESADOS", "SI"),
    ("FACTURACION", "ARTICULOS", "REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS", "0"),
    ("FACTURACION", "ARTICULOS", "IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA", "NO"),
    ("INVENTARIO", "ARTICULOS", "ACTIVAR ARTICULOS POR SUCURSAL", "NO"),
    ("INVENTARIO", "ARTICULOS", "IMPOCONSUMO COMO MAYOR VALOR DEL COSTO", "NO"),
    ("INVENTARIO", "ENSAMBLES", "PERMITIR HACER INGRESOS AL INVENTARIO DE PRODUCTOS CON ENSAMBLE AUTOMATICO", "SI"),
    ("INVENTARIO", "EXISTENCIAS", "ACCION A TOMAR SI LA EXISTENCIA ES INSUFICIENTE", "AVISAR"),
    ("INVENTARIO", "EXISTENCIAS", "ACCION A TOMAR SI LA EXISTENCIA ESTA RESERVADA", "AVISAR"),
    ("INVENTARIO", "EXISTENCIAS", "AVISAR SI EXISTENCIA BAJO MINIMO", "SI"),
    ("INVENTARIO", "EXISTENCIAS",
     "PERMITIR EXISTENCIAS NEGATIVAS CON BASE EN CONFIGURACION DEL SUBGRUPO/MARCA DE INVENTARIO", "NO"),
]

GROUPS = [  # code, name, decree-1818 group, subgroups
    ("01", "ABARROTES", "N", [("001", "GRANOS"), ("002", "ACEITES"), ("003", "ENLATADOS")]),
    ("02", "BEBIDAS", "N", [("001", "GASEOSAS"), ("002", "JUGOS"), ("003", "AGUAS")]),
    ("03", "ASEO", "N", [("001", "HOGAR"), ("002", "PERSONAL")]),
    ("04", "LACTEOS", "N", [("001", "LECHES"), ("002", "QUESOS")]),
    ("05", "FRUVER Y CARNES", "N", [("001", "FRUTAS"), ("002", "VERDURAS"), ("003", "CARNES")]),
    ("06", "DROGUERIA", "N", [("001", "ANALGESICOS"), ("002", "VITAMINAS")]),
    ("07", "ESCOLARES", "S", [("001", "CUADERNOS"), ("002", "ESCRITURA")]),
    ("08", "SNACKS", "N", [("001", "PAQUETES"), ("002", "DULCES")]),
    ("09", "SERVICIOS", "N", [("001", "EMPAQUES")]),
]

BRANDS = ["DEL VALLE", "LA ABUNDANCIA", "SOL NACIENTE", "CAMPO VERDE", "EL TRIGAL", "AGUA CLARA",
          "BRILLO", "LA VAQUITA", "SANA", "ESTUDIO", "CRUJI", "DULCE HOGAR"]

# Per group: products, presentations sizes, VAT rate code, unit, price range in pesos.
PRODUCTS = {
    "01": (["ARROZ", "FRIJOL", "LENTEJA", "ARVEJA", "AZUCAR", "SAL", "PANELA", "HARINA", "PASTA",
            "ACEITE", "ATUN", "SARDINAS", "MAIZ", "CAFE", "CHOCOLATE DE MESA", "AVENA", "GARBANZO"], ["500 G", "1 KG", "2.5 KG", "5 KG"], 2, "UND", (1800, 24000)),
    "02": (["GASEOSA COLA", "GASEOSA NARANJA", "JUGO MANGO", "JUGO MORA", "AGUA", "AGUA CON GAS",
            "TE HELADO", "BEBIDA ENERGIZANTE", "GASEOSA LIMON", "JUGO NARANJA", "MALTA",
            "LIMONADA"], ["250 ML", "400 ML", "1.5 L", "3 L"], 1, "UND", (1200, 7500)),
    "03": (["DETERGENTE", "JABON BARRA", "LIMPIADOR", "SUAVIZANTE", "PAPEL HIGIENICO", "SHAMPOO",
            "CREMA DENTAL", "DESODORANTE", "LAVALOZA", "BLANQUEADOR", "JABON LIQUIDO", "TOALLAS COCINA"], ["PEQUENO", "MEDIANO", "GRANDE"], 1, "UND", (2500, 28000)),
    "04": (["LECHE ENTERA", "LECHE DESLACTOSADA", "YOGURT", "KUMIS", "QUESO CAMPESINO", "MANTEQUILLA",
            "LECHE EN POLVO", "QUESO MOZARELLA", "CREMA DE LECHE"],
           ["200 ML", "1 L", "1.1 L", "250 G"], 0, "UND", (1500, 14000)),
    "05": (["BANANO", "TOMATE", "CEBOLLA", "PAPA", "ZANAHORIA", "MANZANA", "CARNE RES", "PECHUGA POLLO",
            "CERDO", "PINA", "MANGO", "LIMON", "AGUACATE", "MORA", "CHULETA"], ["KG"], 0, "KG", (1900, 32000)),
    "06": (["ACETAMINOFEN", "IBUPROFENO", "VITAMINA C", "SUERO ORAL", "ANTIACIDO", "ALCOHOL", "ALGODON", "GASAS"],
           ["CAJA X 10", "CAJA X 20", "FRASCO"], 0, "UND", (2500, 18000)),
    "07": (["CUADERNO COSIDO", "CUADERNO ARGOLLADO", "LAPIZ", "BOLIGRAFO", "BORRADOR", "COLORES", "REGLA", "TIJERAS", "PEGANTE",
            "MARCADORES"],
           ["100 HOJAS", "50 HOJAS", "UNIDAD", "CAJA X 12"], 1, "UND", (800, 16000)),
    "08": (["PAPAS FRITAS", "PLATANITOS", "GALLETAS", "CHOCOLATINA", "CARAMELOS", "CHICLES", "MANI", "CHITOS", "PONQUE", "BOMBONES"],
           ["25 G", "45 G", "150 G"], 1, "UND", (700, 6500)),
}

random.seed(2026)


def q(text):
    return "'" + text.replace("'", "''") + "'"


def ean13(body12):
    total = sum(int(d) * (3 if i % 2 else 1) for i, d in enumerate(body12))
    return body12 + str((10 - total % 10) % 10)


def gtin14(indicator, ean):
    body = indicator + ean[:12]
    total = sum(int(d) * (3 if i % 2 == 0 else 1) for i, d in enumerate(body))
    return body + str((10 - total % 10) % 10)


def round_to(value, step):
    return int(round(value / step) * step)


def main():
    out = []
    w = out.append
    w("-- Demo company: articles, prices and opening stock. Generated by make_company_articles.py.")
    for s in SETTINGS:
        w("INSERT INTO CONFIGURACION VALUES (%s);" % ", ".join(q(x) for x in s))

    w("INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE, TAIV_EXCLUIDO, TAIV_ORDIMP, TAIV_CODNOM, TAIV_ACTIVA)"
      " VALUES (0, 0, 'EXCLUIDO', 'S', 1, 'E', 'S');")
    w("INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE, TAIV_EXCLUIDO, TAIV_ORDIMP, TAIV_CODNOM, TAIV_ACTIVA)"
      " VALUES (1, 19, 'GENERAL 19%', 'N', 2, 'G', 'S');")
    w("INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE, TAIV_EXCLUIDO, TAIV_ORDIMP, TAIV_CODNOM, TAIV_ACTIVA)"
      " VALUES (2, 5, 'REDUCIDA 5%', 'N', 3, 'R', 'S');")
    for code, name, dec, subs in GROUPS:
        w("INSERT INTO GRUPO (GRUP_COD, GRUP_NOM, GRUP_DEC1818) VALUES (%s, %s, %s);" % (q(code), q(name), q(dec)))
        for sc, sn in subs:
            w("INSERT INTO SUBGRUPO (GRUP_COD, SUBG_COD, SUBG_NOM, SUBG_VALEX) VALUES (%s, %s, %s, 'S');"
              % (q(code), q(sc), q(sn)))
    for i, b in enumerate(BRANDS, 1):
        w("INSERT INTO MARCAS (MARC_COD, MARC_NOM, MARC_VALEX) VALUES (%s, %s, 'S');" % (q("%03d" % i), q(b)))
    w("INSERT INTO BODEGA (BODE_COD, BODE_NOM, BODE_ACTIVA, BODE_LOTES, BODE_FACTURA) "
      "VALUES ('01', 'PRINCIPAL', 'S', 'S', 'S');")
    w("INSERT INTO BODEGA (BODE_COD, BODE_NOM, BODE_ACTIVA, BODE_LOTES, BODE_FACTURA) "
      "VALUES ('02', 'BODEGA TRASERA', 'S', 'S', 'N');")
    # List 1 (the general list) comes with the point of sale; its validity covers the whole day.
    w("UPDATE LISTA_PRECIOS SET LIPR_HORAINI = '00:00:00', LIPR_HORAFIN = '23:59:59', LIPR_DIASEM = 0, "
      "LIPR_PREDET = 'S' WHERE LIPR_COD = 1;")
    w("INSERT INTO LISTA_PRECIOS (LIPR_COD, LIPR_NOM, LIPR_FECINI, LIPR_FECFIN, LIPR_HORAINI, LIPR_HORAFIN, "
      "LIPR_DIASEM, SUCU_ID) VALUES (2, 'MAYORISTA', '2020-01-01', '2099-12-31', '00:00:00', '23:59:59', 0, 0);")
    # Friday and Saturday evenings drinks are cheaper.
    w("INSERT INTO LISTA_PRECIOS (LIPR_COD, LIPR_NOM, LIPR_FECINI, LIPR_FECFIN, LIPR_HORAINI, LIPR_HORAFIN, "
      "LIPR_DIASEM, SUCU_ID) VALUES (3, 'HORA FELIZ', '2026-01-01', '2099-12-31', '17:00:00', '19:00:00', 96, 0);")

    code = 10000
    item = 0
    for group, (names, sizes, vat, unit, (low, high)) in PRODUCTS.items():
        subs = [s for g, _, _, ss in GROUPS if g == group for s in ss]
        for name in names:
            for size in sizes:
                code += 1
                item += 1
                art = str(code)
                sub = subs[item % len(subs)][0] if group != "05" else ("003" if name in ("CARNE RES", "PECHUGA POLLO",
                                                                     "CERDO", "CHULETA") else "001")
                brand = "%03d" % (1 + item % len(BRANDS))
                price = round_to(random.uniform(low, high), 50)
                cost = round(price / random.uniform(1.18, 1.45), 2)
                weighed = unit == "KG"
                batches = group == "06"
                health = group in ("02", "08") and "AGUA" not in name
                description = "%s %s %s" % (name, BRANDS[int(brand) - 1], size) if not weighed else "%s X KG" % name
                cols = {
                    "ARTI_COD": q(art), "ARTI_DES": q(description), "ARTI_DESCORTA": q(description[:30]),
                    "GRUP_COD": q(group), "SUBG_COD": q(sub), "MARC_COD": q(brand), "ARTI_UNIDAD": q(unit),
                    "ARTI_EXIST": q("L" if batches else "B"), "TAIV_COD": str(vat),
                    "ARTI_PRECIO": "%.2f" % round(cost * 1.08, 2),
                    "ARTI_DTOMAX": "10" if item % 3 else "NULL",
                    "ARTI_DECIMALES": q("S" if weighed else "N"), "ARTI_PESOAUTO": q("S" if weighed else "N"),
                    "ARTI_PESO": "1000" if weighed else str(random.choice([250, 500, 1000, 1500])),
                    "ARTI_MIN": str(random.choice([0, 5, 10])), "ARTI_MAX": str(random.choice([0, 200, 400])),
                    "ARTI_FECHA": q(OPENING), "ARTI_USUARIO": q("ADMIN"),
                }
                if health:
                    cols["ARTI_ISVTA"] = q("S")
                    cols["ARTI_IMPBA"] = "38" if group == "02" else "0"
                    cols["ARTI_IMPUP"] = "0" if group == "02" else "20"
                w("INSERT INTO ARTICULO (%s) VALUES (%s);" % (", ".join(cols), ", ".join(cols.values())))
                barcode = ean13("7701234%05d" % (code % 100000))
                w("INSERT INTO BARRAS_ARTICULO (COBA_COD, ARTI_COD, COBA_DES, COBA_UNIDAD, COBA_ACTIVO) "
                  "VALUES (%s, %s, %s, %s, 'S');" % (q(barcode), q(art), q(description), q(unit)))
                w("INSERT INTO PRECIOS_ARTICULO (LIPR_COD, ARTI_COD, PRAR_FIJO, PRAR_ESCALAS, PRAR_CANTMIN) "
                  "VALUES (1, %s, %d, 'N', 0);" % (q(art), price))
                box = None
                if group in ("01", "02", "03", "07", "08") and item % 2 == 0:
                    box = ("SIXPACK", 6) if group == "02" else ("CAJA", 12 if group != "01" else 24)
                    w("INSERT INTO UNIDAD_ARTICULO (ARTI_COD, UNAR_UNIDAD, UNAR_FACCAN, UNAR_FACPRE, UNAR_COMPRA, "
                      "UNAR_VENTA, UNAR_ACTIVA) VALUES (%s, %s, %d, %s, 'S', 'S', 'S');"
                      % (q(art), q(box[0]), box[1], "%.4f" % (box[1] * 0.95)))
                    w("INSERT INTO BARRAS_ARTICULO (COBA_COD, ARTI_COD, COBA_DES, COBA_UNIDAD, COBA_ACTIVO) "
                      "VALUES (%s, %s, %s, %s, 'S');"
                      % (q(gtin14("1", barcode)), q(art), q("%s %s" % (description, box[0])), q(box[0])))
                    # Wholesale: cheaper from a box up.
                    w("INSERT INTO PRECIOS_ARTICULO (LIPR_COD, ARTI_COD, PRAR_FIJO, PRAR_ESCALAS, PRAR_CANTMIN) "
                      "VALUES (2, %s, %d, 'S', %d);" % (q(art), round_to(price * 0.92, 50), box[1]))
                if group == "02":
                    w("INSERT INTO PRECIOS_ARTICULO (LIPR_COD, ARTI_COD, PRAR_FIJO, PRAR_ESCALAS, PRAR_CANTMIN) "
                      "VALUES (3, %s, %d, 'N', 0);" % (q(art), round_to(price * 0.85, 50)))
                stock = random.choice([6, 12, 24, 48, 60, 120]) if not weighed else random.choice([15, 30, 55.5])
                if batches:
                    for n, (share, expiry) in enumerate(((0.4, "2027-02-28"), (0.6, "2027-09-30")), 1):
                        w("INSERT INTO MOVIMIENTO_ARTICULO (MVAR_TIPODOC, MVAR_IDREF, MVAR_ITEM, ARTI_COD, BODE_COD, "
                          "MVAR_FECHA, MVAR_CANT, MVAR_LOTE, MVAR_VENCE, MVAR_COMPRA, MVAR_COSTO) VALUES "
                          "(14, 1, %d, %s, '01', '%s', %d, %s, '%s', 'S', %.2f);"
                          % (item * 10 + n, q(art), OPENING, round(stock * share), q("L%s%d" % (art[-3:], n)),
                             expiry, cost))
                else:
                    w("INSERT INTO MOVIMIENTO_ARTICULO (MVAR_TIPODOC, MVAR_IDREF, MVAR_ITEM, ARTI_COD, BODE_COD, "
                      "MVAR_FECHA, MVAR_CANT, MVAR_COMPRA, MVAR_COSTO) VALUES (14, 1, %d, %s, '01', '%s', %s, 'S', "
                      "%.2f);" % (item * 10, q(art), OPENING, stock, cost))
                if item % 5 == 0:
                    w("INSERT INTO STANDS (ARTI_COD, STAND_BODEGA, STAND_COD) VALUES (%s, '01', %s);"
                      % (q(art), q("PASILLO %d" % (1 + item % 9))))

    # The plastic bag: no stock control, its consumption tax per unit.
    w("INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_DESCORTA, GRUP_COD, SUBG_COD, ARTI_UNIDAD, ARTI_EXIST, "
      "TAIV_COD, ARTI_CONSUMO, ARTI_FECHA) VALUES ('BOLSA', 'BOLSA PLASTICA', 'BOLSA', '09', '001', 'UND', 'N', 0, "
      "66, '%s');" % OPENING)
    w("INSERT INTO PRECIOS_ARTICULO (LIPR_COD, ARTI_COD, PRAR_FIJO, PRAR_ESCALAS, PRAR_CANTMIN, PRAR_CONSUMO) "
      "VALUES (1, 'BOLSA', 0, 'N', 0, 66);")
    # The free-text line of documents.
    w("INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, ARTI_EXIST, TAIV_COD, ARTI_FECHA) "
      "VALUES ('.t', 'TEXTO LIBRE', '', 'N', 1, '%s');" % OPENING)
    w("INSERT INTO ARTICULO_ALERTAS (ARTI_COD, ARTI_ITEM, ARAL_MENSAJE, ARAL_FECHAINI, ARAL_FECHAFIN, ARAL_USUARIO) "
      "VALUES ('10001', 1, 'OFRECER LA PROMOCION 2X1 DE FRIJOL', '2026-01-01', '2027-12-31', 'ADMIN');")
    print("\n".join(out))


if __name__ == "__main__":
    main()
