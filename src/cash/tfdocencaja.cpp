/*
 * Lists the payment documents held in a register, together with the day's cash balance and the
 * overall total. The constructor takes the requested register, a date (today when invalid) and a
 * restricted flag. FormCreate loads the registers (limited by branch), selects one and calls
 * CCajaChange, which rereads the documents and totals whenever the user picks another register.
 * Selecciona emits documentoElegido for the current row and closes. SeleccionarMarcados writes the
 * marked rows under a new consolidation id in one transaction, emits marcadosElegidos and closes.
 * Restricted mode locks the register choice, hides the total and leaves out form 2.
 */
#include "cash/tfdocencaja.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "accounting/tfdmcja.h"
#include "core/document_window.h"
#include "core/list_window.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/transaction.h"
#include "platform/types/clock.h"
#include "platform/types/number_format.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dataset_model.h"
#include "platform/ui/grid_popup_menu.h"

using namespace kelvaro;

namespace {

// Two decimals in the system number format.
QString texto_monto(Money m)
{
    return NumberFormat::system().number(m, 2);
}

// Amount fields are display-only, skipped by focus and right-aligned.
QLineEdit *monto_solo_lectura(const char *nombre)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(nombre));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

} // namespace

// The register is only a request; FormCreate falls back to the first register offered.
Tfdocencaja::Tfdocencaja(int caja, const QDate &fecha, bool restringido, QWidget *parent)
    : QWidget(parent)
    , CCajas(crear_dataset(this, "CCajas"))
    , QDocencaja(crear_dataset(this, "QDocencaja"))
    , CCaja(new QComboBox)
    , ESaldo(monto_solo_lectura("ESaldo"))
    , DBGrid1(new ui::DataGrid)
    , modelo(new ui::DatasetModel(QDocencaja, this))
    , menu(nullptr)
    , LTotal(new QLabel(QStringLiteral("Saldo total hoy:")))
    , ETotal(monto_solo_lectura("ETotal"))
    , BSelecciona(new QPushButton(QStringLiteral("Enter:Selecciona")))
    , BSalir(new QPushButton(QStringLiteral("ESC: Salir")))
    , BMarcados(new QPushButton(QStringLiteral("F5:Seleccionar marcados")))
    , m_caja_pedida(caja)
    , m_fecha(fecha.isValid() ? fecha : Clock::today())
    , m_restringido(restringido)
{
    setObjectName(QStringLiteral("fdocencaja"));
    setWindowTitle(QStringLiteral("Documentos en caja"));
    setAttribute(Qt::WA_DeleteOnClose);
    CCaja->setObjectName(QStringLiteral("CCaja"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    LTotal->setObjectName(QStringLiteral("LTotal"));
    BSelecciona->setObjectName(QStringLiteral("BSelecciona"));
    BSalir->setObjectName(QStringLiteral("BSalir"));
    BMarcados->setObjectName(QStringLiteral("BMarcados"));

    modelo->setTitle(QStringLiteral("FOPA_NOM"), QStringLiteral("Forma pago"));
    modelo->setTitle(QStringLiteral("DPCA_BANCO"), QStringLiteral("Banco"));
    modelo->setTitle(QStringLiteral("DPCA_CUENTA"), QStringLiteral("Cuenta"));
    modelo->setTitle(QStringLiteral("DPCA_NUMERO"), QStringLiteral("Número"));
    modelo->setTitle(QStringLiteral("DPCA_FECHA"), QStringLiteral("Fecha"));
    modelo->setTitle(QStringLiteral("DPCA_MONTO"), QStringLiteral("Monto"));
    modelo->setNumeric(QStringLiteral("DPCA_MONTO"), 2, true);
    DBGrid1->setSourceModel(modelo);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With MultiSelection each click toggles a row. The marked rows feed SeleccionarMarcados,
    // while Enter uses the current index, which is separate.
    DBGrid1->setSelectionMode(QAbstractItemView::MultiSelection);
    // Sorting makes view rows differ from dataset rows. That is why the selection methods map
    // through the proxy.
    DBGrid1->setSortingEnabled(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    ui::GridPopupMenu::Settings ajustes;
    ajustes.exportName = QStringLiteral("Documentos en caja");
    ajustes.reportTitle = QStringLiteral("Documentos en caja");
    menu = new ui::GridPopupMenu(this, ajustes);
    menu->attach(DBGrid1);
    DBGrid1->installEventFilter(this);

    auto *arriba = new QHBoxLayout;
    auto *lCaja = new QLabel(QStringLiteral("Caja:"));
    lCaja->setBuddy(CCaja);
    arriba->addWidget(lCaja);
    arriba->addWidget(CCaja, 1);
    arriba->addWidget(new QLabel(QStringLiteral("Saldo en efectivo hoy:")));
    arriba->addWidget(ESaldo);
    auto *total = new QHBoxLayout;
    total->addStretch();
    total->addWidget(LTotal);
    total->addWidget(ETotal);
    auto *botones = new QWidget;
    botones->setObjectName(QStringLiteral("Panel1"));
    auto *fila = new QHBoxLayout(botones);
    for (QPushButton *b : {BSelecciona, BSalir, BMarcados}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        fila->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addLayout(arriba);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(total);
    layout->addWidget(botones);

    // activated fires only on a user choice, not on setCurrentIndex. FormCreate therefore calls
    // CCajaChange itself.
    connect(CCaja, &QComboBox::activated, this, [this](int) { CCajaChange(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &) { Selecciona(); });
    connect(BSelecciona, &QPushButton::clicked, this, &Tfdocencaja::Selecciona);
    connect(BSalir, &QPushButton::clicked, this, &Tfdocencaja::cerrar);
    connect(BMarcados, &QPushButton::clicked, this, &Tfdocencaja::SeleccionarMarcados);
    FormCreate();
}

void Tfdocencaja::FormCreate()
{
    fdm->ConfigurarProviders(this);
    applyListSearchTimeout();
    if (auto *panel = findChild<QWidget *>(QStringLiteral("Panel1")))
        core::pinte_panel(panel, fdm->color_ventana);
    setFixedSize(565, 257);

    // With branch 0 every register is listed. Otherwise only that branch's registers and those
    // with SUCU_ID 0 are listed.
    const bool porSucursal = fdm->sucursal != 0;
    CCajas->setCommandText(
        QStringLiteral("SELECT CAJA_ID, CAJA_NOMBRE FROM CAJAS") +
        (porSucursal ? QStringLiteral(" WHERE SUCU_ID = :sucursal OR SUCU_ID = 0") : QString()) +
        QStringLiteral(" ORDER BY CAJA_ID"));
    if (porSucursal)
        CCajas->setParam(QStringLiteral("sucursal"), fdm->sucursal);
    CCajas->setPacketRecords(0);
    CCajas->open();
    // Each entry carries CAJA_ID as its data, so findData and caja() work by id. If the requested
    // id is absent, findData gives -1 and the list stays on entry 0.
    for (int i = 0; i < CCajas->recordCount(); ++i)
        CCaja->addItem(CCajas->value(i, CCajas->fieldIndex(QStringLiteral("CAJA_NOMBRE"))).toString(),
                       CCajas->value(i, CCajas->fieldIndex(QStringLiteral("CAJA_ID"))));
    // A register that is not offered leaves the list on its first one.
    CCaja->setCurrentIndex(qMax(0, CCaja->findData(m_caja_pedida)));
    // In restricted mode the register cannot be changed and the overall total is hidden.
    CCaja->setEnabled(!m_restringido);
    LTotal->setVisible(!m_restringido);
    ETotal->setVisible(!m_restringido);
    CCajaChange();
}

int Tfdocencaja::caja() const
{
    // With an empty list the current index is -1, and 0 is returned. CCajaChange then skips the
    // cash lookup.
    return CCaja->currentIndex() < 0 ? 0 : CCaja->currentData().toInt();
}

void Tfdocencaja::CCajaChange()
{
    // The dataset is closed before its command and parameters change, so the open below runs the
    // new query.
    QDocencaja->close();
    // Cash (form 1) is the balance, not a document; the restricted choice leaves out form 2 as well.
    QDocencaja->setCommandText(QStringLiteral(
        "SELECT F.FOPA_NOM, D.DPCA_BANCO, D.DPCA_CUENTA, D.DPCA_NUMERO, D.DPCA_FECHA, D.DPCA_MONTO, "
        "D.FOPA_ID "
        "FROM DOCUMENTOS_PAGO_CAJA D JOIN FORMAS_PAGO F ON F.FOPA_ID = D.FOPA_ID "
        "WHERE D.CAJA_ID = :caja AND D.DPCA_TIPOSAL = 0 AND D.FOPA_ID > :desde ORDER BY D.DPCA_ID"));
    QDocencaja->setParam(QStringLiteral("caja"), caja());
    // Normally forms above 1 are listed; in restricted mode only forms above 2.
    QDocencaja->setParam(QStringLiteral("desde"), m_restringido ? 2 : 1);
    QDocencaja->setPacketRecords(0);
    QDocencaja->open();
    // FOPA_ID is read by Selecciona but not shown.
    DBGrid1->setColumnHidden(QDocencaja->fieldIndex(QStringLiteral("FOPA_ID")), true);
    DBGrid1->setFooterSum(QDocencaja->fieldIndex(QStringLiteral("DPCA_MONTO")), 2, true);
    // Narrow enough that the amount shows whole beside the others.
    const int anchos[] = {110, 45, 95, 85, 80};
    // The widths cover the first five columns, from form of payment through date.
    for (int c = 0; c < 5; ++c)
        DBGrid1->setColumnWidth(c, anchos[c]);
    // Marks from the previous register are cleared. The first row becomes current without being
    // selected (NoUpdate), so Enter picks it while nothing is marked.
    DBGrid1->clearSelection();
    if (QDocencaja->recordCount() > 0)
        DBGrid1->selectionModel()->setCurrentIndex(DBGrid1->model()->index(0, 0),
                                                   QItemSelectionModel::NoUpdate);

    // The cash comes from fdmcja for this register and date. With no register it is zero.
    m_saldo = caja() != 0 ? fdmcja->efectivo_caja(caja(), Money(), m_fecha) : Money();
    Money documentos;
    for (int i = 0; i < QDocencaja->recordCount(); ++i)
        documentos +=
            Money::fromVariant(QDocencaja->value(i, QDocencaja->fieldIndex(QStringLiteral("DPCA_MONTO"))));
    // Documents of 150.00 and 80.00 with 500.00 in cash give a total of 730.00.
    m_total = documentos + m_saldo;
    ESaldo->setText(texto_monto(m_saldo));
    ETotal->setText(texto_monto(m_total));
}

void Tfdocencaja::Selecciona()
{
    DocumentoEnCaja d;
    const QModelIndex actual = DBGrid1->currentIndex();
    // With no current row or an empty list, the DocumentoEnCaja is emitted as constructed.
    if (actual.isValid() && !QDocencaja->isEmpty()) {
        // The current index is a view row, which sorting may have moved, so it is mapped back to
        // the dataset row.
        const int fila = DBGrid1->proxy()->mapToSource(actual).row();
        auto campo = [&](const char *f) {
            return QDocencaja->value(fila, QDocencaja->fieldIndex(QLatin1String(f)));
        };
        d.forma_pago = campo("FOPA_ID").toInt();
        d.banco = campo("DPCA_BANCO").toString();
        d.cuenta = campo("DPCA_CUENTA").toString();
        d.numero = campo("DPCA_NUMERO").toString();
    }
    // The signal is emitted before cerrar, so directly connected receivers run while the window
    // still exists.
    emit documentoElegido(d);
    cerrar();
}

bool Tfdocencaja::SeleccionarMarcados()
{
    QVector<int> marcadas;
    // selectedRows gives view rows. Sorting them numbers the items in on-screen order: marked rows
    // 4 and 1 become items 0 (row 1) and 1 (row 4).
    for (const QModelIndex &i : DBGrid1->selectionModel()->selectedRows())
        marcadas << i.row();
    std::sort(marcadas.begin(), marcadas.end());
    // When nothing is marked, id stays 0. The signal is still emitted with 0 and the window
    // closes.
    qint64 id = 0;
    if (!marcadas.isEmpty()) {
        auto campo = [&](int vista, const char *f) {
            const int fila = DBGrid1->proxy()->mapToSource(DBGrid1->proxy()->index(vista, 0)).row();
            return QDocencaja->value(fila, QDocencaja->fieldIndex(QLatin1String(f)));
        };
        // The new id and every insert run in one unit. When it does not succeed, the method
        // returns false without emitting, and the window stays open with its marks.
        const bool grabado = data::runUnit(*fdm->Kelvaro, [&](data::Transaction &tx) {
            bool ok = false;
            // The id is read inside the same transaction. A failed read or a null value ends the
            // unit as failed.
            const QVariant nuevo =
                fdm->Kelvaro->scalar(QStringLiteral("SELECT ID FROM CAMBIE_ID_CONSOLFP"), {}, &ok, &tx);
            if (!ok || nuevo.isNull())
                return false;
            id = nuevo.toLongLong();
            // COFP_ITEM is the row's position among the marked rows, counted from 0.
            for (int i = 0; i < marcadas.size(); ++i) {
                const int v = marcadas[i];
                if (!fdm->Kelvaro->exec(
                        QStringLiteral(
                            "INSERT INTO CONSOLIDE_FORMASP (COFP_ID, COFP_ITEM, FOPA_ID, COFP_BCO, "
                            "COFP_CTA, COFP_NUM) VALUES (:id, :item, :forma, :banco, :cuenta, "
                            ":numero)"),
                        {{QStringLiteral("id"), id},
                         {QStringLiteral("item"), i},
                         {QStringLiteral("forma"), campo(v, "FOPA_ID")},
                         {QStringLiteral("banco"), campo(v, "DPCA_BANCO")},
                         {QStringLiteral("cuenta"), campo(v, "DPCA_CUENTA")},
                         {QStringLiteral("numero"), campo(v, "DPCA_NUMERO")}},
                        &tx))
                    return false;
            }
            return true;
        });
        if (!grabado)
            return false;
    }
    // The register sent with the id is the one shown when the user pressed the button.
    emit marcadosElegidos(id, caja());
    cerrar();
    return true;
}

void Tfdocencaja::cerrar()
{
    core::cierre_documento(this);
}

void Tfdocencaja::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Focus goes to the grid once the window has been placed.
    core::ubique_centrada(this, 125, 140, [this] { DBGrid1->setFocus(); });
}

bool Tfdocencaja::tecla(QKeyEvent *e)
{
    // Any Shift, Ctrl or Alt leaves the key to the grid or the base handler.
    if (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    // Both Return and the keypad Enter select.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Selecciona();
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        cerrar();
        return true;
    }
    return false;
}

void Tfdocencaja::keyPressEvent(QKeyEvent *e)
{
    if (!tecla(e))
        QWidget::keyPressEvent(e);
}

bool Tfdocencaja::eventFilter(QObject *watched, QEvent *e)
{
    // The grid never gets to act on Enter or Esc itself; these always select or close.
    if (watched == DBGrid1 && e->type() == QEvent::KeyPress && tecla(static_cast<QKeyEvent *>(e)))
        return true;
    return QWidget::eventFilter(watched, e);
}
