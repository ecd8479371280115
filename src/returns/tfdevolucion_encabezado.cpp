/*
 * Reads and writes the return's header (CFactura) and runs each column's rule: asigne writes the
 * column, then regla_encabezado branches on the column's name. A rule that calls asigne runs the
 * other column's rule nested inside its own, while setValue writes without any rule. The customer
 * rule clears the invoice, the lines and the branch, validates the customer and then loads its
 * exemption, list, credit group and branches. Changes to amounts and to the taxes flag end in
 * calcule_totales. poste_encabezado runs the header's checks in a fixed order and marks the header
 * as posted.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

#include "accounting/tfdmfact.h"
#include "core/tfdm.h"
#include "core/window_hooks.h"
#include "parties/tfdmter.h"
#include "platform/data/field_ref.h"
#include "platform/data/lookup.h"
#include "platform/types/clock.h"
#include "platform/ui/messages.h"
#include "returns/tfdevolucion.h"

using kelvaro::Money;
using kelvaro::data::FieldRef;
using kelvaro::ui::Messages;

namespace {

// Header amounts whose rule only turns null into zero and computes the totals again; DEVT_DTOPOR
// has its own branch because it also clears the discount amount.
const QStringList &camposTotales()
{
    static const QStringList c{"DEVT_DTOMONTO",  "DEVT_ADICIONAL",  "DEVT_IVAMONTO",  "DEVT_EXTRA",
                               "DEVT_RTFTEPORC", "DEVT_RTFTEMONTO", "DEVT_RTIVAPORC", "DEVT_RTIVAMONTO",
                               "DEVT_RTICAPORC", "DEVT_RTICAMONTO", "DEVT_RTCREE",    "DEVT_RTCREEM"};
    return c;
}

} // namespace

// valor, texto and importe read the header's current record; texto gives an empty string for a
// null column.
QVariant Tfdevolucion::valor(const QString &campo) const
{
    return CFactura->value(campo);
}

QString Tfdevolucion::texto(const QString &campo) const
{
    return CFactura->value(campo).toString();
}

Money Tfdevolucion::importe(const QString &campo) const
{
    return CFactura->money(campo);
}

// The rule runs after the write, so it reads the new value.
void Tfdevolucion::asigne(const QString &campo, const QVariant &v)
{
    CFactura->setValue(campo, v);
    regla_encabezado(campo);
}

void Tfdevolucion::regla_encabezado(const QString &campo)
{
    if (campo == QLatin1String("PREF_PRE")) {
        // The prefix gives the number and the taxes flag.
        const QString prefijo = texto(campo);
        // An unknown prefix changes nothing else: the number and the taxes flag stay as they were.
        if (!CPrefijos->locate(QStringLiteral("PREF_PRE"), prefijo))
            return;
        const QString actual = CPrefijos->text(QStringLiteral("PREF_ACTUAL")).trimmed();
        const QString ivainc = CPrefijos->text(QStringLiteral("PREF_IVAINC"));
        // The number box is read-only when the prefix numbers automatically (PREF_AUTO "S").
        ENumero->setReadOnly(CPrefijos->text(QStringLiteral("PREF_AUTO")) == QLatin1String("S"));
        asigne(QStringLiteral("DEVT_NUMERO"), actual);
        // An empty PREF_IVAINC becomes "N"; asigne makes the DEVT_IVAINC rule recompute every line
        // and the totals.
        asigne(QStringLiteral("DEVT_IVAINC"), ivainc.isEmpty() ? QStringLiteral("N") : ivainc);
        if (ajustes.pointsByPrefix)
            filtre_puntos();
        // The point of sale at CPtosventa's current record, after any filtering by prefix, is
        // assigned through asigne so its warehouse follows.
        if (!CPtosventa->isEmpty())
            asigne(QStringLiteral("PTVT_ID"), CPtosventa->value(QStringLiteral("PTVT_ID")));
        // Without a posting interface the save refuses the prefix; here the user is only told.
        if (fdmfact)
            fdmfact->abre_interfaz(33, prefijo, false);
    } else if (campo == QLatin1String("DEVT_NUMERO")) {
        const QString numero = texto(campo).trimmed();
        if (numero.isEmpty())
            return;
        // A number of up to 5 characters is completed and written back through asigne, so this
        // rule runs again on the completed text.
        if (numero.size() <= 5) {
            QString completo;
            Tfdm::complete_numero(numero, completo);
            asigne(campo, completo);
            return;
        }
        // The prefix's own number is the proposal; kept as the numbering pads it.
        QString sugerido;
        if (CPrefijos->locate(QStringLiteral("PREF_PRE"), texto(QStringLiteral("PREF_PRE"))))
            Tfdm::complete_numero(CPrefijos->text(QStringLiteral("PREF_ACTUAL")).trimmed(), sugerido);
        // valide_numero reads the number from ENumero. When refused, the column is emptied with
        // setValue, so no rule runs; otherwise the box's text, as the check leaves it, is stored.
        ENumero->setText(numero);
        if (!fdm->valide_numero(33, texto(QStringLiteral("PREF_PRE")), ENumero, sugerido)) {
            CFactura->setValue(campo, QVariant());
            return;
        }
        CFactura->setValue(campo, ENumero->text());
        if (fdmfact && !fdmfact->id_devolucion.isEmpty()) {
            // The user asked to see the stored return of that number.
            kelvaro::core::abrir_ventana(QStringLiteral("Tfconsdevolucion"), this);
            asigne(campo, sugerido);
        }
    } else if (campo == QLatin1String("PTVT_ID")) {
        // The point of sale's warehouse is copied without a rule; an unknown id leaves BODE_COD as
        // it was.
        if (CPtosventa->locate(QStringLiteral("PTVT_ID"), valor(campo).toInt()))
            CFactura->setValue(QStringLiteral("BODE_COD"), CPtosventa->value(QStringLiteral("BODE_COD")));
    } else if (campo == QLatin1String("DEVT_FECHA")) {
        QDate fecha = valor(campo).toDate();
        if (!fecha.isValid())
            return;
        fdm->valide_fecha(fecha);
        if (CPtosventa->locate(QStringLiteral("PTVT_ID"), valor(QStringLiteral("PTVT_ID")).toInt())) {
            const QDate cierre = CPtosventa->value(QStringLiteral("PTVT_FECCIE")).toDate();
            // A date before the point's closing date becomes the closing date, then a date before
            // the invoice's date becomes the invoice's date; the invoice check runs second, so it
            // wins when both apply. The result is written with setValue, so this rule does not run
            // again.
            if (cierre.isValid() && fecha < cierre) {
                Messages::info(QStringLiteral("El punto de venta esta cerrado a ") +
                               kelvaro::dates::toText(cierre));
                fecha = cierre;
            }
        }
        if (id_factura != QLatin1String("0")) {
            const QDate factura =
                fdm->Kelvaro
                    ->scalar(QStringLiteral("SELECT FACT_FECHA FROM FACTURAS WHERE FACT_ID = :id"),
                             {{QStringLiteral("id"), id_factura.toLongLong()}})
                    .toDate();
            if (factura.isValid() && factura > fecha) {
                Messages::info(QStringLiteral("La factura no puede ser posterior a la devolución, revise la "
                                              "fecha de la devolución."));
                fecha = factura;
            }
        }
        CFactura->setValue(campo, fecha);
    } else if (campo == QLatin1String("TERC_NIT")) {
        regla_cliente();
    } else if (campo == QLatin1String("DEVT_SUCURSAL")) {
        // Both the customer and the branch are needed; the active branch's exemption replaces
        // cliente_exento, and its seller is assigned only when CVendedores finds it.
        const QString nit = texto(QStringLiteral("TERC_NIT")), sucursal = texto(campo);
        if (nit.isEmpty() || sucursal.isEmpty())
            return;
        if (kelvaro::data::lookup(
                CBorrar,
                QStringLiteral("SELECT VEND_COD, CLSU_EXENTO FROM CLIENTE_SUCURSALES WHERE "
                               "CLSU_ACTIVO = 'S' AND TERC_NIT = :nit AND CLCU_COD = :sucursal"),
                {{QStringLiteral("nit"), nit}, {QStringLiteral("sucursal"), sucursal}})) {
            const QVariant vendedor = CBorrar->value(QStringLiteral("VEND_COD"));
            cliente_exento = CBorrar->text(QStringLiteral("CLSU_EXENTO")) == QLatin1String("S");
            CBorrar->close();
            if (!vendedor.isNull() && CVendedores->locate(QStringLiteral("VEND_COD"), vendedor.toInt()))
                asigne(QStringLiteral("VEND_COD"), vendedor);
        }
        CBorrar->close();
    } else if (campo == QLatin1String("VEND_COD")) {
        const QVariant v = valor(campo);
        // An empty seller passes here; poste_encabezado refuses it later.
        if (v.isNull() || v.toString().isEmpty())
            return;
        // A seller not in CVendedores is reported and the column emptied without a rule.
        if (!CVendedores->locate(QStringLiteral("VEND_COD"), v.toInt())) {
            Messages::info(QStringLiteral("El vendedor ") + v.toString() +
                           QStringLiteral(" está inactivo o no existe."));
            CFactura->setValue(campo, QVariant());
        }
    } else if (campo == QLatin1String("DEVT_IVAINC")) {
        // Every line is computed again with prices with or without taxes.
        if (CDetalle->state() != Dataset::State::Browse && !poste_linea())
            return;
        const int actual = CDetalle->recNo();
        for (int r = 0; r < CDetalle->recordCount(); ++r) {
            CDetalle->setRecNo(r);
            CDetalle->edit();
            calcule_item();
            CDetalle->post();
        }
        if (actual >= 0)
            CDetalle->setRecNo(actual);
        calcule_totales();
    } else if (campo == QLatin1String("DEVT_DTOPOR")) {
        // A null percent becomes zero, and the amount is cleared so the calculation derives it
        // from the percent.
        if (valor(campo).isNull())
            CFactura->setValue(campo, QVariant::fromValue(Money()));
        // The amount follows the percent again.
        CFactura->setValue(QStringLiteral("DEVT_DTOMONTO"), QVariant::fromValue(Money()));
        calcule_totales();
    } else if (camposTotales().contains(campo)) {
        if (valor(campo).isNull())
            CFactura->setValue(campo, QVariant::fromValue(Money()));
        calcule_totales();
    } else if (campo == QLatin1String("DEVT_MONEDA")) {
        regla_moneda();
    } else if (campo == QLatin1String("DEVT_FLETE")) {
        regla_flete();
    }
    // DEVT_FACTURA, DEVT_REMISION and DEVT_PEDIDO find the returned document; that search has its own rules.
}

void Tfdevolucion::regla_cliente()
{
    // Text starting with "?" opens the customer search instead of validating.
    const QString nit = texto(QStringLiteral("TERC_NIT")).trimmed();
    if (nit.isEmpty())
        return;
    if (nit.startsWith(QLatin1Char('?'))) {
        busque_cliente();
        return;
    }
    // Another customer: the invoice and every line go.
    CFactura->setValue(QStringLiteral("DEVT_FACTURA"), QVariant());
    CFactura->setValue(QStringLiteral("DEVT_FACTID"), 0);
    id_factura = QStringLiteral("0");
    EAbonos->clear();
    borre_todas();
    // Nothing of the last customer stays: its branch, list and exemption.
    CFactura->setValue(QStringLiteral("DEVT_SUCURSAL"), QVariant());
    CSucursal->clear();
    cliente_exento = false;
    lista_cliente = grupo_cartera = 0;
    QString nombre;
    // valide_cliente fills the withholding percents and the seller through the FieldRefs and gives
    // the name; an empty name means not found.
    fdmter->valide_cliente(nit, FieldRef{CFactura, QStringLiteral("DEVT_RTFTEPORC")},
                           FieldRef{CFactura, QStringLiteral("DEVT_RTIVAPORC")},
                           FieldRef{CFactura, QStringLiteral("DEVT_RTICAPORC")},
                           FieldRef{CFactura, QStringLiteral("DEVT_RTCREE")},
                           FieldRef{CFactura, QStringLiteral("VEND_COD")}, nombre);
    if (nombre.isEmpty()) {
        Messages::info(QStringLiteral("Cliente no encontrado."));
        CFactura->setValue(QStringLiteral("TERC_NIT"), QVariant());
        ENit->setFocus();
        return;
    }
    CFactura->setValue(QStringLiteral("DEVT_NOMTERC"), nombre);
    setWindowTitle(QStringLiteral("DV ") + nombre);
    // With withholdings by article, the customer's source, CREE and ICA percents are zeroed; the
    // VAT withholding percent stays.
    if (ajustes.calc.withholdingsPerArticle)
        for (const char *c : {"DEVT_RTFTEPORC", "DEVT_RTCREE", "DEVT_RTICAPORC"})
            CFactura->setValue(QLatin1String(c), QVariant::fromValue(Money()));
    // For an inactive customer the rule stops after the name and withholdings: no seller check,
    // exemption, list or branches.
    if (nombre == QLatin1String(Tfdmter::inactivo))
        return;
    regla_encabezado(QStringLiteral("VEND_COD"));
    if (kelvaro::data::lookup(
            CBorrar,
            QStringLiteral("SELECT T.TERC_EXENTO, I.TIID_CODCOVINOC, T.TERC_DV FROM TERCEROS T "
                           "LEFT JOIN TIPO_ID I ON I.TIID_COD = T.TERC_TIPOID WHERE T.TERC_NIT = :nit"),
            {{QStringLiteral("nit"), nit}})) {
        // The customer's exemption is read first; assigning the first branch below replaces it
        // with the branch's CLSU_EXENTO when that branch is found.
        cliente_exento = CBorrar->text(QStringLiteral("TERC_EXENTO")) == QLatin1String("S");
        tiid_codcovinoc = CBorrar->text(QStringLiteral("TIID_CODCOVINOC"));
        terc_dv = CBorrar->text(QStringLiteral("TERC_DV"));
    }
    CBorrar->close();
    if (kelvaro::data::lookup(CBorrar,
                              QStringLiteral("SELECT LIPR_COD, GRCA_COD FROM CLIENTES WHERE TERC_NIT = :nit"),
                              {{QStringLiteral("nit"), nit}})) {
        lista_cliente = CBorrar->integer(QStringLiteral("LIPR_COD"));
        grupo_cartera = CBorrar->integer(QStringLiteral("GRCA_COD"));
    }
    CBorrar->close();
    lista(CSucursales,
          QStringLiteral(
              "SELECT CLCU_COD, CLSU_NOMBRE, CLSU_DIR FROM CLIENTE_SUCURSALES WHERE CLSU_ACTIVO = 'S' "
              "AND TERC_NIT = :nit ORDER BY CLCU_COD"),
          {{QStringLiteral("nit"), nit}});
    CSucursal->clear();
    for (int r = 0; r < CSucursales->recordCount(); ++r)
        CSucursal->addItem(CSucursales->value(r, 0).toString() + QStringLiteral(" ") +
                               CSucursales->value(r, 1).toString() + QStringLiteral(" ") +
                               CSucursales->value(r, 2).toString(),
                           CSucursales->value(r, 0).toString());
    // The branch box is enabled only with two or more branches; the first branch goes through
    // asigne, so its seller and exemption apply.
    CSucursal->setEnabled(CSucursales->recordCount() >= 2);
    if (!CSucursales->isEmpty())
        asigne(QStringLiteral("DEVT_SUCURSAL"), CSucursales->value(0, 0));
    calcule_totales();
}

void Tfdevolucion::busque_cliente()
{
    const QString nit = texto(QStringLiteral("TERC_NIT")).trimmed();
    // With "?", the rest of the text becomes the search text and the column is emptied; otherwise
    // the typed nit is handed over as the one selected.
    if (nit.startsWith(QLatin1Char('?'))) {
        fdmter->texto_busqueda = nit.mid(1);
        CFactura->setValue(QStringLiteral("TERC_NIT"), QVariant());
        muestre_encabezado();
    } else {
        fdmter->nit_seleccionado = nit;
    }
    kelvaro::core::abrir_ventana(QStringLiteral("Tfbuscclie"), this);
}

bool Tfdevolucion::poste_encabezado()
{
    struct Chequeo
    {
        bool falla;
        const char *mensaje;
        QWidget *caja;
    };
    auto vacio = [this](const char *c) { return texto(QLatin1String(c)).trimmed().isEmpty(); };
    // There is no source document when no invoice id is accepted and DEVT_FACTID, DEVT_REMID and
    // DEVT_PEDID are all zero.
    const bool sinDocumento =
        id_factura == QLatin1String("0") && importe(QStringLiteral("DEVT_FACTID")).isZero() &&
        importe(QStringLiteral("DEVT_REMID")).isZero() && importe(QStringLiteral("DEVT_PEDID")).isZero();
    // Checked in this order, and only the first failure is told. The source-document check applies
    // only in strict mode without customer stock.
    const Chequeo chequeos[] = {
        {vacio("PREF_PRE"), "Debe indicar el prefijo del documento.", CPrefijo},
        {vacio("DEVT_NUMERO"), "Debe indicar el número del documento.", ENumero},
        {vacio("TERC_NIT"), "Debe indicar el Cliente.", ENit},
        {vacio("VEND_COD"), "Debe indicar el vendedor.", CVendedor},
        {!valor(QStringLiteral("DEVT_FECHA")).toDate().isValid(), "Debe indicar la fecha del documento.",
         EFecha},
        {vacio("PTVT_ID"), "Debe indicar el punto de venta.", CPtoventa},
        {ajustes.strict && !ajustes.customerStock && sinDocumento,
         "Debe indicar el número completo de la factura/remisión de venta.", EFactura},
    };
    for (const Chequeo &c : chequeos) {
        if (!c.falla)
            continue;
        Messages::info(QString::fromUtf8(c.mensaje));
        c.caja->setFocus();
        return false;
    }
    // Set only on success and never cleared here, so once the header has passed, the lines are
    // re-validated.
    encabezado_posteado = true;
    return true;
}
