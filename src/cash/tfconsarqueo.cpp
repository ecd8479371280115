/*
 * Shows one cash count read-only. The constructor lays out the header fields, the line grid and
 * the totals row. FormCreate takes the count id from Tfdmcja::id_arqueo, opens it through
 * ArqueoStore, and fills the fields, the register name, the audit stamp and the totals. When the
 * id is not numeric or the count cannot be opened, the user is warned, m_abierta becomes false and
 * the fields stay empty. F2 hands the id to the print window and closes. F2 and Esc are read by
 * tecla from both the window and the grid.
 */
#include "cash/tfconsarqueo.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounting/tfdmcja.h"
#include "cash/arqueo_store.h"
#include "cash/arqueo_vista.h"
#include "cash/tfimprarqueo.h"
#include "core/document_window.h"
#include "core/key_modifiers.h"
#include "core/list_window.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/data/dataset.h"
#include "platform/types/clock.h"
#include "platform/types/number_format.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dataset_edit_model.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

using namespace kelvaro;

namespace {

// Every header field is display-only. The object name makes each one findable by name.
QLineEdit *campo(const char *nombre)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(nombre));
    e->setReadOnly(true);
    return e;
}

QLabel *etiqueta(const char *nombre)
{
    auto *l = new QLabel;
    l->setObjectName(QLatin1String(nombre));
    return l;
}

} // namespace

Tfconsarqueo::Tfconsarqueo(QWidget *parent)
    : QWidget(parent)
    , arqueo(new cash::ArqueoStore(fdm->Kelvaro, this))
    , ENumero(campo("ENumero"))
    , EFecha(campo("EFecha"))
    , EHora(campo("EHora"))
    , ECaja(campo("ECaja"))
    , LNombreCaja(etiqueta("LNombreCaja"))
    , EObs(campo("EObs"))
    , EBase(campo("EBase"))
    , EConspend(campo("EConspend"))
    , EEgrpend(campo("EEgrpend"))
    , ESaldo(campo("ESaldo"))
    , DBGrid1(new ui::DataGrid)
    , modelo(new ui::DatasetEditModel(arqueo->CArqueodet, this))
    , LContado(etiqueta("LContado"))
    , LTotal(etiqueta("LTotal"))
    , LDifInicial(etiqueta("LDifInicial"))
    , LDifNeta(etiqueta("LDifNeta"))
    , LRegistro(etiqueta("LRegistro"))
    , SBGrabar(new QPushButton(QStringLiteral("F2: Imprimir")))
    , SBCancelar(new QPushButton(QStringLiteral("ESC:Cancelar")))
{
    setObjectName(QStringLiteral("fconsarqueo"));
    setWindowTitle(QStringLiteral("Arqueo de caja"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    SBGrabar->setObjectName(QStringLiteral("SBGrabar"));
    SBCancelar->setObjectName(QStringLiteral("SBCancelar"));
    // The edit triggers are set after prepare_lineas, so the grid stays read-only whatever that
    // setup chose.
    cash::prepare_lineas(DBGrid1, modelo, arqueo->CArqueodet);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->installEventFilter(this);

    auto *izquierda = new QFormLayout;
    izquierda->addRow(QStringLiteral("Número:"), ENumero);
    izquierda->addRow(QStringLiteral("Fecha:"), EFecha);
    izquierda->addRow(QStringLiteral("Hora:"), EHora);
    auto *caja = new QHBoxLayout;
    caja->addWidget(ECaja);
    caja->addWidget(LNombreCaja, 1);
    izquierda->addRow(QStringLiteral("Caja:"), caja);
    izquierda->addRow(QStringLiteral("Observación:"), EObs);
    auto *derecha = new QFormLayout;
    derecha->addRow(QStringLiteral("Base:"), EBase);
    derecha->addRow(QStringLiteral("Consignaciones pendientes:"), EConspend);
    derecha->addRow(QStringLiteral("Egresos pendientes:"), EEgrpend);
    derecha->addRow(QStringLiteral("Saldo sistema"), ESaldo);
    auto *cabecera = new QHBoxLayout;
    cabecera->addLayout(izquierda, 1);
    cabecera->addLayout(derecha);

    auto *botones = new QWidget;
    botones->setObjectName(QStringLiteral("Panel1"));
    auto *fila = new QHBoxLayout(botones);
    // The buttons neither take focus nor act as default. Focus stays on the grid, and F2 and Esc
    // always go through tecla.
    for (QPushButton *b : {SBGrabar, SBCancelar}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    fila->addWidget(SBGrabar);
    fila->addStretch();
    fila->addWidget(LRegistro);
    fila->addWidget(SBCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addLayout(cabecera);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(cash::fila_totales({LContado, LTotal, LDifInicial, LDifNeta}));
    layout->addWidget(botones);
    connect(SBGrabar, &QPushButton::clicked, this, &Tfconsarqueo::SBGrabarClick);
    connect(SBCancelar, &QPushButton::clicked, this, [this] { core::cierre_documento(this); });
    FormCreate();
}

void Tfconsarqueo::FormCreate()
{
    fdm->ConfigurarProviders(this);
    applyListSearchTimeout();
    if (auto *panel = findChild<QWidget *>(QStringLiteral("Panel1")))
        core::pinte_panel(panel, fdm->color_ventana);
    bool numerico = false;
    // With no fdmcja the id is 0 and numerico stays false. A text that is not a whole number, such
    // as an empty one, also leaves numerico false.
    const qint64 id = fdmcja ? fdmcja->id_arqueo.toLongLong(&numerico) : 0;
    // Because of short-circuiting, abra is only called with an id that parsed. Either failure
    // takes the same path.
    if (!numerico || !arqueo->abra(id)) {
        ui::Messages::warning(QStringLiteral("No se encontró el arqueo de caja."));
        // The caller checks abierta() and drops the window.
        m_abierta = false;
        return;
    }
    // Who registered the count and when: date, time and user of its creation in the audit.
    data::Dataset registro(fdm->Kelvaro);
    // FIRST 1 with the descending order keeps only the latest insert record ('I') of document type
    // 67 for this id.
    registro.setCommandText(
        QStringLiteral("SELECT FIRST 1 AUDI_FECHA, AUDI_HORA, AUDI_USUARIO FROM AUDITORIA WHERE "
                       "TIDO_COD = 67 AND AUDI_OPER = 'I' AND AUDI_IDDOC = :id ORDER BY AUDI_FECHA "
                       "DESC, AUDI_HORA DESC"));
    registro.setParam(QStringLiteral("id"), id);
    // When the audit has no row, LRegistro stays empty. Otherwise it reads "Registro:
    // <date>-<time>-<user>", with the user trimmed.
    if (registro.open() && !registro.isEmpty())
        LRegistro->setText(QStringLiteral("Registro: %1-%2-%3")
                               .arg(dates::toText(registro.value(QStringLiteral("AUDI_FECHA")).toDate()),
                                    dates::timeText(registro.value(QStringLiteral("AUDI_HORA")).toTime()),
                                    registro.text(QStringLiteral("AUDI_USUARIO")).trimmed()));
    // Reads one column of the count header held by the store.
    const auto valor = [this](const char *c) { return arqueo->valor(QLatin1String(c)); };
    const NumberFormat formato = NumberFormat::system();
    // Amounts go through Money and are shown with 2 decimals in the system number format.
    const auto monto = [&](const char *c) { return formato.number(Money::fromVariant(valor(c)), 2); };
    // The prefix is trimmed before the space is added. Prefix "AB " with number 15 shows as "AB
    // 15".
    ENumero->setText(valor("PREF_PRE").toString().trimmed() + QLatin1Char(' ') +
                     valor("ARQC_NUMERO").toString());
    EFecha->setText(dates::toText(valor("ARQC_FECHA").toDate()));
    EHora->setText(dates::timeText(valor("ARQC_HORA").toTime()));
    ECaja->setText(valor("ARQC_CAJA").toString());
    // The header holds only the register id, so its name is looked up in CAJAS.
    LNombreCaja->setText(fdm->Kelvaro
                             ->scalar(QStringLiteral("SELECT CAJA_NOMBRE FROM CAJAS WHERE CAJA_ID = :caja"),
                                      {{QStringLiteral("caja"), valor("ARQC_CAJA")}})
                             .toString());
    EObs->setText(valor("ARQC_OBS").toString());
    EBase->setText(monto("ARQC_BASE"));
    EConspend->setText(monto("ARQC_CONSPEND"));
    EEgrpend->setText(monto("ARQC_EGRPEND"));
    ESaldo->setText(monto("ARQC_SALDO"));
    // The four totals labels are filled from the store's computed totals, in the same order as the
    // row built in the constructor.
    cash::muestre_totales({LContado, LTotal, LDifInicial, LDifNeta}, arqueo->totales());
}

void Tfconsarqueo::SBGrabarClick()
{
    if (fdmcja) {
        // The id is left in the shared data module before the print window is built, because that
        // window reads it there. The modal run ends before the close below. Without fdmcja the
        // window only closes.
        fdmcja->id_impr_arqueo = arqueo->valor(QStringLiteral("ARQC_ID")).toString();
        Tfimprarqueo impresion(this);
        ui::Modal::exec(&impresion);
    }
    core::cierre_documento(this);
}

void Tfconsarqueo::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // m_ubicado places the window once across repeated shows. With no main window or MDI area,
    // nothing is marked, so a later show tries again.
    if (m_ubicado || !fprincipal || !fprincipal->mdiArea())
        return;
    m_ubicado = true;
    core::ubique_documento(this, fprincipal->mdiArea()->size(), fprincipal->ventanas_documento() - 1);
}

bool Tfconsarqueo::tecla(QKeyEvent *e)
{
    // Any modifier leaves the key alone, so Shift+F2 or Ctrl+Esc do nothing here.
    if (!core::withoutModifiers(e))
        return false;
    if (e->key() == Qt::Key_F2) {
        SBGrabarClick();
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        core::cierre_documento(this);
        return true;
    }
    return false;
}

void Tfconsarqueo::keyPressEvent(QKeyEvent *e)
{
    if (!tecla(e))
        QWidget::keyPressEvent(e);
}

bool Tfconsarqueo::eventFilter(QObject *watched, QEvent *e)
{
    // The grid's F2 and Esc are handled here so the grid never acts on them itself.
    if (watched == DBGrid1 && e->type() == QEvent::KeyPress && tecla(static_cast<QKeyEvent *>(e)))
        return true;
    return QWidget::eventFilter(watched, e);
}
