#include <QGroupBox>
#include <QTableView>

#include "articles/tfdmart.h"
#include "core/tfdm.h"
#include "platform/data/lookup.h"
#include "platform/ui/messages.h"
#include "returns/row_editor.h"
#include "returns/tfdevolucion.h"

using kelvaro::Money;
using kelvaro::ui::Messages;

namespace {

QVariant dinero(Money m)
{
    return QVariant::fromValue(m);
}

} // namespace

// ---- Serial numbers ---------------------------------------------------------------------------------------

void Tfdevolucion::ver_seriales()
{
    // A line being filled from the returned document gets its warehouse last: its serials come then.
    if (llenando)
        return;
    const QString articulo = ti(QStringLiteral("ARTI_COD")), bodega = ti(QStringLiteral("BODE_COD"));
    // 1. Only for an article kept by serial, on a line with warehouse, unit and quantity.
    if (articulo.isEmpty() || bodega.isEmpty() || ti(QStringLiteral("DVDE_UNIDAD")).isEmpty() ||
        mi(QStringLiteral("DVDE_CANT")).isZero() ||
        fdmArt->control_existe_articulo(articulo) != QLatin1String("S"))
        return;
    // 2. The line's serials are made again from scratch.
    AdvSeriales->show();
    const int item = vi(QStringLiteral("DVDE_ITEM")).toInt();
    const int colItem = CSerialdoc->fieldIndex(QStringLiteral("SEDO_ITEM"));
    for (int r = CSerialdoc->recordCount() - 1; r >= 0; --r)
        if (CSerialdoc->value(r, colItem).toInt() == item) {
            CSerialdoc->setRecNo(r);
            CSerialdoc->remove();
        }
    // 3. One serial per base unit, a fraction counting as a whole unit.
    const Money base = mi(QStringLiteral("DVDE_CANT")).multiplied(mi(QStringLiteral("DVDE_FACTOR")));
    const int64_t enteros = base.integerPart() + (base.fractionRaw() > 0 ? 1 : 0);
    const int n = int(std::min<int64_t>(std::max<int64_t>(enteros, 0), 100000));
    // 4. The serials the returned document carried out of that warehouse.
    auto seriales = [&](int tido, qint64 id) {
        QStringList s;
        lista(CBorrar,
              QStringLiteral("SELECT SEDO_SERIAL FROM SERIALES_DOCUMENTO WHERE SEDO_ARTICULO = :articulo AND "
                             "SEDO_BOD = :bodega AND TIDO_COD = :tido AND SEDO_IDDOC = :id ORDER BY "
                             "SEDO_CONS, SEDO_SERIAL"),
              {{QStringLiteral("articulo"), articulo},
               {QStringLiteral("bodega"), bodega},
               {QStringLiteral("tido"), tido},
               {QStringLiteral("id"), id}});
        for (int r = 0; r < CBorrar->recordCount(); ++r)
            s << CBorrar->value(r, 0).toString();
        CBorrar->close();
        return s;
    };
    const qint64 factura = valor(QStringLiteral("DEVT_FACTID")).toLongLong();
    const qint64 remision = valor(QStringLiteral("DEVT_REMID")).toLongLong();
    QStringList fuente;
    bool conFuente = false;
    bool suficientes = true;
    if (factura != 0) {
        conFuente = true;
        fuente = seriales(31, factura);
        if (fuente.size() < n) {
            // The invoice was made from a delivery note: its serials went out with the note.
            const QVariant nota = fdm->Kelvaro->scalar(
                QStringLiteral(
                    "SELECT FIRST 1 C.COFA_IDORI FROM FACTURAS F JOIN CONSOLIDADO_FALTANTES C ON "
                    "C.COFA_ID = F.FACT_CONSOLIDA WHERE F.FACT_ID = :id AND C.COFA_TIPOORI = 32 AND "
                    "C.COFA_TIPODES = 31 AND C.ARTI_COD = :articulo"),
                {{QStringLiteral("id"), factura}, {QStringLiteral("articulo"), articulo}});
            if (nota.isNull()) {
                suficientes = false;
            } else {
                fuente = seriales(32, nota.toLongLong());
                suficientes = fuente.size() >= n;
            }
        }
    } else if (remision != 0) {
        conFuente = true;
        fuente = seriales(32, remision);
        suficientes = fuente.size() >= n;
    }
    if (!suficientes) {
        // 6. The quantity cannot be returned with serials nobody carried out.
        Messages::info(QStringLiteral("No hay seriales suficientes para la cantidad."));
        asigne_item(QStringLiteral("DVDE_CANT"), dinero(Money()));
        refresque_lineas();
        return;
    }
    // 5. Without a returned document the user types them over "1", "2", ...
    const QVariant iddoc =
        valor(QStringLiteral("DEVT_ID")).isNull() ? QVariant(0) : valor(QStringLiteral("DEVT_ID"));
    for (int i = 1; i <= n; ++i) {
        CSerialdoc->append();
        CSerialdoc->setValue(QStringLiteral("TIDO_COD"), 33);
        CSerialdoc->setValue(QStringLiteral("SEDO_IDDOC"), iddoc);
        CSerialdoc->setValue(QStringLiteral("SEDO_ITEM"), item);
        CSerialdoc->setValue(QStringLiteral("SEDO_ARTICULO"), articulo);
        CSerialdoc->setValue(QStringLiteral("SEDO_BOD"), bodega);
        CSerialdoc->setValue(QStringLiteral("SEDO_CONS"), i);
        CSerialdoc->setValue(QStringLiteral("SEDO_ENTRADA"), QStringLiteral("S"));
        CSerialdoc->setValue(QStringLiteral("SEDO_SERIAL"),
                             conFuente ? fuente.value(i - 1) : QString::number(i));
        CSerialdoc->post();
    }
    // 7.
    ModeloSeriales->setRowFilter([this, item](int r) {
        return CSerialdoc->value(r, CSerialdoc->fieldIndex(QStringLiteral("SEDO_ITEM"))).toInt() == item;
    });
    ModeloSeriales->refresh();
    GSeriales->setFocus();
}

void Tfdevolucion::AdvBSerClick()
{
    AdvSeriales->hide();
    DBGridEh1->setFocus();
}

// ---- Rate lines of an assembly
// --------------------------------------------------------------------------------

void Tfdevolucion::tarifas_ensamble()
{
    if (!ajustes.assemblyRates || mi(QStringLiteral("DVDE_CANT")).isZero() ||
        mi(QStringLiteral("DVDE_PRUNIT")).isZero())
        return;
    const QString articulo = ti(QStringLiteral("ARTI_COD"));
    // 1. Only an article with components.
    if (fdm->Kelvaro
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM ARTICULOS_PRODUCTO WHERE ARTI_COD = :articulo"),
                     {{QStringLiteral("articulo"), articulo}})
            .toInt() == 0)
        return;
    // 2, 3. The split of the price over the components' VAT classes.
    Money partes[5];
    if (!kelvaro::data::lookup(
            CBorrar,
            QStringLiteral("SELECT T0, T1, T2, T3, T4 FROM TARIFAS_ENSAMBLE(:articulo, :precio, :fecha)"),
            {{QStringLiteral("articulo"), articulo},
             {QStringLiteral("precio"), QVariant::fromValue(mi(QStringLiteral("DVDE_PRUNIT")))},
             {QStringLiteral("fecha"), valor(QStringLiteral("DEVT_FECHA")).toDate()}})) {
        CBorrar->close();
        return;
    }
    for (int k = 0; k < 5; ++k)
        partes[k] = Money::fromVariant(CBorrar->value(0, k));
    CBorrar->close();
    ensamblando = true;
    // 4. The line becomes the heading, without amounts of its own.
    const int item = vi(QStringLiteral("DVDE_ITEM")).toInt();
    const Money cantidad = mi(QStringLiteral("DVDE_CANT"));
    const Money dto = mi(QStringLiteral("DVDE_DTOPORC"));
    const QString referencia = QStringLiteral(".t") + QString::number(item);
    CDetalle->setValue(QStringLiteral("DVDE_REFERENCIA"), QStringLiteral(".t"));
    CDetalle->setValue(QStringLiteral("DVDE_TOTAL"), dinero(Money()));
    CDetalle->setValue(QStringLiteral("DVDE_IVAMONTO"), dinero(Money()));
    if (!poste_linea()) {
        ensamblando = false;
        return;
    }
    const int encabezado = CDetalle->recNo();
    // 5. Rate lines already there follow the heading's quantity; otherwise one per class with a part.
    const int colRef = CDetalle->fieldIndex(QStringLiteral("DVDE_REFERENCIA"));
    QList<int> existentes;
    for (int r = 0; r < CDetalle->recordCount(); ++r)
        if (CDetalle->value(r, colRef).toString().trimmed() == referencia)
            existentes << r;
    if (!existentes.isEmpty()) {
        // Only the quantity: pricing them again from a list would lose their part of the assembly's price.
        for (int r : existentes) {
            CDetalle->setRecNo(r);
            CDetalle->edit();
            CDetalle->setValue(QStringLiteral("DVDE_CANT"), dinero(cantidad));
            calcule_item();
            if (!poste_linea())
                break;
        }
    } else {
        for (int k = 0; k < 5; ++k) {
            if (partes[k].isZero())
                continue;
            const QString codigo = QStringLiteral(".t") + QString::number(k);
            nueva_linea();
            asigne_item(QStringLiteral("DVDE_CODBAR"), codigo);
            asigne_item(QStringLiteral("ARTI_COD"), codigo);
            CDetalle->setValue(QStringLiteral("DVDE_REFERENCIA"), referencia);
            asigne_item(QStringLiteral("DVDE_CANT"), dinero(cantidad));
            asigne_item(QStringLiteral("DVDE_PRUNIT"), dinero(partes[k]));
            asigne_item(QStringLiteral("DVDE_DTOPORC"), dinero(dto));
            if (!poste_linea())
                break;
        }
    }
    // 6. Code entry again, and the heading back in edit: the rule that changed its price goes on with it,
    // not with whichever rate line was reached last.
    ensamblando = false;
    if (CDetalle->state() != Dataset::State::Browse)
        poste_linea();
    CDetalle->setRecNo(encabezado);
    CDetalle->edit();
    refresque_lineas();
}

bool Tfdevolucion::puede_borrar_linea()
{
    if (!ajustes.assemblyRates || borrando_todo)
        return true;
    const QString referencia = ti(QStringLiteral("DVDE_REFERENCIA"));
    if (referencia.startsWith(QLatin1String(".t")) && referencia.size() > 2) {
        Messages::info(QStringLiteral("Debe borrar el ensamble completo."));
        calculando = false;
        return false;
    }
    item_borrado = vi(QStringLiteral("DVDE_ITEM")).toInt();
    return true;
}

void Tfdevolucion::borre_tarifas()
{
    if (!ajustes.assemblyRates || borrando_todo || item_borrado == 0)
        return;
    const QString referencia = QStringLiteral(".t") + QString::number(item_borrado);
    const int colRef = CDetalle->fieldIndex(QStringLiteral("DVDE_REFERENCIA"));
    for (int r = CDetalle->recordCount() - 1; r >= 0; --r)
        if (CDetalle->value(r, colRef).toString().trimmed() == referencia) {
            CDetalle->setRecNo(r);
            CDetalle->remove();
        }
    item_borrado = 0;
    calcule_totales();
}
