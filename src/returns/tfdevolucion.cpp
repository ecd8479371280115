/*
 * Runs the sales-return entry window. CFactura holds the header, CDetalle the lines, CDocrela
 * related documents and CSerialdoc serials, while list datasets fill the combos. The constructor
 * makes the datasets and connections. FormCreate then reads the settings, loads the lists, and
 * either takes up a return left with id 0 or starts a new one. FormActivate runs on every
 * activation: it reloads the lists and applies values other windows hand over through shared fdm,
 * fdmter, fdmArt and fdmfact fields. Keys from every child pass through eventFilter into tecla,
 * and the grid edits lines through ModeloLineas and DelegadoLineas.
 */
#include "returns/tfdevolucion.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include "accounting/tfdmfact.h"
#include "articles/tfdmart.h"
#include "core/key_prompts.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "core/window_hooks.h"
#include "parties/tfdmter.h"
#include "platform/data/transaction.h"
#include "platform/types/clock.h"
#include "platform/ui/grid_popup_menu.h"
#include "platform/ui/messages.h"
#include "returns/row_editor.h"
#include "returns/tfmotivosdev.h"

using kelvaro::Clock;
using kelvaro::Money;
using kelvaro::ui::Messages;

namespace {

// Flag values written into the S/N fields of the header.
const QString S = QStringLiteral("S");
const QString N = QStringLiteral("N");

// True when none of Shift, Ctrl or Alt is held. Other modifiers are ignored, so Enter on the
// keypad still counts as unmodified.
bool sinModificadores(Qt::KeyboardModifiers m)
{
    return !(m & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

// Walks up the parent chain. A widget counts as inside itself, and null is inside nothing.
bool dentroDe(const QWidget *w, const QWidget *contenedor)
{
    for (; w; w = w->parentWidget())
        if (w == contenedor)
            return true;
    return false;
}

} // namespace

// Every dataset exists before construya and conecte_acciones run. FormCreate runs last, once the
// widgets and connections exist, because it fills combos and opens the datasets.
Tfdevolucion::Tfdevolucion(QWidget *parent)
    : QWidget(parent)
{
    CFactura = crear_dataset(this, "CFactura",
                             QStringLiteral("SELECT * FROM DEVOLUCIONES_VENTAS WHERE DEVT_ID = :ID"));
    CFactura->setUpdateTable(QStringLiteral("DEVOLUCIONES_VENTAS"));
    // The net price, the decree flag and the list's name are kept on screen only.
    CDetalle = crear_dataset(
        this, "CDetalle",
        QStringLiteral("SELECT D.*, CAST(0 AS NUMERIC(15,4)) AS PRNETO, CAST('N' AS CHAR(1)) AS DEC2799, "
                       "CAST('' AS VARCHAR(60)) AS NOMLISTA FROM DEVOLUCIONES_VENTAS_DETALLE D "
                       "WHERE D.DEVT_ID = :ID ORDER BY D.DVDE_ITEM"));
    CDetalle->setUpdateTable(QStringLiteral("DEVOLUCIONES_VENTAS_DETALLE"));
    // These three columns are computed in the query rather than taken from D, so the dataset marks
    // them read-only.
    CDetalle->setReadOnlyFields(
        {QStringLiteral("PRNETO"), QStringLiteral("DEC2799"), QStringLiteral("NOMLISTA")});
    CDocrela = crear_dataset(this, "CDocrela",
                             QStringLiteral("SELECT * FROM DEVOLUCIONES_VENTAS_DOCRELA WHERE DEVT_ID = :ID"));
    // Serials are keyed by document type and document id, and ordered by line then sequence, so
    // each line's serials sit together.
    CSerialdoc = crear_dataset(this, "CSerialdoc",
                               QStringLiteral("SELECT * FROM SERIALES_DOCUMENTO WHERE TIDO_COD = :TIPO AND "
                                              "SEDO_IDDOC = :ID ORDER BY SEDO_ITEM, SEDO_CONS"));
    CSerialdoc->setUpdateTable(QStringLiteral("SERIALES_DOCUMENTO"));
    // The list datasets start without a query; lista gives each one its text and parameters later.
    CPrefijos = crear_dataset(this, "CPrefijos");
    CPtosventa = crear_dataset(this, "CPtosventa");
    CVendedores = crear_dataset(this, "CVendedores");
    CBodegas = crear_dataset(this, "CBodegas");
    CMonedas = crear_dataset(this, "CMonedas");
    CMotivos = crear_dataset(this, "CMotivos");
    CSucursales = crear_dataset(this, "CSucursales");
    // CBorrar is a scratch dataset reused for one-off reads, such as the article codes of a
    // consolidated group.
    CBorrar = crear_dataset(this, "CBorrar");
    construya();
    conecte_acciones();
    // The serial panel shows the current line's serials.
    ModeloSeriales->setRowFilter([this](int r) {
        // Each serial's SEDO_ITEM is compared with the current line's DVDE_ITEM read through vi.
        // The row map only changes when ModeloSeriales is refreshed, so the panel follows the line
        // cursor only after a refresh.
        return CSerialdoc->value(r, CSerialdoc->fieldIndex(QStringLiteral("SEDO_ITEM"))).toInt() ==
               vi(QStringLiteral("DVDE_ITEM")).toInt();
    });
    FormCreate();
}

Tfdevolucion::~Tfdevolucion()
{
    // A window deleted while shown closes as its base class goes, and the box that loses the focus then
    // would report its edit to a window already half gone.
    for (QObject *o : findChildren<QObject *>())
        o->disconnect(this);
}

// Reloads a dataset with a new query. It is closed first so the text and parameters can change.
// Old parameters are cleared so that a query without them inherits none, e.g. CPtosventa filtered
// by :prefijo and then reloaded by :sucursal alone.
void Tfdevolucion::lista(Dataset *ds, const QString &sql, const QVariantMap &params)
{
    ds->close();
    ds->setCommandText(sql);
    ds->clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ds->setParam(it.key(), it.value());
    ds->setPacketRecords(0);
    ds->open();
}

void Tfdevolucion::FormCreate()
{
    // 1. Providers, and the place among the document windows open now.
    fdm->ConfigurarProviders(this);
    // The four document datasets get the same packet setting before any of them is opened below.
    for (Dataset *d : {CFactura, CDetalle, CDocrela, CSerialdoc})
        d->setPacketRecords(0);
    // Staggers each new document window. E.g. with 2 already open in a 1200x800 area, it starts at
    // (12, 16) and measures 1200-12-140 = 1048 by 800-16-140 = 644. Sizes never drop below
    // 640x480, and showEvent applies the rectangle.
    if (fprincipal && fprincipal->mdiArea()) {
        const int n = fprincipal->ventanas_documento();
        const QSize cliente = fprincipal->mdiArea()->size();
        m_geometria = QRect(6 * n, 8 * n, std::max(cliente.width() - 6 * n - 140, 640),
                            std::max(cliente.height() - 8 * n - 140, 480));
    }
    // Only a configured color repaints the header panel; otherwise the style's color stays.
    if (const auto color = kelvaro::core::color_configurado(fdm->color_ventana)) {
        QPalette p = PEncabezado->palette();
        p.setColor(QPalette::Window, *color);
        PEncabezado->setPalette(p);
    }

    // 2. Settings, and what they show.
    ajustes = kelvaro::returns::readReturnSettings();
    const auto &a = ajustes;
    ubique_columnas();
    // In strict mode the CUFE, invoice date and invoice time boxes cannot be typed into.
    for (QLineEdit *e : {ECufe, EFecfac, EHorafac})
        e->setReadOnly(a.strict);
    // Delivery notes apply when the setting is SI and customer stock control is off, and PEDIDO
    // relabels the same box for orders. E.g. SI together with customerStock true hides both the
    // label and the box.
    const bool sobreRemision = a.onDeliveryNotes == QLatin1String("SI") && !a.customerStock;
    const bool sobrePedido = a.onDeliveryNotes == QLatin1String("PEDIDO");
    LRemision->setText(sobrePedido ? QStringLiteral("Pedido:") : QStringLiteral("Remisión:"));
    for (QWidget *w : {static_cast<QWidget *>(LRemision), static_cast<QWidget *>(ERemision)})
        w->setVisible(sobreRemision || sobrePedido);
    CKDevrem->setVisible(a.customerStock);
    // The apply checkbox can only be changed when the setting is PREGUNTAR. Otherwise
    // nueva_devolucion fixes DEVT_APLICA: N for NUNCA, S for any other value.
    CKAplica->setEnabled(a.applyToInvoice == QLatin1String("PREGUNTAR"));
    // The receivables confirmation shows only when the setting asks and the user holds right
    // FACTURACION 44.
    CKConfirmacxc->setVisible(a.affectReceivables == QLatin1String("PREGUNTAR") &&
                              fdm->valide_acceso(QStringLiteral("FACTURACION"), 44));
    CKAfinv->setVisible(a.reviveDeliveryNotes == QLatin1String("PREGUNTAR"));
    // The salesperson cannot be chosen when the setting locks it or when it is taken from the
    // invoice.
    CVendedor->setEnabled(!a.lockedSalesperson && !a.salespersonFromInvoice);
    EFecha->setReadOnly(a.lockedDate);
    EDtopor->setEnabled(a.footerDiscount);
    EDtomonto->setEnabled(a.footerDiscount);
    // The amount box is enabled along with footer discounts, but it can only be typed into when
    // amounts are allowed too.
    EDtomonto->setReadOnly(!a.footerDiscountAmount);
    EAdicional->setEnabled(a.additionalValue);
    EExtra->setEnabled(a.extraValue);
    for (QWidget *w :
         {static_cast<QWidget *>(LMoneda), static_cast<QWidget *>(CMoneda), static_cast<QWidget *>(ETrm)})
        w->setVisible(a.askExchangeRate);
    // Each tax's label and total appear only when the matching setting is on.
    LDec2799->setVisible(a.calc.decree2799);
    EDec2799->setVisible(a.calc.decree2799);
    LInalc->setVisible(a.calc.nationalConsumptionTax);
    EInalc->setVisible(a.calc.nationalConsumptionTax);
    LImpup->setVisible(a.ultraTax);
    EImpup->setVisible(a.ultraTax);
    LImpba->setVisible(a.sugaryDrinksTax);
    EImpba->setVisible(a.sugaryDrinksTax);
    if (a.descriptionColor.isValid()) {
        QPalette p = Desc->palette();
        p.setColor(QPalette::Base, a.descriptionColor);
        Desc->setPalette(p);
    }
    // The payments box starts hidden; nueva_devolucion clears it and hides it again for each new
    // return.
    LAbonos->hide();
    EAbonos->hide();
    muestre_botones();

    // 3. The lists, filtered to the user's branch. Reasons are read once: a window opened later sees the
    // ones added meanwhile.
    lista(CMotivos, QStringLiteral("SELECT MODV_ID, MODV_NOM FROM MOTIVO_DEVOLUCION ORDER BY MODV_ID"));
    // The empty first entry leaves the reason unset. Each entry shows MODV_NOM and carries MODV_ID
    // as its data.
    CMotivo->clear();
    CMotivo->addItem(QString(), QString());
    for (int r = 0; r < CMotivos->recordCount(); ++r)
        CMotivo->addItem(CMotivos->value(r, 1).toString(), CMotivos->value(r, 0).toString());
    lista(CMonedas, QStringLiteral("SELECT TIMO_COD, TIMO_NOMBRE FROM TIPOS_MONEDA ORDER BY TIMO_COD"));
    CMoneda->clear();
    // PESOS, code 0, comes first and matches the DEVT_MONEDA 0 written when the exchange rate is
    // not asked.
    CMoneda->addItem(QStringLiteral("PESOS"), QStringLiteral("0"));
    for (int r = 0; r < CMonedas->recordCount(); ++r)
        CMoneda->addItem(CMonedas->value(r, 1).toString(), CMonedas->value(r, 0).toString());
    cargue_listas();
    // Only a warning: the window still opens, and with no prefixes nueva_devolucion assigns none.
    if (CPrefijos->isEmpty())
        Messages::warning(QStringLiteral("Debe crear antes un prefijo válido para el documento."));

    // 4. The serials of the return being entered.
    CSerialdoc->setParam(QStringLiteral("TIPO"), 33);
    CSerialdoc->setParam(QStringLiteral("ID"), 0);
    CSerialdoc->open();

    // 5. A return an earlier run left with id 0 (this program never leaves one: a return is written only by
    // its save, under its own id) is annulled under an id of its own, or taken up again.
    CFactura->setParam(QStringLiteral("ID"), 0);
    CFactura->open();
    for (Dataset *d : {CDetalle, CDocrela}) {
        d->setParam(QStringLiteral("ID"), 0);
        d->open();
    }
    conecte_encabezado();
    if (!CFactura->isEmpty()) {
        // Abort answers Eliminar and Retry answers Recuperar. Retry is the default, so Enter takes
        // the return up again.
        const auto r =
            Messages::ask(QStringLiteral("Se encontró una devolución previa que no está correctamente "
                                         "registrada. Desea Eliminarla o Recuperarla?"),
                          QMessageBox::Abort | QMessageBox::Retry, QMessageBox::Retry);
        if (r == QMessageBox::Abort) {
            // The database annuls it, lines and serials with it, under an id it takes. Another till may
            // have done so meanwhile; when the database refused (the error is told), it is taken up.
            kelvaro::data::runUnit(*fdm->Kelvaro, [](kelvaro::data::Transaction &tx) {
                // The id the procedure returns is not kept; only whether the call succeeded goes
                // back to runUnit.
                bool ok = false;
                fdm->Kelvaro->scalar(QStringLiteral("SELECT ID FROM ANULE_DEVOLUCION_PENDIENTE"), {}, &ok,
                                     &tx);
                return ok;
            });
            // All four datasets are read again. After an annulment CFactura comes back empty and a
            // new return starts below. After a refusal it still holds the old return, which is
            // then taken up.
            for (Dataset *d : {CFactura, CDetalle, CDocrela, CSerialdoc})
                d->refresh();
        }
    }
    if (CFactura->isEmpty()) {
        nueva_devolucion();
    } else {
        // Taken up again. The lines keep their numbers: new ones follow the highest.
        for (int r = 0; r < CDetalle->recordCount(); ++r)
            ultimo_item = std::max(
                ultimo_item, CDetalle->value(r, CDetalle->fieldIndex(QStringLiteral("DVDE_ITEM"))).toInt());
        // E.g. lines numbered 1, 2 and 5 leave ultimo_item at 5, so the next line is 6. The stored
        // header is then edited in place.
        CFactura->first();
        CFactura->edit();
        muestre_encabezado();
        refresque_lineas();
    }
}

// Reloads prefixes, warehouses, salespeople and points of sale, then refills their combos. Branch
// 0 lists everything; any other branch lists its own rows plus those with SUCU_ID 0. Clearing a
// combo drops its current selection.
void Tfdevolucion::cargue_listas()
{
    const int suc = fdm->sucursal;
    const QVariantMap p{{QStringLiteral("sucursal"), suc}};
    if (suc != 0) {
        lista(CPrefijos,
              QStringLiteral("SELECT * FROM PREFIJOS WHERE TIDO_COD = 33 AND PREF_ACTIVO = 'S' AND "
                             "(SUCU_ID = :sucursal OR SUCU_ID = 0) ORDER BY PREF_PRE"),
              p);
        lista(CBodegas,
              QStringLiteral("SELECT BODE_COD, BODE_NOM, BODE_LOTES FROM BODEGA WHERE BODE_ACTIVA = 'S' "
                             "AND (SUCU_ID = :sucursal OR SUCU_ID = 0) ORDER BY BODE_COD"),
              p);
    } else {
        lista(CPrefijos, QStringLiteral("SELECT * FROM PREFIJOS WHERE TIDO_COD = 33 AND PREF_ACTIVO = 'S' "
                                        "ORDER BY PREF_PRE"));
        lista(CBodegas,
              QStringLiteral("SELECT BODE_COD, BODE_NOM, BODE_LOTES FROM BODEGA WHERE BODE_ACTIVA = 'S' "
                             "ORDER BY BODE_COD"));
    }
    // Salespeople are filtered by branch only when the setting separates them per branch;
    // otherwise every active one is listed, ordered by name.
    if (suc != 0 && ajustes.salespeopleByBranch)
        lista(CVendedores,
              QStringLiteral("SELECT VEND_COD, VEND_NOMBRE FROM VENDEDORES WHERE VEND_ESTADO = 'A' "
                             "AND (SUCU_ID = :sucursal OR SUCU_ID = 0) ORDER BY VEND_NOMBRE"),
              p);
    else
        lista(CVendedores,
              QStringLiteral("SELECT VEND_COD, VEND_NOMBRE FROM VENDEDORES WHERE VEND_ESTADO = 'A' "
                             "ORDER BY VEND_NOMBRE"));
    // Points of sale depend on the header's prefix, so they are reloaded along with the other
    // lists.
    filtre_puntos();

    CPrefijo->clear();
    for (int r = 0; r < CPrefijos->recordCount(); ++r) {
        // PREFIJOS is selected with *, so the prefix is read by column name rather than by
        // position.
        const QString pre = CPrefijos->rowValues(r).value(QStringLiteral("PREF_PRE")).toString();
        CPrefijo->addItem(pre, pre);
    }
    CBodega->clear();
    for (int r = 0; r < CBodegas->recordCount(); ++r)
        CBodega->addItem(CBodegas->value(r, 0).toString() + QStringLiteral(" - ") +
                             CBodegas->value(r, 1).toString(),
                         CBodegas->value(r, 0).toString());
    CVendedor->clear();
    for (int r = 0; r < CVendedores->recordCount(); ++r) {
        const QString cod = CVendedores->value(r, 0).toString(), nom = CVendedores->value(r, 1).toString();
        // The text order follows the setting while the item data is always the code. E.g. code 07
        // with name ANA shows "07 ANA" by code and "ANA 07" by name.
        CVendedor->addItem(ajustes.salespersonByCode ? cod + QStringLiteral(" ") + nom
                                                     : nom + QStringLiteral(" ") + cod,
                           cod);
    }
}

// The points of sale of the user's branch, and, when the setting asks, of the return's prefix; a prefix
// without points of its own offers those of the branch.
void Tfdevolucion::filtre_puntos()
{
    const int suc = fdm->sucursal;
    // The first call, made before CFactura is open, has no prefix and so loads the branch list.
    const QString prefijo = CFactura->isOpen() ? texto(QStringLiteral("PREF_PRE")) : QString();
    if (ajustes.pointsByPrefix && !prefijo.isEmpty()) {
        if (suc != 0)
            lista(CPtosventa,
                  QStringLiteral("SELECT PTVT_ID, PTVT_NOM, BODE_COD, SUCU_ID, PREF_PRE, PTVT_FECCIE, "
                                 "PTVT_DEC2799 FROM PUNTO_VENTA WHERE PTVT_ACTIVO = 'S' AND "
                                 "(SUCU_ID = :sucursal OR SUCU_ID = 0) AND PREF_PRE = :prefijo "
                                 "ORDER BY PTVT_ID"),
                  {{QStringLiteral("sucursal"), suc}, {QStringLiteral("prefijo"), prefijo}});
        else
            lista(CPtosventa,
                  QStringLiteral("SELECT PTVT_ID, PTVT_NOM, BODE_COD, SUCU_ID, PREF_PRE, PTVT_FECCIE, "
                                 "PTVT_DEC2799 FROM PUNTO_VENTA WHERE PTVT_ACTIVO = 'S' AND "
                                 "PREF_PRE = :prefijo ORDER BY PTVT_ID"),
                  {{QStringLiteral("prefijo"), prefijo}});
    }
    // Falls back to the branch's points when filtering by prefix is off, when no prefix is set, or
    // when the prefix has no active point of its own.
    if (!ajustes.pointsByPrefix || prefijo.isEmpty() || CPtosventa->isEmpty()) {
        if (suc != 0)
            lista(CPtosventa,
                  QStringLiteral("SELECT PTVT_ID, PTVT_NOM, BODE_COD, SUCU_ID, PREF_PRE, PTVT_FECCIE, "
                                 "PTVT_DEC2799 FROM PUNTO_VENTA WHERE PTVT_ACTIVO = 'S' AND "
                                 "(SUCU_ID = :sucursal OR SUCU_ID = 0) ORDER BY PTVT_ID"),
                  {{QStringLiteral("sucursal"), suc}});
        else
            lista(CPtosventa,
                  QStringLiteral("SELECT PTVT_ID, PTVT_NOM, BODE_COD, SUCU_ID, PREF_PRE, PTVT_FECCIE, "
                                 "PTVT_DEC2799 FROM PUNTO_VENTA WHERE PTVT_ACTIVO = 'S' ORDER BY PTVT_ID"));
    }
    // Each point shows its id and name, with the id as data. Afterwards CPtosventa's cursor sits
    // on the terminal's point or on the first row, and nueva_devolucion reads PTVT_ID from it.
    CPtoventa->clear();
    for (int r = 0; r < CPtosventa->recordCount(); ++r)
        CPtoventa->addItem(CPtosventa->value(r, 0).toString() + QStringLiteral(" - ") +
                               CPtosventa->value(r, 1).toString(),
                           CPtosventa->value(r, 0).toString());
    // The current point: the terminal's own when it is in the list.
    if (!fprincipal || !CPtosventa->locate(QStringLiteral("PTVT_ID"), fprincipal->punto_venta.toInt()))
        CPtosventa->first();
}

// Turns the window into a blank return. The pending work of all four datasets is discarded and a
// header row is appended with its defaults. The caches of the last return are emptied, then the
// totals are computed and everything is shown again.
void Tfdevolucion::nueva_devolucion()
{
    // The returned documents and the serials of the last return are forgotten.
    factura_tecleada.clear();
    remision_tecleada.clear();
    pedido_tecleado.clear();
    id_factura = id_remision = id_pedido = QStringLiteral("0");
    EAbonos->clear();
    LAbonos->hide();
    EAbonos->hide();
    // The detail datasets have any open edit cancelled and their pending updates discarded before
    // the header, so nothing of the previous return carries into the new one.
    for (Dataset *d : {CDetalle, CDocrela, CSerialdoc}) {
        d->cancel();
        d->cancelUpdates();
    }
    CFactura->cancel();
    CFactura->cancelUpdates();
    // append leaves CFactura in insert state, and every pon and asigne below writes into that new
    // buffer row.
    CFactura->append();
    ultimo_item = 0;
    memoria = {};
    encabezado_posteado = false;
    cliente_exento = false;
    lista_cliente = grupo_cartera = 0;
    tiid_codcovinoc.clear();
    terc_dv.clear();
    unidades.clear();
    lotes.clear();
    listas.clear();

    const auto &a = ajustes;
    // A plain field write. The fields that go through asigne instead (prefix, point, date,
    // currency) are the ones whose assignment runs that method's own handling.
    auto pon = [this](const char *campo, const QVariant &v) { CFactura->setValue(QLatin1String(campo), v); };
    // NUNCA gives N; SI and PREGUNTAR start at S.
    pon("DEVT_APLICA", a.applyToInvoice == QLatin1String("NUNCA") ? N : S);
    pon("DEVT_EGRESO", N);
    pon("DEVT_NOREFDIAN", N);
    pon("DEVT_ID", 0);
    pon("TIDO_COD", 33);
    // The digit is read again for every new return, so a change in the configuration applies
    // without reopening the window, unlike the other settings.
    ajustes.calc.documentDigit =
        fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                           QStringLiteral("REDONDEO AL MULTIPLO DE DIEZ EN TOTALES"))
            .trimmed()
            .toInt();
    // Every header amount starts as a default-constructed Money instead of null.
    for (const char *campo :
         {"DEVT_DTOPOR",     "DEVT_DTOMONTO",   "DEVT_ADICIONAL", "DEVT_EXTRA",      "DEVT_IVAMONTO",
          "DEVT_RTFTEPORC",  "DEVT_RTFTEMONTO", "DEVT_RTIVAPORC", "DEVT_RTIVAMONTO", "DEVT_RTICAPORC",
          "DEVT_RTICAMONTO", "DEVT_RTCREE",     "DEVT_RTCREEM",   "DEVT_TOTAL",      "DEVT_IMPBA",
          "DEVT_IMPUP",      "DEVT_DEC2799",    "DEVT_DTOIT1",    "DEVT_DTOIT2",     "DEVT_DTOIT3",
          "DEVT_VRFLETE"})
        pon(campo, QVariant::fromValue(Money()));
    // The prefix: the list read again, its first one, with its number and taxes flag.
    cargue_listas();
    // The prefix can be chosen only when there are at least two. With one it is fixed, and with
    // none it stays unset.
    CPrefijo->setEnabled(CPrefijos->recordCount() >= 2);
    if (!CPrefijos->isEmpty())
        asigne(QStringLiteral("PREF_PRE"), CPrefijos->rowValues(0).value(QStringLiteral("PREF_PRE")));
    // The current row of CPtosventa, placed by filtre_puntos inside cargue_listas, supplies the
    // point of sale.
    if (!CPtosventa->isEmpty())
        asigne(QStringLiteral("PTVT_ID"), CPtosventa->value(QStringLiteral("PTVT_ID")));
    // Each new return is dated today.
    asigne(QStringLiteral("DEVT_FECHA"), Clock::today());
    pon("DEVT_ANULADO", N);
    pon("DEVT_TRANSMIT", N);
    // DEVT_AFINV starts as S only when the revive setting is NO; SI and PREGUNTAR start it as N.
    pon("DEVT_AFINV", a.reviveDeliveryNotes == QLatin1String("NO") ? S : N);
    pon("DEVT_FACTID", 0);
    pon("DEVT_REMISION", QVariant());
    pon("DEVT_REMID", 0);
    pon("DEVT_PEDID", 0);
    pon("NUMOK", N);
    pon("DEVT_FLETE", N);
    pon("DEVT_SUCURSAL", QVariant());
    pon("DEVT_USUARIO", fdm->usuario);
    pon("DEVT_DEVREM", N);
    pon("DEVT_CONFIRMACXC", a.affectReceivables == QLatin1String("SI") ? S : N);
    Neto->clear();
    Subtotal->clear();
    // Both branches start the exchange rate at 1. When the rate is asked, the default currency
    // goes through asigne; otherwise currency 0 is written directly.
    if (a.askExchangeRate) {
        pon("DEVT_TRM", QVariant::fromValue(Money::fromInt(1)));
        asigne(QStringLiteral("DEVT_MONEDA"), a.defaultCurrency);
    } else {
        pon("DEVT_MONEDA", 0);
        pon("DEVT_TRM", QVariant::fromValue(Money::fromInt(1)));
    }
    setWindowTitle(QStringLiteral("Devolución ventas"));
    // Totals are computed before the header is shown, so the footer boxes show the zeroed amounts.
    calcule_totales();
    muestre_encabezado();
    refresque_lineas();
}

// Placing happens only on the first show: the staggered geometry, activation tracking, the key
// filter on every child and the initial focus.
void Tfdevolucion::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_ubicada)
        return;
    m_ubicada = true;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        if (m_geometria.isValid())
            sub->setGeometry(m_geometria);
        // FormActivate runs each time the sub-window passes from inactive to active.
        connect(sub, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates antes, Qt::WindowStates ahora) {
                    if (!(antes & Qt::WindowActive) && (ahora & Qt::WindowActive))
                        FormActivate();
                });
        // A sub-window that is already active at its first show sends no state change, so
        // FormActivate is queued to run once control returns to the event loop.
        if (sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub)
            QMetaObject::invokeMethod(this, &Tfdevolucion::FormActivate, Qt::QueuedConnection);
    }
    // Every box passes its keys through the window first.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    ENit->setFocus();
}

bool Tfdevolucion::event(QEvent *e)
{
    // Outside the main window (a window of its own) activation comes from the window system.
    if (e->type() == QEvent::WindowActivate && !qobject_cast<QMdiSubWindow *>(parentWidget()))
        FormActivate();
    return QWidget::event(e);
}

// m_cerrando stops activations during closing, and m_primera limits the password prompt to the
// first activation.
void Tfdevolucion::FormActivate()
{
    if (m_cerrando)
        return;
    if (m_primera) {
        m_primera = false;
        if (fdm->configuracion(
                QStringLiteral("FACTURACION"), QStringLiteral("DEVOLUCIONES"),
                QStringLiteral("PREGUNTAR CLAVE DE USUARIO AL ENTRAR A REGISTRAR DEVOLUCIONES")) ==
            QLatin1String("SI")) {
            // A refused password closes the window. The close is queued because this runs inside
            // activation handling, and m_cerrando makes closeEvent skip the lost-items question.
            if (!kelvaro::core::pedir_clave(kelvaro::core::Clave::Usuario, this)) {
                m_cerrando = true;
                QMetaObject::invokeMethod(this, &Tfdevolucion::cierre, Qt::QueuedConnection);
                return;
            }
            EFecha->setFocus();
        }
    }
    // Records created in other windows meanwhile appear in the lists.
    cargue_listas();
    muestre_botones();
    muestre_encabezado();

    // The hand-over fields, in this order.
    if (fdmter && !fdmter->nit_seleccionado.isEmpty())
        asigne(QStringLiteral("TERC_NIT"), Tfdmter::tomar(fdmter->nit_seleccionado));
    // A vehicle picked in another window is applied after the customer, so it lands on the
    // customer just set.
    if (fdmter && !fdmter->vehiculo_sel.isEmpty())
        asigne(QStringLiteral("DEVT_VEHICULO"), Tfdmter::tomar(fdmter->vehiculo_sel));
    // An article picked elsewhere is taken only while the grid is active. std::exchange empties
    // the shared field so the next activation does not apply it again, and a line is started when
    // none is open.
    if (!fdm->articulo_sel.isEmpty() && grilla_activa) {
        const QString articulo = std::exchange(fdm->articulo_sel, QString());
        if (CDetalle->state() == Dataset::State::Browse)
            nueva_linea();
        asigne_item(QStringLiteral("DVDE_CODBAR"), articulo);
    }
    // The open line is posted, or dropped when it has no article, before the group's articles are
    // added one line each with quantity 1. A line that fails to post stops the loop.
    if (fdmArt && !fdmArt->id_consolidado.isEmpty()) {
        const QString id = std::exchange(fdmArt->id_consolidado, QString());
        if (CDetalle->state() != Dataset::State::Browse) {
            if (ti(QStringLiteral("ARTI_COD")).isEmpty())
                CDetalle->cancel();
            else
                poste_linea();
        }
        QStringList codigos;
        lista(
            CBorrar,
            QStringLiteral("SELECT ARTI_COD FROM CONSOLIDE_ARTICULOS WHERE CONA_ID = :id ORDER BY ARTI_COD"),
            {{QStringLiteral("id"), id.toInt()}});
        for (int r = 0; r < CBorrar->recordCount(); ++r)
            codigos << CBorrar->value(r, 0).toString();
        // The codes are copied out first, so CBorrar can be closed before any line is added.
        CBorrar->close();
        for (const QString &c : codigos) {
            if (CDetalle->state() != Dataset::State::Browse && !poste_linea())
                break;
            nueva_linea();
            asigne_item(QStringLiteral("DVDE_CODBAR"), c);
            asigne_item(QStringLiteral("DVDE_CANT"), QVariant::fromValue(Money::fromInt(1)));
        }
        if (CDetalle->state() != Dataset::State::Browse)
            poste_linea();
        // The cursor ends on the last line, the newest one added.
        CDetalle->last();
    }
    // The handed-over invoice id is turned into its document number under type 31 and written as
    // DEVT_FACTURA. abierta_para_factura records that the window was opened for an invoice.
    if (fdmfact && !fdmfact->id_impr_factura.isEmpty()) {
        const qint64 id = std::exchange(fdmfact->id_impr_factura, QString()).toLongLong();
        abierta_para_factura = true;
        QString numero;
        fdm->num_documento(31, id, numero);
        asigne(QStringLiteral("DEVT_FACTURA"), numero);
    }
    // The grid is redrawn once, after all the hand-overs.
    refresque_lineas();
}

// The open line is posted first. When the line or the header fails to post, nothing else happens.
void Tfdevolucion::grabar()
{
    if (CDetalle->state() != Dataset::State::Browse && !poste_linea())
        return;
    if (!poste_encabezado())
        return;
    // Storing the return (number, lines, serials, the database's work on it) is the save's.
}

// The sub-window is closed when there is one, so its frame goes with the widget; a standalone
// window closes itself.
void Tfdevolucion::cierre()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void Tfdevolucion::salir()
{
    // A return with stored lines or a line being inserted asks first. All four datasets are then
    // cancelled and the grid redrawn before the window closes.
    const bool conLineas = CDetalle->recordCount() > 0 || CDetalle->state() == Dataset::State::Insert;
    if (conLineas) {
        if (!Messages::confirm(QStringLiteral("Si cancela ahora perderá los datos no grabados, continuar?")))
            return;
        for (Dataset *d : {CFactura, CDetalle, CDocrela, CSerialdoc}) {
            d->cancel();
            d->cancelUpdates();
        }
        refresque_lineas();
    }
    cierre();
}

bool Tfdevolucion::FormCloseQuery()
{
    // Counts stored lines plus an open insert. E.g. one stored line and one being typed make 2 and
    // ask; a single line closes without asking.
    const int lineas = CDetalle->recordCount() + (CDetalle->state() == Dataset::State::Insert ? 1 : 0);
    if (lineas >= 2 &&
        !Messages::confirm(QStringLiteral("Perderá los items previamente digitados, Continuar?")))
        return false;
    return true;
}

void Tfdevolucion::closeEvent(QCloseEvent *e)
{
    // m_cerrando skips the question when closing was already decided, as after a refused password.
    // An ignored close leaves the window as it was.
    if (!m_cerrando && !FormCloseQuery()) {
        e->ignore();
        return;
    }
    m_cerrando = true;
    // Every document dataset is cancelled, its pending updates dropped and then closed, so nothing
    // is left pending when the window goes.
    for (Dataset *d : {CFactura, CDetalle, CDocrela, CSerialdoc}) {
        d->cancel();
        d->cancelUpdates();
        d->close();
    }
    e->accept();
}

// Key presses handled by tecla are swallowed; every other event, including those handled below,
// still reaches the base filter.
bool Tfdevolucion::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (tecla(k->key(), k->modifiers(), o))
            return true;
    } else if (e->type() == QEvent::MouseButtonDblClick && o == ENit) {
        // The customer search, or the buyer the referenced invoice names.
        if (!texto(QStringLiteral("TERC_NIT")).isEmpty() && !importe(QStringLiteral("DEVT_FACTID")).isZero())
            PReferencia->show();
        else
            busque_cliente();
        // The double click is consumed either way, so the box itself never sees it.
        return true;
    } else if (e->type() == QEvent::FocusIn && o == DBGridEh1) {
        // Entering the grid from another box: the header is posted, and an empty return gets its first
        // line.
        if (!grilla_activa) {
            // The flag is set before posting and reset when the header is refused, so the next
            // entry into the grid tries again. The focus event still reaches the grid.
            grilla_activa = true;
            if (!poste_encabezado()) {
                grilla_activa = false;
                return false;
            }
            if (CDetalle->recordCount() == 0 && CDetalle->state() == Dataset::State::Browse) {
                nueva_linea();
                // The new line's first cell becomes current, so typing starts there.
                DBGridEh1->setCurrentIndex(ModeloLineas->index(0, 0));
            }
        }
    } else if (e->type() == QEvent::FocusOut && grilla_activa &&
               dentroDe(static_cast<QWidget *>(o), DBGridEh1)) {
        // Leaving it for another box of this window drops a line without article.
        QWidget *nuevo = QApplication::focusWidget();
        // Moving to the detail panel or the serials keeps the grid active, and so does focus
        // leaving this window. Only another box of this window ends grid entry.
        if (nuevo && dentroDe(nuevo, this) && !dentroDe(nuevo, DBGridEh1) && !dentroDe(nuevo, PDetalle) &&
            !dentroDe(nuevo, AdvSeriales)) {
            grilla_activa = false;
            // A line with an article stays open; only an empty one is cancelled.
            if (CDetalle->state() != Dataset::State::Browse && ti(QStringLiteral("ARTI_COD")).isEmpty()) {
                CDetalle->cancel();
                refresque_lineas();
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

// Returns true when the key was handled, and eventFilter then swallows it. Window shortcuts are
// checked first, then the grid's own keys, then Enter as Tab in the header and footer.
bool Tfdevolucion::tecla(int key, Qt::KeyboardModifiers mods, QObject *receptor)
{
    auto *w = qobject_cast<QWidget *>(receptor);
    const bool solo = sinModificadores(mods);
    const bool enGrilla = w && dentroDe(w, DBGridEh1);
    // A key a cell's editor let through reaches the grid while the editor still holds the focus.
    const bool editorCelda = enGrilla && (w != DBGridEh1 || QApplication::focusWidget() != DBGridEh1);
    if (key == Qt::Key_F2 && solo) {
        // While the detail panel is open, F2 only closes it instead of saving.
        if (PDetalle->isVisible()) {
            muestre_panel_detalle(false);
            return true;
        }
        if (editorCelda)
            DBGridEh1->setFocus(); // the cell being typed is written first
        grabar();
        return true;
    }
    // F5 closes the first open panel in this order: reference, detail, serials. With none open it
    // opens the detail panel.
    if (key == Qt::Key_F5 && solo) {
        if (PReferencia->isVisible())
            PReferencia->hide();
        else if (PDetalle->isVisible())
            muestre_panel_detalle(false);
        else if (AdvSeriales->isVisible())
            AdvBSerClick();
        else
            muestre_panel_detalle(true);
        return true;
    }
    if (key == Qt::Key_F6 && solo) {
        busque_cliente();
        return true;
    }
    // Nothing happens without an article. Otherwise stock is shown for the line's article, at the
    // return's date and, when fdmArt exists, in the line's warehouse.
    if (key == Qt::Key_F8 && solo) {
        if (ti(QStringLiteral("ARTI_COD")).isEmpty())
            return true;
        fdm->articulo_existencias = ti(QStringLiteral("ARTI_COD"));
        fdm->fecha_existencias = valor(QStringLiteral("DEVT_FECHA")).toDate();
        if (fdmArt)
            fdmArt->bodega_consulta = ti(QStringLiteral("BODE_COD"));
        kelvaro::core::abrir_ventana(QStringLiteral("TFExistencias"), this);
        return true;
    }
    if (key == Qt::Key_F9 && solo) {
        fdm->desde_documento = true;
        // In strict mode without customer stock control only invoiced articles are offered;
        // otherwise the general article search opens.
        if (!ajustes.strict || ajustes.customerStock)
            abra_busqueda_articulo(QString());
        else
            abra_articulos_facturados();
        return true;
    }
    if (key == Qt::Key_Escape && solo) {
        // A cell being typed cancels what was typed in it.
        if (editorCelda)
            return false;
        // Outside a cell editor, Escape closes the serial panel when it is open, and otherwise
        // leaves through salir's confirmation.
        if (AdvSeriales->isVisible())
            AdvBSerClick();
        else
            salir();
        return true;
    }
    // Any combination that includes Shift matches, e.g. Ctrl+Shift+F3; the same holds for Shift+F6
    // below.
    if (key == Qt::Key_F3 && (mods & Qt::ShiftModifier)) {
        ver_seriales();
        return true;
    }
    if (key == Qt::Key_F6 && (mods & Qt::ShiftModifier)) {
        fdm->articulo_param = ti(QStringLiteral("ARTI_COD"));
        kelvaro::core::abrir_ventana(QStringLiteral("Tfdatosadicart"), this);
        return true;
    }
    // Keys not handled above inside the grid never fall through to the Enter-as-Tab handling of
    // the other boxes.
    if (enGrilla)
        return tecla_grilla(key, mods, editorCelda);
    // Enter in a box of the header or the footer moves to the next one.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && solo && w &&
        !qobject_cast<QPlainTextEdit *>(w->parentWidget()) && !qobject_cast<QPushButton *>(w)) {
        // editingFinished is emitted by hand so the line box's handler writes its value before the
        // focus moves on.
        if (auto *e = qobject_cast<QLineEdit *>(w))
            emit e->editingFinished();
        focusNextChild();
        return true;
    }
    return false;
}

// Shows or hides the detail panel. Hiding it sends the focus back to the grid.
void Tfdevolucion::muestre_panel_detalle(bool mostrar)
{
    PDetalle->setVisible(mostrar);
    if (mostrar) {
        // The panel's boxes are filled with their signals blocked, so loading them does not write
        // back into CDetalle through their handlers.
        const QSignalBlocker b1(CBodega), b2(EReferencia), b3(EObsItem), b4(Lote), b5(lovence);
        CBodega->setCurrentIndex(CBodega->findData(ti(QStringLiteral("BODE_COD"))));
        EReferencia->setText(ti(QStringLiteral("DVDE_REFERENCIA")));
        EObsItem->setPlainText(ti(QStringLiteral("DVDE_OBS")));
        Lote->setText(ti(QStringLiteral("DVDE_LOTE")));
        lovence->setDate(vi(QStringLiteral("LOTE_VENCE")).toDate());
        // The lot and expiry boxes are enabled only for an article that articulo_lote accepts.
        const bool lote = articulo_lote();
        Lote->setEnabled(lote);
        lovence->setEnabled(lote);
        CBodega->setFocus();
        return;
    }
    DBGridEh1->setFocus();
}

// ---- The grid's keys and the window's buttons
// ---------------------------------------------------------------

bool Tfdevolucion::tecla_grilla(int key, Qt::KeyboardModifiers mods, bool editando)
{
    // While a cell is being typed, its keys belong to the editor.
    if (editando)
        return false;
    const bool solo = sinModificadores(mods);
    const int fila = DBGridEh1->currentIndex().row();
    // No current row counts as the last, so Down on an empty grid starts a line.
    const bool ultima = fila < 0 || fila == ModeloLineas->rowCount() - 1;
    // An empty insert is not duplicated, and the open line must post before another is appended.
    // m_moviendo keeps currentRowChanged from handing the new row to vaya_a_linea.
    auto lineaNueva = [this] {
        if (CDetalle->state() == Dataset::State::Insert && ti(QStringLiteral("ARTI_COD")).isEmpty())
            return;
        if (!poste_linea())
            return;
        nueva_linea();
        m_moviendo = true;
        DBGridEh1->setCurrentIndex(ModeloLineas->index(ModeloLineas->rowCount() - 1, 0));
        m_moviendo = false;
    };
    if (key == Qt::Key_Down && solo && ultima) {
        lineaNueva();
        return true;
    }
    if (key == Qt::Key_Insert && solo) {
        lineaNueva();
        return true;
    }
    // Ctrl+Delete removes the line; a plain Delete falls through to the grid.
    if (key == Qt::Key_Delete && (mods & Qt::ControlModifier)) {
        borre_linea();
        return true;
    }
    // Enter moves to the next editable column instead of the next row.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && solo) {
        siguiente_columna();
        return true;
    }
    return false;
}

// Enter goes on to the next column that can be typed into, as the grid of every document does.
void Tfdevolucion::siguiente_columna()
{
    const QModelIndex actual = DBGridEh1->currentIndex();
    if (!actual.isValid())
        return;
    // Hidden and non-editable columns are skipped. Past the last editable column the current cell
    // stays where it is.
    for (int c = actual.column() + 1; c < ModeloLineas->columnCount(); ++c) {
        const QModelIndex i = ModeloLineas->index(actual.row(), c);
        if (!DBGridEh1->isColumnHidden(c) && (ModeloLineas->flags(i) & Qt::ItemIsEditable)) {
            DBGridEh1->setCurrentIndex(i);
            return;
        }
    }
}

// Wires the buttons, the line's own boxes, the grid, the serials and the grid's pop-up menu.
void Tfdevolucion::conecte_acciones()
{
    using kelvaro::core::abrir_ventana;
    connect(BGrabar, &QPushButton::clicked, this, &Tfdevolucion::grabar);
    connect(BSalir, &QPushButton::clicked, this, &Tfdevolucion::salir);
    connect(BCliente, &QPushButton::clicked, this, &Tfdevolucion::busque_cliente);
    connect(BVendedor, &QPushButton::clicked, this,
            [this] { abrir_ventana(QStringLiteral("Tfvendedores"), this); });
    connect(BPtoventa, &QPushButton::clicked, this,
            [this] { abrir_ventana(QStringLiteral("Tfptosvta"), this); });
    connect(BVehiculo, &QPushButton::clicked, this,
            [this] { abrir_ventana(QStringLiteral("Tfvehiculos"), this); });
    connect(BBuscar, &QPushButton::clicked, this, [this] {
        // The search for saved returns needs right FACTURACION 41.
        if (!fdm->valide_acceso(QStringLiteral("FACTURACION"), 41)) {
            Messages::warning(
                QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema."));
            return;
        }
        abrir_ventana(QStringLiteral("Tfbuscdevolucion"), this);
    });
    connect(BMotivos, &QPushButton::clicked, this, [this] {
        // The reasons window becomes an MDI child only when this window is one. Both the widget
        // and its frame delete themselves on close.
        auto *w = new Tfmotivosdev;
        w->setAttribute(Qt::WA_DeleteOnClose);
        if (fprincipal && fprincipal->mdiArea() && qobject_cast<QMdiSubWindow *>(parentWidget())) {
            QMdiSubWindow *sub = fprincipal->mdiArea()->addSubWindow(w);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->show();
        } else {
            w->show();
        }
    });
    connect(AdvBSer, &QPushButton::clicked, this, &Tfdevolucion::AdvBSerClick);
    connect(BReferencia, &QPushButton::clicked, PReferencia, &QWidget::hide);
    connect(BContinua, &QPushButton::clicked, this, [this] { muestre_panel_detalle(false); });

    // The line's own boxes below the grid and in the detail panel.
    auto enLinea = [this] {
        // No line to write into when browsing without a current record. A browsed line is put into
        // edit so the box's value can be set.
        if (CDetalle->state() == Dataset::State::Browse && CDetalle->recNo() < 0)
            return false;
        if (CDetalle->state() == Dataset::State::Browse)
            CDetalle->edit();
        return true;
    };
    connect(Desc, &QLineEdit::editingFinished, this, [this, enLinea] {
        // Read-only, unchanged or no line: leaving the box then writes nothing.
        if (Desc->isReadOnly() || Desc->text() == vi(QStringLiteral("DVDE_DESC")).toString() || !enLinea())
            return;
        CDetalle->setValue(QStringLiteral("DVDE_DESC"), Desc->text());
        refresque_lineas();
    });
    connect(CBodega, &QComboBox::activated, this, [this, enLinea] {
        if (enLinea())
            asigne_item(QStringLiteral("BODE_COD"), CBodega->currentData());
        // The grid is redrawn even when there was no line to write into.
        refresque_lineas();
    });
    connect(EReferencia, &QLineEdit::editingFinished, this, [this, enLinea] {
        if (EReferencia->text() != ti(QStringLiteral("DVDE_REFERENCIA")) && enLinea())
            CDetalle->setValue(QStringLiteral("DVDE_REFERENCIA"), EReferencia->text().trimmed());
    });
    connect(EObsItem, &QPlainTextEdit::textChanged, this, [this, enLinea] {
        // textChanged fires on every keystroke, so each change is written at once. The blocked
        // check skips the loading done by muestre_panel_detalle.
        if (!EObsItem->signalsBlocked() && enLinea())
            CDetalle->setValue(QStringLiteral("DVDE_OBS"), EObsItem->toPlainText());
    });
    connect(Lote, &QLineEdit::editingFinished, this, [this, enLinea] {
        if (Lote->text().trimmed() != ti(QStringLiteral("DVDE_LOTE")) && enLinea())
            asigne_item(QStringLiteral("DVDE_LOTE"), Lote->text().trimmed());
        // After the lot is written, the expiry box reads LOTE_VENCE again without firing its own
        // handler.
        const QSignalBlocker b(lovence);
        lovence->setDate(vi(QStringLiteral("LOTE_VENCE")).toDate());
    });
    connect(lovence, &QDateEdit::editingFinished, this, [this, enLinea] {
        if (enLinea())
            CDetalle->setValue(QStringLiteral("LOTE_VENCE"), lovence->date());
    });

    // The grid.
    ModeloLineas->setEditor([this](int fila, const QString &campo, const QString &texto) {
        // edite_celda may move CDetalle between lines. m_moviendo keeps the grid's current-row
        // change during the edit from being taken as the user moving.
        m_moviendo = true;
        const bool ok = edite_celda(fila, campo, texto);
        m_moviendo = false;
        return ok;
    });
    DelegadoLineas->setChoices([this](const QModelIndex &i) {
        // The choices depend on the cell's column. Units load for the current article on first use
        // and stay cached until nueva_devolucion empties them. Warehouse choices are codes, and
        // price lists offer their names, the second of each pair.
        const QString campo = ModeloLineas->columns().value(i.column()).field;
        if (campo == QLatin1String("DVDE_UNIDAD")) {
            if (unidades.isEmpty() && !ti(QStringLiteral("ARTI_COD")).isEmpty())
                fdmArt->lista_unidadesv(ti(QStringLiteral("ARTI_COD")), unidades);
            return unidades;
        }
        if (campo == QLatin1String("DVDE_LOTE"))
            return lotes;
        if (campo == QLatin1String("BODE_COD")) {
            QStringList b;
            for (int r = 0; r < CBodegas->recordCount(); ++r)
                b << CBodegas->value(r, 0).toString();
            return b;
        }
        if (campo == QLatin1String("LIPR_COD")) {
            if (listas.isEmpty())
                cargue_listas_articulo();
            QStringList n;
            for (const auto &l : listas)
                n << l.second;
            return n;
        }
        return QStringList();
    });
    // Only the lot column takes text of its own; every other drop-down takes one of its choices.
    DelegadoLineas->setFreeText([this](const QModelIndex &i) {
        return ModeloLineas->columns().value(i.column()).field == QLatin1String("DVDE_LOTE");
    });
    connect(DelegadoLineas, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                // Qt gives SubmitModelCache when Enter commits an editor, so Enter inside a cell
                // also moves on to the next column.
                if (hint == QAbstractItemDelegate::SubmitModelCache)
                    siguiente_columna();
            });
    // Editing starts on a typed key or the edit key; double clicks are handled below instead.
    DBGridEh1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        // On the code column a double click opens the article search. On warehouse or quantity it
        // shows stock when the line has an article. Anywhere else it starts editing the cell.
        const QString campo = ModeloLineas->columns().value(i.column()).field;
        if (campo == QLatin1String("DVDE_CODBAR")) {
            fdm->desde_documento = true;
            if (!ajustes.strict || ajustes.customerStock)
                abra_busqueda_articulo(QString());
            else
                abra_articulos_facturados();
        } else if ((campo == QLatin1String("BODE_COD") || campo == QLatin1String("DVDE_CANT")) &&
                   !ti(QStringLiteral("ARTI_COD")).isEmpty()) {
            fdm->articulo_existencias = ti(QStringLiteral("ARTI_COD"));
            fdm->fecha_existencias = valor(QStringLiteral("DEVT_FECHA")).toDate();
            kelvaro::core::abrir_ventana(QStringLiteral("TFExistencias"), this);
        } else {
            DBGridEh1->edit(i);
        }
    });
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &actual, const QModelIndex &anterior) {
                // Row changes caused by this code itself, while m_moviendo is set, are ignored.
                if (m_moviendo || !actual.isValid())
                    return;
                const int fila = ModeloLineas->datasetRow(actual.row());
                if (fila < 0)
                    return;
                // When vaya_a_linea refuses the move, the grid returns to the previous row.
                // m_moviendo stays set so that this return does not run the handler again.
                m_moviendo = true;
                if (!vaya_a_linea(fila) && anterior.isValid())
                    DBGridEh1->setCurrentIndex(anterior);
                m_moviendo = false;
            });

    // The serials.
    ModeloSeriales->setEditor([this](int fila, const QString &campo, const QString &texto) {
        // An empty serial is refused with a message. Otherwise the cursor moves to that row and
        // the trimmed serial is written and posted at once.
        if (texto.trimmed().isEmpty()) {
            Messages::info(QStringLiteral("Debe indicar el serial para el artículo."));
            return false;
        }
        CSerialdoc->setRecNo(fila);
        CSerialdoc->setValue(campo, texto.trimmed());
        CSerialdoc->post();
        return true;
    });

    // The grid's pop-up menu.
    auto *cortar = new QAction(QStringLiteral("Cor&tar"), this);
    // The three actions are placed around the menu's existing copy and select-all entries.
    auto *pegar = new QAction(QStringLiteral("&Pegar"), this);
    auto *borrar = new QAction(QStringLiteral("&Borrar"), this);
    cortar->setObjectName(QStringLiteral("ppmCut"));
    pegar->setObjectName(QStringLiteral("ppmPaste"));
    borrar->setObjectName(QStringLiteral("ppmDelete"));
    MenuLineas->PopupMenu1->insertAction(MenuLineas->ppmCopy, cortar);
    MenuLineas->PopupMenu1->insertAction(MenuLineas->ppmSelectAll, pegar);
    MenuLineas->PopupMenu1->insertAction(MenuLineas->ppmSelectAll, borrar);
    MenuLineas->attach(DBGridEh1);
    auto celda = [this] {
        const QModelIndex i = DBGridEh1->currentIndex();
        return std::make_pair(i, ModeloLineas->columns().value(i.column()).field);
    };
    // Copies the cell's edit text, then clears the cell only when it can be edited.
    connect(cortar, &QAction::triggered, this, [this, celda] {
        const auto [i, campo] = celda();
        if (!i.isValid())
            return;
        QApplication::clipboard()->setText(i.data(Qt::EditRole).toString());
        if (ModeloLineas->flags(i) & Qt::ItemIsEditable)
            ModeloLineas->setData(i, QString());
    });
    connect(pegar, &QAction::triggered, this, [this, celda] {
        // The open line is posted, or dropped when it has no article, so the paste goes to the
        // selected cell rather than into the buffer. A line that fails to post stops the paste.
        if (CDetalle->state() != Dataset::State::Browse) {
            if (ti(QStringLiteral("ARTI_COD")).isEmpty())
                CDetalle->cancel();
            else if (!poste_linea())
                return;
            refresque_lineas();
        }
        const auto [i, campo] = celda();
        if (i.isValid() && (ModeloLineas->flags(i) & Qt::ItemIsEditable))
            ModeloLineas->setData(i, QApplication::clipboard()->text().trimmed());
    });
    connect(borrar, &QAction::triggered, this, [this] { borre_linea(); });
}

// Buttons of windows other subsystems build show once those windows exist.
void Tfdevolucion::muestre_botones()
{
    using kelvaro::core::ventana_disponible;
    // Checked again on every activation, so a window that becomes available later shows its button
    // then.
    BCliente->setVisible(ventana_disponible(QStringLiteral("Tfbuscclie")));
    BVendedor->setVisible(ventana_disponible(QStringLiteral("Tfvendedores")));
    BPtoventa->setVisible(ventana_disponible(QStringLiteral("Tfptosvta")));
    BVehiculo->setVisible(ventana_disponible(QStringLiteral("Tfvehiculos")));
    BBuscar->setVisible(ventana_disponible(QStringLiteral("Tfbuscdevolucion")));
}
