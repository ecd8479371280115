/*
 * Turns the provider's flat record text into a tree of named nodes shaped as the invoice object,
 * and writes that tree as XML. parseRecords splits the text by a separator into records, each an
 * id and its pipe-separated fields. invoiceObject looks each id up in the table of kinds and finds
 * or creates its path below the invoice node. It appends a list element when the kind has one, and
 * pairs the record's fields with the kind's names by position. toXml writes each node with its
 * children sorted by name, leaving out empty subtrees and escaping leaf text through escapeXml.
 * Record ids missing from the table become name/value pairs under extras.
 */
#include "einvoice/hka/hka_records.h"

#include "einvoice/hka/hka_soap.h"

#include <algorithm>

namespace kelvaro::hka {

namespace {

// How a record kind becomes part of the invoice object: the path of its element below the invoice
// ("" = the invoice itself), the element a record adds to a list (empty when the record fills the
// element itself), and its field names. "Extensible1.*" fields are the record's own extra fields.
struct Kind
{
    // The record id as it is after parseRecords has removed a leading "ID".
    const char *id;
    // Slash-separated; each part is found or created once, so records of the same path share its
    // elements.
    const char *path;
    // When non-empty, every record of the kind appends a new element of this name.
    const char *item;
    // Matched by position with the record's fields, so their order must follow the record's column
    // order.
    QStringList fields;
};

// fill removes the 12-character "Extensible1." prefix and puts these values in one Extensibles
// element under the target's extras.
const QStringList Extensible{QStringLiteral("Extensible1.controlInterno1"),
                             QStringLiteral("Extensible1.controlInterno2"),
                             QStringLiteral("Extensible1.nombre"), QStringLiteral("Extensible1.valor")};

QStringList withExtensible(QStringList fields)
{
    return fields + Extensible;
}

// Shared by the 01C and 01D kinds, whose records therefore carry the same columns in the same
// order.
const QStringList Address = withExtensible({"aCuidadoDe",
                                            "aLaAtenciónDe",
                                            "bloque",
                                            "buzon",
                                            "calle",
                                            "calleAdicional",
                                            "ciudad",
                                            "codigoDepartamento",
                                            "correccionHusoHorario",
                                            "departamento",
                                            "departamentoOrg",
                                            "direccion",
                                            "distrito",
                                            "habitacion",
                                            "lenguaje",
                                            "municipio",
                                            "nombreEdificio",
                                            "numeroEdificio",
                                            "numeroParcela",
                                            "pais",
                                            "piso",
                                            "region",
                                            "subDivision",
                                            "ubicación",
                                            "zonaPostal"});

// Each id appears once, so the lookup's first match is the only match. 03B and 05A share an
// element path, but 03B lands inside a line whenever a line came before it.
const std::vector<Kind> &kinds()
{
    static const std::vector<Kind> k{
        {"01",
         "cliente",
         "",
         {"actividadEconomica", "email", "nombreRazonSocial", "notificar", "numeroDocumento",
          "numeroIdentificacionDV", "tipoIdentificacion", "tipoPersona"}},
        {"01A", "cliente/destinatario", "Destinatario",
         withExtensible({"canalDeEntrega", "email", "fechaProgramada", "mensajePersonalizado",
                         "nitProveedorReceptor", "telefono"})},
        {"01B", "cliente/detallesTributarios", "Tributos", withExtensible({"codigoImpuesto"})},
        {"01C", "cliente/direccionCliente", "", Address},
        {"01D", "cliente/direccionFiscal", "", Address},
        {"01E",
         "cliente/informacionLegalCliente",
         "",
         {"codigoEstablecimiento", "nombreRegistroRUT", "numeroIdentificacion", "numeroIdentificacionDV",
          "numeroMatriculaMercantil", "prefijoFacturacion", "tipoIdentificacion"}},
        {"01F", "cliente/responsabilidadesRut", "Obligaciones", withExtensible({"obligaciones", "regimen"})},
        {"02",
         "",
         "",
         {"cantidadDecimales", "consecutivoDocumento", "fechaEmision", "fechaVencimiento", "moneda",
          "rangoNumeracion", "redondeoAplicado", "tipoDocumento", "tipoOperacion", "totalBaseImponible",
          "totalBrutoConImpuesto", "totalMonto", "totalProductos", "totalSinImpuestos"}},
        {"02A", "anticipos", "Anticipos", {"fechaDePago", "fechaDeRecibido", "idDePago", "montoPagado"}},
        {"02C",
         "cargosDescuentos",
         "CargosDescuentos",
         {"codigo", "descripcion", "esCargo", "monto", "montoBase", "porcentaje", "secuencia"}},
        // A credit note's references: "4" the invoice it corrects, "5" the reason for the correction.
        {"02D",
         "documentosReferenciados",
         "DocumentoReferenciado",
         {"codigoInterno", "cufeDocReferenciado", "descripcion", "fecha", "fechaFinFacturacion",
          "fechaInicioFacturacion", "numeroDocumento", "tipoCUFE"}},
        {"02J", "mediosDePago", "MediosDePago",
         withExtensible({"codigoBanco", "codigoCanalPago", "codigoReferencia", "fechaDeVencimiento",
                         "medioPago", "metodoDePago", "nombreBanco", "numeroDeReferencia", "numeroDias",
                         "numeroTransferencia"})},
        {"02K", "ordenDeCompra", "OrdenDeCompra", {"fecha", "numeroOrden"}},
        {"02L",
         "tasaDeCambio",
         "",
         {"baseMonedaDestino", "baseMonedaOrigen", "fechaDeTasaDeCambio", "monedaDestino", "monedaOrigen",
          "tasaDeCambio"}},
        {"03",
         "detalleDeFactura",
         "FacturaDetalle",
         {"cantidadPorEmpaque", "cantidadReal", "cantidadRealUnidadMedida", "cantidadUnidades",
          "codigoProducto", "descripcion", "descripcionTecnica", "estandarCodigo", "estandarCodigoProducto",
          "marca", "muestraGratis", "precioTotal", "precioTotalSinImpuestos", "precioVentaUnitario",
          "secuencia", "unidadMedida"}},
        // A line's taxes: inside the line before them.
        {"03A",
         "impuestosDetalles",
         "FacturaImpuestos",
         {"baseImponibleTOTALImp", "codigoTOTALImp", "controlInterno", "porcentajeTOTALImp", "unidadMedida",
          "unidadMedidaTributo", "valorTOTALImp", "valorTributoUnidad"}},
        {"03B", "impuestosTotales", "ImpuestosTotales", {"codigoTOTALImp", "montoTotal"}},
        {"04",
         "extras",
         "Extensibles",
         {"controlInterno1", "controlInterno2", "nombre", "pdf", "valor", "xml"}},
        {"05",
         "impuestosGenerales",
         "FacturaImpuestos",
         {"baseImponibleTOTALImp", "codigoTOTALImp", "porcentajeTOTALImp", "valorTOTALImp"}},
        {"05A", "impuestosTotales", "ImpuestosTotales", {"codigoTOTALImp", "montoTotal"}},
    };
    return k;
}

// Linear search by exact id; an unknown id gives nullptr.
const Kind *kindOf(const QString &id)
{
    for (const Kind &k : kinds())
        if (id == QLatin1String(k.id))
            return &k;
    return nullptr;
}

// Reuses the first child of that name and creates one only when none exists, so repeated paths
// share a single element, unlike append.
Node &child(Node &parent, const QString &name)
{
    for (Node &c : parent.children)
        if (c.name == name)
            return c;
    parent.children.push_back(Node{name, {}, {}});
    return parent.children.back();
}

// Empty parts are skipped, so an empty path returns the starting node itself.
Node &path(Node &from, const QString &p)
{
    Node *n = &from;
    for (const QString &part : p.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        n = &child(*n, part);
    return *n;
}

// Always adds a new element, even when one of the same name exists; list items are built this way.
Node &append(Node &parent, const QString &name)
{
    parent.children.push_back(Node{name, {}, {}});
    return parent.children.back();
}

// Pairs names and values up to the shorter list and skips empty values, so their elements never
// appear. For names [a, Extensible1.nombre] and values ["x", "y"], the target gets a = x and
// extras/Extensibles/nombre = y.
void fill(Node &target, const QStringList &names, const QStringList &values)
{
    Node *extensible = nullptr;
    for (qsizetype i = 0; i < names.size() && i < values.size(); ++i) {
        const QString &v = values[i];
        if (v.isEmpty())
            continue;
        if (names[i].startsWith(QLatin1String("Extensible1."))) {
            if (!extensible)
                extensible = &append(child(target, QStringLiteral("extras")), QStringLiteral("Extensibles"));
            extensible->children.push_back(Node{names[i].mid(12), v, {}});
        } else {
            target.children.push_back(Node{names[i], v, {}});
        }
    }
}

// True when the node or any descendant has text; toXml leaves out subtrees without any.
bool hasContent(const Node &n)
{
    return !n.text.isEmpty() || std::any_of(n.children.begin(), n.children.end(), hasContent);
}

} // namespace

// Percent signs are stripped from both ends of each piece and blank pieces are dropped. Only the
// id is trimmed and has "ID" removed: "%ID02|A| B%" gives id "02" and fields [A, " B"].
std::vector<Record> parseRecords(const QString &text, const QString &separator)
{
    std::vector<Record> out;
    for (QString r : text.split(separator)) {
        while (r.startsWith(QLatin1Char('%')))
            r.remove(0, 1);
        while (r.endsWith(QLatin1Char('%')))
            r.chop(1);
        if (r.trimmed().isEmpty())
            continue;
        QStringList fields = r.split(QLatin1Char('|'));
        QString id = fields.takeFirst().trimmed();
        if (id.startsWith(QLatin1String("ID")))
            id.remove(0, 2);
        out.push_back(Record{id, fields});
    }
    return out;
}

Node invoiceObject(const std::vector<Record> &records)
{
    Node invoice{QStringLiteral("factura"), {}, {}};
    bool anyLine = false; // a line's taxes follow it: they go into the last line
    for (const Record &r : records) {
        const Kind *k = kindOf(r.id);
        if (!k) {
            Node &extra = append(child(invoice, QStringLiteral("extras")), QStringLiteral("Extensibles"));
            extra.children.push_back(Node{QStringLiteral("nombre"), r.id, {}});
            extra.children.push_back(Node{QStringLiteral("valor"), r.fields.join(QLatin1Char('|')), {}});
            continue;
        }
        // Line taxes found before any 03 record go under the invoice itself, e.g. a leading 03B
        // becomes invoice/impuestosTotales.
        const bool ofLine = r.id == QLatin1String("03A") || r.id == QLatin1String("03B");
        // The last element of detalleDeFactura is the most recent 03 line, so a line's taxes join
        // the line they follow.
        Node &base =
            ofLine && anyLine ? child(invoice, QStringLiteral("detalleDeFactura")).children.back() : invoice;
        Node &at = path(base, QString::fromLatin1(k->path));
        // An empty item string means the record fills the element at the path itself.
        Node &target = *k->item ? append(at, QString::fromLatin1(k->item)) : at;
        fill(target, k->fields, r.fields);
        anyLine = anyLine || r.id == QLatin1String("03");
    }
    return invoice;
}

// The stable sort puts children in name order while same-named list items keep their record order;
// QString comparison puts uppercase names before lowercase ones.
QString childrenXml(const Node &node, const QString &prefix)
{
    std::vector<const Node *> ordered;
    for (const Node &c : node.children)
        if (hasContent(c))
            ordered.push_back(&c);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Node *a, const Node *b) { return a->name < b->name; });
    QString out;
    for (const Node *c : ordered)
        out += toXml(*c, prefix);
    return out;
}

// The prefix goes on every tag. A node with children writes only its children, so any text of its
// own is dropped.
QString toXml(const Node &node, const QString &prefix)
{
    const QString tag = prefix.isEmpty() ? node.name : prefix + QLatin1Char(':') + node.name;
    return QLatin1Char('<') + tag + QLatin1Char('>') +
           (node.children.empty() ? escapeXml(node.text) : childrenXml(node, prefix)) + QLatin1String("</") +
           tag + QLatin1Char('>');
}

} // namespace kelvaro::hka
