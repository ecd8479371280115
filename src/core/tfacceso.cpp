/*
 * Runs the point-of-sale login. It checks a user's password against the general database, opens
 * the chosen company's database, then fills the sale point, prefix, price list and salesperson
 * choices before letting the user in. Leaving fields drives the flow: leaving the password runs
 * TClaveExit, leaving the company box runs TCiaExit, and filling the sale points chains into
 * salespeople and prefixes through LPuntoChange. m_verificado holds the code whose password
 * passed. It gates the company step and entry, and typing a different user code clears it.
 * BitBtn1Click checks the date and the point's closing, then copies the choices into fdm and
 * fprincipal. done clears the password however the dialog ends.
 */
#include "core/tfacceso.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/key_modifiers.h"
#include "core/server_list.h"
#include "core/subsystem_modules.h"
#include "core/tfconfigura.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "core/user_login.h"
#include "platform/types/clock.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

using kelvaro::Clock;
using kelvaro::core::articlesModule;
using kelvaro::core::partiesModule;
using kelvaro::data::Dataset;
using kelvaro::ui::Messages;
namespace dates = kelvaro::dates;

namespace {

// Invoice numbers are digits kept as text: "9" lies below "10" although it sorts after it as text.
bool numeroEnRango(const QString &actual, const QString &inicial, const QString &final)
{
    // All three values must parse as whole numbers, or the prefix is left out. With a range of "1"
    // to "10", a current "9" passes, while "" or "A9" fails.
    bool a = false, i = false, f = false;
    const qlonglong n = actual.trimmed().toLongLong(&a);
    const qlonglong desde = inicial.trimmed().toLongLong(&i);
    const qlonglong hasta = final.trimmed().toLongLong(&f);
    return a && i && f && desde <= n && n <= hasta;
}

// A date column read as a date; a missing date counts as the earliest one.
QDate fecha(const Dataset &d, const QString &campo)
{
    const QDate v = d.value(campo).toDate();
    return v.isValid() ? v : QDate(1899, 12, 30);
}

// Selects the item whose data equals the value. findData gives -1 when nothing matches, which
// leaves the combo with no selection.
void elegir(QComboBox *c, const QVariant &dato)
{
    c->setCurrentIndex(c->findData(dato));
}

} // namespace

// mostrar_alerta calls the data module only when fdm is set. CPrefijo and CUsuario are built on
// fdm->Kelvaro in this same initializer list, so fdm must exist before the dialog is created.
Tfacceso::Tfacceso(QWidget *parent)
    : QDialog(parent)
    , mostrar_alerta([](const QString &mensaje) {
        if (fdm)
            fdm->mostrar_alerta(mensaje);
    })
    , CServidor(new QComboBox)
    , TUsuario(new QLineEdit)
    , TNombre(new QLineEdit)
    , TClave(new QLineEdit)
    , TCia(new QComboBox)
    , TNomcia(new QLineEdit)
    , LPunto(new QComboBox)
    , LPref(new QComboBox)
    , LLista(new QComboBox)
    , TFecha(new QDateEdit)
    , LVendedor(new QComboBox)
    , BitBtn1(new QPushButton(QStringLiteral("F2:Ingresar")))
    , BitBtn2(new QPushButton(QStringLiteral("Esc:Cancelar")))
    , BitBtn3(new QPushButton(QStringLiteral("F9:Configura")))
    , PAviso(new QLabel)
    , CPrefijo(new Dataset(fdm->Kelvaro, this))
    , CUsuario(new Dataset(fdm->Kelvaro, this))
{
    setObjectName(QStringLiteral("facceso"));
    setWindowTitle(QStringLiteral("Kelvaro - Punto de venta"));
    CServidor->setObjectName(QStringLiteral("CServidor"));
    TUsuario->setObjectName(QStringLiteral("TUsuario"));
    TNombre->setObjectName(QStringLiteral("TNombre"));
    TNombre->setReadOnly(true);
    TNombre->setFocusPolicy(Qt::NoFocus);
    TClave->setObjectName(QStringLiteral("TClave"));
    TClave->setEchoMode(QLineEdit::Password);
    TCia->setObjectName(QStringLiteral("TCia"));
    TCia->setEditable(true);
    TCia->setInsertPolicy(QComboBox::NoInsert);
    TNomcia->setObjectName(QStringLiteral("TNomcia"));
    TNomcia->setReadOnly(true);
    TNomcia->setFocusPolicy(Qt::NoFocus);
    LPunto->setObjectName(QStringLiteral("LPunto"));
    LPref->setObjectName(QStringLiteral("LPref"));
    LLista->setObjectName(QStringLiteral("LLista"));
    TFecha->setObjectName(QStringLiteral("TFecha"));
    TFecha->setCalendarPopup(true);
    LVendedor->setObjectName(QStringLiteral("LVendedor"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    PAviso->setObjectName(QStringLiteral("PAviso"));
    PAviso->setStyleSheet(QStringLiteral("background: #fff3b0; padding: 6px; font-weight: bold;"));
    PAviso->setAlignment(Qt::AlignCenter);
    PAviso->hide();
    // No button is an auto-default, so none of them is pressed by Return, which keyPressEvent uses
    // to move to the next field.
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3}) {
        b->setAutoDefault(false);
        // Pressing a button must not count as leaving the field being typed in.
        b->setFocusPolicy(Qt::NoFocus);
    }
    // The company box opens only for a user with several companies.
    for (QComboBox *c : {TCia, LPunto, LPref, LLista, LVendedor})
        c->setEnabled(false);
    // Entry stays disabled until TCiaExit has opened a company and found the user registered in
    // it.
    BitBtn1->setEnabled(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Servidor"), CServidor);
    form->addRow(QStringLiteral("Usuario"), TUsuario);
    form->addRow(QString(), TNombre);
    form->addRow(QStringLiteral("Clave"), TClave);
    form->addRow(QStringLiteral("Compañía"), TCia);
    form->addRow(QString(), TNomcia);
    form->addRow(QStringLiteral("Punto de venta"), LPunto);
    form->addRow(QStringLiteral("Prefijo"), LPref);
    form->addRow(QStringLiteral("Lista de precios"), LLista);
    form->addRow(QStringLiteral("Fecha"), TFecha);
    form->addRow(QStringLiteral("Vendedor"), LVendedor);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(PAviso);
    layout->addLayout(buttons);
    setMinimumWidth(460);

    // Leaving these fields is caught in eventFilter. The company box's line edit is watched as
    // well because it holds the focus while the box is editable.
    TClave->installEventFilter(this);
    TCia->installEventFilter(this);
    TCia->lineEdit()->installEventFilter(this);
    connect(TUsuario, &QLineEdit::textChanged, this, &Tfacceso::TUsuarioChange);
    // While llenar_puntos or llenar_prefijos rebuild their lists, index changes are ignored. Each
    // of them calls its change handler once when done.
    connect(LPunto, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_llenando)
            LPuntoChange();
    });
    connect(LPref, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_llenando)
            LPrefChange();
    });
    connect(BitBtn1, &QPushButton::clicked, this, &Tfacceso::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, &Tfacceso::BitBtn3Click);
    FormCreate();
}

Tfacceso::~Tfacceso() = default;

void Tfacceso::FormCreate()
{
    // The server names come from SERVIDORES.cfg in the application folder. With none listed, the
    // box has no selection and prefijo_servidor returns empty text.
    fdm->ConfigurarProviders(this);
    servidores =
        kelvaro::core::readServerList(fprincipal->diraplicacion() + QStringLiteral("/SERVIDORES.cfg"));
    CServidor->addItems(servidores);
    CServidor->setCurrentIndex(servidores.isEmpty() ? -1 : 0);
    TFecha->setDate(Clock::today());
    // 0 means the user has no fixed salesperson. TCiaExit replaces it once the user's row is read.
    vendedor_usuario = 0;
}

void Tfacceso::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    TUsuario->setFocus();
}

QString Tfacceso::prefijo_servidor() const
{
    return CServidor->currentText();
}

// Codes are compared in upper case, so "ana" and "ANA" are the same user for m_verificado.
QString Tfacceso::usuario() const
{
    return TUsuario->text().toUpper();
}

// Nothing happens before a check, or while the text still upper-cases to the checked code, as when
// "ana" is retyped over a checked "ANA".
void Tfacceso::TUsuarioChange()
{
    if (m_verificado.isEmpty() || usuario() == m_verificado)
        return;
    // The databases stay open as the checked user, but nothing more is done for him until the new code
    // has passed its own check (leaving the password field).
    m_verificado.clear();
    fprincipal->administrador = false;
    BitBtn1->setEnabled(false);
}

// Each exit from the password field starts over. The earlier check, the administrator flag and the
// entry button are reset before anything is validated, so a failed attempt leaves no user
// verified.
void Tfacceso::TClaveExit()
{
    m_verificado.clear();
    fprincipal->administrador = false;
    BitBtn1->setEnabled(false);
    if (TUsuario->text().trimmed().isEmpty()) {
        Messages::error(QStringLiteral("Debe indicar antes el código del usuario."));
        TUsuario->setFocus();
        return;
    }
    if (TClave->text().isEmpty()) {
        Messages::error(QStringLiteral("La clave no puede ser vacía."));
        TClave->setFocus();
        return;
    }
    const QString general = kelvaro::core::generalLocation(prefijo_servidor(), fprincipal->separador);
    // If the general database cannot be opened as this user, m_verificado stays empty and none of
    // the steps below run.
    if (!kelvaro::core::openAsUser(*fdm->ConGeneral, general, general, usuario(), TClave->text()))
        return;
    m_verificado = usuario();

    Dataset companias(fdm->ConGeneral);
    companias.setCommandText(QStringLiteral("SELECT COMP_COD FROM COMPANIA_USUARIO WHERE USUA_COD = :u"));
    companias.setParam(QStringLiteral("u"), m_verificado);
    QStringList codigos;
    if (companias.open())
        for (companias.first(); !companias.eof(); companias.next())
            codigos << companias.text(QStringLiteral("COMP_COD"));
    TCia->clear();
    TCia->addItems(codigos);
    // With one company it is selected, locked and opened at once through TCiaExit. With several,
    // the box opens empty for the user to choose. With none, only an error is shown.
    if (codigos.size() == 1) {
        TCia->setCurrentIndex(0);
        TCia->setEnabled(false);
        TCiaExit();
    } else if (codigos.size() > 1) {
        TCia->setEnabled(true);
        TCia->setCurrentIndex(-1);
    } else {
        Messages::error(QStringLiteral("no se encontraron compañías para el uuuario ") + TUsuario->text());
    }

    // Reads the user's display name and administrator flag from the general database under the
    // checked code.
    Dataset fila(fdm->ConGeneral);
    fila.setCommandText(QStringLiteral("SELECT USUA_NOMBRE, USUA_ADMIN FROM USUARIO WHERE USUA_COD = :u"));
    fila.setParam(QStringLiteral("u"), m_verificado);
    if (fila.open() && !fila.isEmpty()) {
        TNombre->setText(fila.text(QStringLiteral("USUA_NOMBRE")));
        // Set from the checked user every time: a later check of an ordinary user clears it.
        fprincipal->administrador = kelvaro::core::flagSet(fila.value(QStringLiteral("USUA_ADMIN")));
        // The setup button is enabled only for an administrator; this method never disables it.
        if (fprincipal->administrador)
            BitBtn3->setEnabled(true);
    }
}

void Tfacceso::TCiaExit()
{
    // Only for the user whose password was checked.
    if (m_verificado.isEmpty())
        return;
    const QString codigo = TCia->currentText().trimmed();
    if (codigo.isEmpty()) {
        Messages::error(QStringLiteral("Debe indicar antes el código de la compañía."));
        TCia->setFocus();
        return;
    }
    // Only a company the user has a right to: the code typed also names a folder of databases.
    const QString nombre =
        fdm->ConGeneral
            ->scalar(QStringLiteral("SELECT C.COM_NOMBRE FROM COMPANIA C JOIN COMPANIA_USUARIO U "
                                    "ON U.COMP_COD = C.COMP_COD "
                                    "WHERE C.COMP_COD = :c AND U.USUA_COD = :u"),
                     {{QStringLiteral("c"), codigo}, {QStringLiteral("u"), m_verificado}})
            .toString();
    // An empty name means the code does not exist or is not linked to this user. The edit is
    // cleared so the user can type again.
    if (nombre.isEmpty()) {
        Messages::error(QStringLiteral("Compañía no encontrada."));
        TCia->setEditText(QString());
        TCia->setFocus();
        return;
    }
    TNomcia->setText(nombre);
    PAviso->setText(QStringLiteral("Conectando a la base de datos ") + nombre + QStringLiteral(" ..."));
    PAviso->show();
    // Paints the notice at once, before the blocking database work below runs without processing
    // events.
    PAviso->repaint();
    // The company's header fields are copied only when the company table opens and the code is
    // found; otherwise the earlier values stay.
    if (fdm->CCompania->open() && fdm->CCompania->locate(QStringLiteral("COMP_COD"), codigo)) {
        fprincipal->nit_compania = fdm->CCompania->text(QStringLiteral("COMP_NIT"));
        fprincipal->nombre_compania = fdm->CCompania->text(QStringLiteral("COM_NOMBRE"));
        fprincipal->direccion_compania = fdm->CCompania->text(QStringLiteral("COMP_DIR"));
        fprincipal->telefonos_compania = fdm->CCompania->text(QStringLiteral("COMP_TELS"));
        fprincipal->encabezado_compania = fdm->CCompania->text(QStringLiteral("COMP_ENCABEZADO"));
        fprincipal->logo_compania =
            QImage::fromData(fdm->CCompania->value(QStringLiteral("COMP_LOGO")).toByteArray());
    }

    const QString prefijo = prefijo_servidor();
    const QString &sep = fprincipal->separador;
    const QString general = kelvaro::core::generalLocation(prefijo, sep);
    kelvaro::core::openAsUser(*fdm->Kelvaro, kelvaro::core::companyLocation(prefijo, sep, codigo), general,
                              m_verificado, TClave->text());
    // The configuration is loaded after the company database is opened, and every configuracion
    // call below reads from it.
    fdm->cargue_configuracion();
    fprincipal->compania = codigo;
    // The setting is multiplied by 1000: a value of 5 gives 5000. An empty or non-numeric setting
    // gives 0.
    fdm->duracion_busqueda = fdm->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                                QStringLiteral("DURACION DE LAS BUSQUEDAS"))
                                 .toInt() *
                             1000;
    // The remaining steps need the company database, so this stops here after hiding the notice.
    if (!fdm->Kelvaro->isOpen()) {
        PAviso->hide();
        return;
    }

    // The second connection for stock queries is opened only when this setting names a company.
    const QString existencias =
        fdm->configuracion(QStringLiteral("INVENTARIO"), QStringLiteral("EXISTENCIAS"),
                           QStringLiteral("CODIGO COMPANIA CONSULTA EXISTENCIAS"));
    if (!existencias.isEmpty())
        abrir_compania_existencias(existencias, general);
    PAviso->hide();

    CUsuario->setCommandText(QStringLiteral("SELECT * FROM USUARIO WHERE USER_COD = :u"));
    CUsuario->setParam(QStringLiteral("u"), m_verificado);
    if (!CUsuario->open() || CUsuario->isEmpty()) {
        Messages::error(QStringLiteral("El usuario no esta registrado en la compañia"));
        TCia->setEditText(QString());
        TCia->setFocus();
        return;
    }
    // The branch comes from the user's row. A value of 0 means the point, list, salesperson and
    // prefix queries are not filtered by branch.
    fdm->sucursal = CUsuario->integer(QStringLiteral("SUCU_ID"));
    const QString vendedor = kelvaro::core::optionalCode(CUsuario->value(QStringLiteral("VEND_COD")));
    // A user with a salesperson code has it fixed and the salesperson box locked; without one the
    // box is open.
    vendedor_usuario = vendedor.isEmpty() ? 0 : vendedor.toInt();
    LVendedor->setEnabled(vendedor_usuario == 0);
    const QString punto = kelvaro::core::optionalCode(CUsuario->value(QStringLiteral("PTVT_ID")));
    // A fixed sale point is stored in fprincipal before llenar_puntos, which reads it to select
    // and lock that point.
    if (!punto.isEmpty())
        fprincipal->punto_venta = punto;
    LPunto->setEnabled(punto.isEmpty());
    LPref->setEnabled(true);
    TFecha->setReadOnly(fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                                           QStringLiteral("INHABILITAR FECHA EN DOCUMENTOS")) ==
                        QLatin1String("SI"));
    BitBtn1->setEnabled(true);

    // Sale points come first, because filling them selects one and fills the salespeople and
    // prefixes that depend on it; the price lists follow.
    llenar_puntos();
    llenar_listas();
}

// The setting holds either a full location, recognised by a ':', or a bare company code that
// becomes a location on the current server.
void Tfacceso::abrir_compania_existencias(const QString &valor, const QString &general)
{
    const QString &sep = fprincipal->separador;
    QString codigo = valor;
    QString ubicacion;
    if (valor.contains(QLatin1Char(':'))) {
        // A full location names its company by the folder that holds its database.
        ubicacion = valor;
        // With separator "/", a value ending in "/C01/kelvaro.fdb" gives the code "C01". A full
        // location that does not end in the database file gives no code and is refused below.
        const QString archivo = sep + QStringLiteral("kelvaro.fdb");
        codigo =
            valor.endsWith(archivo) ? valor.left(valor.size() - archivo.size()).section(sep, -1) : QString();
    } else {
        ubicacion = kelvaro::core::companyLocation(prefijo_servidor(), sep, valor);
    }
    // The stock connection is closed before the access check, so a refused company leaves it
    // closed instead of still pointing at an earlier company.
    articlesModule->stockCompany()->close();
    const bool derecho =
        !codigo.isEmpty() &&
        fdm->ConGeneral
                ->scalar(QStringLiteral("SELECT COUNT(*) FROM COMPANIA_USUARIO WHERE USUA_COD = :u AND "
                                        "COMP_COD = :c"),
                         {{QStringLiteral("u"), m_verificado}, {QStringLiteral("c"), codigo}})
                .toInt() > 0;
    if (!derecho) {
        Messages::warning(QStringLiteral("No tiene acceso a la compañía ") + valor +
                          QStringLiteral(" de la consulta de existencias."));
        return;
    }
    kelvaro::core::openAsUser(*articlesModule->stockCompany(), ubicacion, general, m_verificado,
                              TClave->text());
}

void Tfacceso::llenar_puntos()
{
    // Only active points are listed, and only the branch's points when a branch is set. The point
    // dataset is shared through fdm, so LPuntoChange and BitBtn1Click later locate rows in it.
    Dataset *puntos = fdm->TPtosventa;
    QString sql = QStringLiteral("SELECT * FROM PUNTO_VENTA WHERE PTVT_ACTIVO = 'S'");
    if (fdm->sucursal != 0)
        sql += QStringLiteral(" AND SUCU_ID = :sucursal");
    puntos->setCommandText(sql + QStringLiteral(" ORDER BY PTVT_ID"));
    puntos->setParam(QStringLiteral("sucursal"), fdm->sucursal);
    m_llenando = true;
    LPunto->clear();
    if (puntos->open())
        for (puntos->first(); !puntos->eof(); puntos->next())
            LPunto->addItem(puntos->text(QStringLiteral("PTVT_NOM")),
                            puntos->integer(QStringLiteral("PTVT_ID")));
    // A fixed point is selected and locked. If its id is not among the listed points, the box ends
    // with no selection and LPuntoChange does nothing.
    if (!fprincipal->punto_venta.isEmpty()) {
        elegir(LPunto, fprincipal->punto_venta.toInt());
        LPunto->setEnabled(false);
    } else {
        LPunto->setCurrentIndex(LPunto->count() > 0 ? 0 : -1);
    }
    m_llenando = false;
    LPuntoChange();
}

void Tfacceso::llenar_listas()
{
    // Price lists are valid when today lies between their start and end dates.
    const QDate hoy = Clock::today();
    Dataset *listas = articlesModule->priceLists();
    listas->clearParams();
    listas->setParam(QStringLiteral("hoy"), hoy);
    bool hay = false;
    // When the per-user filter is on and finds lists valid today, only those are offered.
    // Otherwise, or when the filter finds none, all lists valid today for the branch or for branch
    // 0 are offered.
    if (fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                           QStringLiteral("FILTRAR LISTAS DE PRECIOS POR USUARIO")) == QLatin1String("SI")) {
        listas->setCommandText(
            QStringLiteral("SELECT L.LIPR_NOM, LU.LIPR_COD, L.LIPR_FECINI, L.LIPR_FECFIN "
                           "FROM LISTA_PRECIOS L, LISTAPRE_USUARIOS LU, USUARIO U "
                           "WHERE L.LIPR_COD = LU.LIPR_COD AND LU.USER_COD = U.USER_COD AND U.USER_COD = :u "
                           "AND L.LIPR_FECINI <= :hoy AND L.LIPR_FECFIN >= :hoy ORDER BY LU.LIPR_COD"));
        listas->setParam(QStringLiteral("u"), m_verificado);
        hay = listas->open() && !listas->isEmpty();
    }
    if (!hay) {
        QString sql =
            QStringLiteral("SELECT * FROM LISTA_PRECIOS WHERE LIPR_FECINI <= :hoy AND LIPR_FECFIN >= :hoy");
        if (fdm->sucursal != 0)
            sql += QStringLiteral(" AND ((SUCU_ID = :sucursal) OR (SUCU_ID = 0))");
        listas->setCommandText(sql + QStringLiteral(" ORDER BY LIPR_COD"));
        listas->setParam(QStringLiteral("sucursal"), fdm->sucursal);
        listas->open();
    }
    LLista->clear();
    if (listas->isOpen())
        for (listas->first(); !listas->eof(); listas->next())
            LLista->addItem(listas->text(QStringLiteral("LIPR_NOM")),
                            listas->text(QStringLiteral("LIPR_COD")));
    LLista->setCurrentIndex(LLista->count() > 0 ? 0 : -1);
    // The box is locked only when exactly one list is offered; it stays enabled with none or
    // several.
    LLista->setEnabled(LLista->count() != 1);
}

// Positions TPtosventa on the chosen point so its row supplies the cash customer, the salespeople
// filter and the prefixes. Both messages only inform, and the flow continues even with an empty or
// unknown customer.
void Tfacceso::LPuntoChange()
{
    Dataset *puntos = fdm->TPtosventa;
    if (LPunto->currentIndex() < 0 || !puntos->locate(QStringLiteral("PTVT_ID"), LPunto->currentData()))
        return;
    const QString nit = puntos->text(QStringLiteral("TERC_NIT"));
    if (nit.isEmpty())
        Messages::info(QStringLiteral("Debe indicar un cliente de contado para el punto de venta."));
    fprincipal->cliente_contado = nit;
    if (partiesModule->customerName(nit).isEmpty())
        Messages::info(QStringLiteral("No existe el cliente de contado indicado en el punto de venta."));
    // llenar_prefijos reads the current TPtosventa row located above, so nothing may move that
    // dataset in between.
    llenar_vendedores();
    llenar_prefijos();
}

// Lists active salespeople, narrowed by branch and, when the setting is "SI", by the chosen point.
void Tfacceso::llenar_vendedores()
{
    Dataset *vendedores = partiesModule->salespeople();
    QString sql = QStringLiteral("SELECT * FROM VENDEDORES WHERE VEND_ESTADO = 'A'");
    if (fdm->sucursal != 0)
        sql += QStringLiteral(" AND SUCU_ID = :sucursal");
    if (fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                           QStringLiteral("RESTRINGIR VENDEDORES POR PUNTO DE VENTA")) == QLatin1String("SI"))
        sql += QStringLiteral(" AND PTVT_ID = :punto");
    vendedores->setCommandText(sql + QStringLiteral(" ORDER BY VEND_COD"));
    vendedores->setParam(QStringLiteral("sucursal"), fdm->sucursal);
    vendedores->setParam(QStringLiteral("punto"), LPunto->currentData());
    LVendedor->clear();
    if (vendedores->open())
        for (vendedores->first(); !vendedores->eof(); vendedores->next())
            LVendedor->addItem(vendedores->text(QStringLiteral("VEND_NOMBRE")),
                               vendedores->integer(QStringLiteral("VEND_COD")));
    // A fixed salesperson is selected by code; if that code is not in the list, nothing is
    // selected.
    if (vendedor_usuario != 0)
        elegir(LVendedor, vendedor_usuario);
    else
        LVendedor->setCurrentIndex(LVendedor->count() > 0 ? 0 : -1);
    if (LVendedor->count() == 1)
        LVendedor->setEnabled(true);
}

void Tfacceso::llenar_prefijos()
{
    Dataset *puntos = fdm->TPtosventa;
    // Only authorizations whose contingency flag matches the point's ("S" or "N") are offered.
    const bool contingencia = kelvaro::core::flagSet(puntos->value(QStringLiteral("PTVT_CONTINGENCIA")));
    QString sql =
        QStringLiteral("SELECT P.PREF_PRE, P.PREF_ACTUAL, A.AUTO_FECHA, A.AUTO_VENCE, A.AUTO_INICIAL, "
                       "A.AUTO_FINAL, P.PREF_IVAINC, "
                       "A.AUTO_ITEMS, A.AUTO_CONTADO, A.SUCU_ID, A.AUTO_CONTINGENCIA "
                       "FROM AUTORIZACIONES A, PREFIJOS P "
                       "WHERE A.PREF_PRE = P.PREF_PRE AND A.TIDO_COD = P.TIDO_COD AND P.TIDO_COD = 31 "
                       "AND A.AUTO_CONTINGENCIA = :contingencia");
    if (fdm->sucursal != 0)
        sql += QStringLiteral(" AND (A.SUCU_ID = :sucursal OR A.SUCU_ID = 0)");
    CPrefijo->setCommandText(sql + QStringLiteral(" ORDER BY P.PREF_PRE, A.AUTO_NUMERO"));
    CPrefijo->setParam(QStringLiteral("contingencia"),
                       contingencia ? QStringLiteral("S") : QStringLiteral("N"));
    CPrefijo->setParam(QStringLiteral("sucursal"), fdm->sucursal);
    m_llenando = true;
    LPref->clear();
    if (CPrefijo->open()) {
        // All rows are fetched so recordCount is the full count. Each item keeps its row number,
        // which LPrefChange and BitBtn1Click pass to setRecNo to return to that authorization.
        CPrefijo->fetchAll();
        for (int i = 0; i < CPrefijo->recordCount(); ++i) {
            const QVariantMap fila = CPrefijo->rowValues(i);
            // Prefixes whose current number lies outside their authorized range are left out.
            if (numeroEnRango(fila.value(QStringLiteral("PREF_ACTUAL")).toString(),
                              fila.value(QStringLiteral("AUTO_INICIAL")).toString(),
                              fila.value(QStringLiteral("AUTO_FINAL")).toString()))
                LPref->addItem(fila.value(QStringLiteral("PREF_PRE")).toString(), i);
        }
    }
    const QString delPunto = puntos->text(QStringLiteral("PREF_PRE")).trimmed();
    // A point with its own prefix selects and locks it, using the point's contingency prefix when
    // the point is in contingency. findText gives -1 when that prefix was not listed, which leaves
    // no selection.
    if (!delPunto.isEmpty()) {
        const QString elegido =
            contingencia ? puntos->text(QStringLiteral("PTVT_PREFCNT")).trimmed() : delPunto;
        LPref->setCurrentIndex(LPref->findText(elegido));
        LPref->setEnabled(false);
    } else {
        LPref->setCurrentIndex(LPref->count() > 0 ? 0 : -1);
        LPref->setEnabled(LPref->count() != 1);
    }
    m_llenando = false;
    LPrefChange();
}

void Tfacceso::LPrefChange()
{
    // Copies the chosen authorization's item limit and cash flag into fprincipal.
    if (LPref->currentIndex() < 0 || !CPrefijo->setRecNo(LPref->currentData().toInt()))
        return;
    fprincipal->items_factura = CPrefijo->integer(QStringLiteral("AUTO_ITEMS"));
    fprincipal->prefijo_contado = kelvaro::core::flagSet(CPrefijo->value(QStringLiteral("AUTO_CONTADO")));
}

void Tfacceso::BitBtn1Click()
{
    // Only the user whose password was checked enters, under the code that was checked.
    if (m_verificado.isEmpty() || usuario() != m_verificado || !BitBtn1->isEnabled())
        return;
    // Returns the authorization dataset to the chosen prefix's row, whose dates are checked next.
    if (LPref->currentIndex() < 0 || !CPrefijo->setRecNo(LPref->currentData().toInt())) {
        Messages::error(QStringLiteral("Debe indicar antes el prefijo de facturación."));
        return;
    }
    // The date must lie between the authorization's start and end dates inclusive. A date outside
    // them is reset to today and the dialog closes as rejected.
    const QDate d = TFecha->date();
    const QDate vence = fecha(*CPrefijo, QStringLiteral("AUTO_VENCE"));
    if (d > vence || d < fecha(*CPrefijo, QStringLiteral("AUTO_FECHA"))) {
        Messages::error(QStringLiteral("La fecha no es válida para la autorización."));
        TFecha->setDate(Clock::today());
        reject();
        return;
    }
    const QString dTexto = dates::toText(d);
    const QString dCitada = QLatin1Char('\'') + dTexto + QLatin1Char('\'');
    const QVariantMap porFecha{{QStringLiteral("d"), d}};
    fprincipal->punto_cerrado = false;
    bool seguir = false;

    const int punto = LPunto->currentData().toInt();
    const QVariant cierre =
        fdm->Kelvaro->scalar(QStringLiteral("SELECT PTVT_FECCIE FROM PUNTO_VENTA WHERE PTVT_ID = :p"),
                             {{QStringLiteral("p"), punto}});
    const QDate feccie = cierre.toDate();
    // The last closing date is stored only when the point has one.
    if (feccie.isValid())
        fprincipal->fecha_ultimo_cierre = feccie;
    const auto cerrado = [&](const QString &mensaje) {
        Messages::warning(mensaje + dTexto);
        fprincipal->punto_cerrado = true;
        seguir = true;
    };
    // With the last closing on day 10, work dates up to day 10 are already closed, day 12 or later
    // lacks the previous day's closing, and only day 11 passes. With no closing on record, any
    // earlier invoice triggers the same warning. Each case warns, sets punto_cerrado and still
    // lets entry go on.
    if (feccie.isValid() && d <= feccie) {
        cerrado(QStringLiteral("El punto de venta ya está cerrado a la fecha "));
    } else if (feccie.isValid() && feccie.daysTo(d) > 1) {
        cerrado(QStringLiteral("Debe hacer antes el cierre del día anterior a la fecha "));
    } else if (!feccie.isValid() &&
               fdm->Kelvaro
                       ->scalar(QStringLiteral("SELECT FIRST 1 FACT_ID FROM FACTURAS WHERE FACT_FECHA < :d"),
                                porFecha)
                       .toLongLong() > 0) {
        cerrado(QStringLiteral("Debe hacer antes el cierre del día anterior a la fecha "));
    }

    // Entry goes on when no later invoice exists, or when the user confirms despite one. Answering
    // No leaves seguir as the closing checks set it.
    if (fdm->Kelvaro
            ->scalar(QStringLiteral("SELECT FIRST 1 FACT_ID FROM FACTURAS WHERE FACT_FECHA > :d"), porFecha)
            .toLongLong() <= 0) {
        seguir = true;
    } else if (Messages::ask(QStringLiteral("Hay facturas de fecha posterior a ") + dCitada +
                                 QStringLiteral(". Esta seguro de continuar?"),
                             QMessageBox::No | QMessageBox::Ok, QMessageBox::No) == QMessageBox::Ok) {
        seguir = true;
    }

    // Finds the day's non-annulled invoice at this point with no UUID, largest detail total first.
    // It is recorded as pending only when its detail total is not zero; otherwise "0" marks that
    // none is pending. This is stored even if entry stops below.
    Dataset pendiente(fdm->Kelvaro);
    pendiente.setCommandText(QStringLiteral("SELECT FIRST 1 FACT_ID, FACT_TOTAL, FACT_NOMCLIENTE, "
                                            "(SELECT CAST(SUM(FADE_TOTAL) AS NUMERIC(18,2)) FROM "
                                            "FACTURAS_POS_DETALLE FD WHERE FD.FACT_ID = F.FACT_ID) TOTAL "
                                            "FROM FACTURAS_POS F WHERE (FACT_UUID IS NULL) AND FACT_ANULADO "
                                            "= 'N' AND PTVT_ID = :p AND FACT_FECHA = :d "
                                            "ORDER BY TOTAL DESC NULLS LAST"));
    pendiente.setParam(QStringLiteral("p"), punto);
    pendiente.setParam(QStringLiteral("d"), d);
    if (pendiente.open() && !pendiente.isEmpty() && !pendiente.money(QStringLiteral("TOTAL")).isZero()) {
        fprincipal->factura_pendiente = pendiente.text(QStringLiteral("FACT_ID"));
        fprincipal->total_pendiente = pendiente.text(QStringLiteral("FACT_TOTAL"));
        fprincipal->cliente_pendiente = pendiente.text(QStringLiteral("FACT_NOMCLIENTE"));
    } else {
        fprincipal->factura_pendiente = QStringLiteral("0");
    }

    if (!seguir)
        return;
    // Warns when fewer than 10 days remain: a date 7 days before expiry alerts, 10 days before
    // does not.
    if (d.daysTo(vence) < 10)
        mostrar_alerta(QStringLiteral("Su autorización de numeración se vence el ") + dates::toText(vence));

    fdm->nombre_usuario = TNombre->text();
    fdm->usuario = m_verificado;
    fprincipal->servidor = prefijo_servidor();
    Dataset *puntos = fdm->TPtosventa;
    // The point's drawer and scale settings are copied only when the point is found in TPtosventa.
    if (puntos->locate(QStringLiteral("PTVT_ID"), punto)) {
        fprincipal->punto_venta = puntos->text(QStringLiteral("PTVT_ID"));
        fprincipal->caja = puntos->text(QStringLiteral("CAJA_ID"));
        fprincipal->bodega = puntos->text(QStringLiteral("BODE_COD"));
        fprincipal->puerto_cajon = puntos->text(QStringLiteral("PTVT_MONPTO"));
        fprincipal->puerto_balanza = puntos->text(QStringLiteral("PTVT_BALPTO"));
        fprincipal->balanza_longitud = puntos->integer(QStringLiteral("PTVT_BALLONC"));
        fprincipal->balanza_posicion = puntos->integer(QStringLiteral("PTVT_BALPOSP"));
        fprincipal->balanza_lectura = kelvaro::core::flagSet(puntos->value(QStringLiteral("PTVT_BALLEE")));
        fprincipal->balanza_invertida = puntos->text(QStringLiteral("PTVT_BALINVERT"));
        fprincipal->balanza_caracter = puntos->text(QStringLiteral("PTVT_BALCAR"));
        fprincipal->balanza_lpeso = puntos->integer(QStringLiteral("PTVT_BALLPESO"));
        fprincipal->balanza_opos = kelvaro::core::flagSet(puntos->value(QStringLiteral("PTVT_BALOPOS")));
    }
    // The salesperson is known by name: the code is that of the first active salesperson offered with it.
    fprincipal->nombre_vendedor = LVendedor->currentText();
    Dataset *vendedores = partiesModule->salespeople();
    fprincipal->vendedor = LVendedor->currentIndex() >= 0 && vendedores->locate(QStringLiteral("VEND_NOMBRE"),
                                                                                fprincipal->nombre_vendedor)
                               ? vendedores->integer(QStringLiteral("VEND_COD"))
                               : 0;
    fprincipal->prefijo = LPref->currentText();
    fprincipal->fecha_trabajo = dTexto;
    fprincipal->lista_precios = LLista->currentData().toString();

    // Writes an audit row with the user code before the dialog is accepted.
    fdm->Kelvaro->exec(QStringLiteral("INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_COD) "
                                      "VALUES (131, 0, 'I', :u)"),
                       {{QStringLiteral("u"), fdm->usuario}});
    accept();
}

// Opens the configuration window modally; its button is enabled only for an administrator.
void Tfacceso::BitBtn3Click()
{
    Tfconfigura configura(this);
    kelvaro::ui::Modal::exec(&configura);
}

void Tfacceso::done(int r)
{
    // The password is needed only while the databases are being connected.
    TClave->clear();
    // Runs for accept, reject and closing alike, so the datasets and the server list are released
    // however the dialog ends.
    CPrefijo->close();
    CUsuario->close();
    servidores.clear();
    QDialog::done(r);
}

bool Tfacceso::eventFilter(QObject *watched, QEvent *e)
{
    // m_ocupado stops a handler from starting again while one is already running.
    if (e->type() == QEvent::FocusOut && !m_ocupado) {
        const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
        // Only the user leaving the field counts, not a message box or a closing window taking the focus.
        if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason) {
            m_ocupado = true;
            if (watched == TClave)
                TClaveExit();
            else if ((watched == TCia || watched == TCia->lineEdit()) && TCia->isEnabled())
                TCiaExit();
            m_ocupado = false;
        }
    }
    // The event is always passed on, so the fields keep their normal focus handling.
    return QDialog::eventFilter(watched, e);
}

void Tfacceso::keyPressEvent(QKeyEvent *e)
{
    // Return and Enter move to the next field instead of closing the dialog. F2, F9 and Esc act
    // only without modifiers, and F2 and F9 only while their buttons are enabled.
    const bool sinModificadores = kelvaro::core::withoutModifiers(e);
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return;
    case Qt::Key_F2:
        if (sinModificadores && BitBtn1->isEnabled())
            BitBtn1->click();
        return;
    case Qt::Key_F9:
        if (sinModificadores && BitBtn3->isEnabled())
            BitBtn3->click();
        return;
    case Qt::Key_Escape:
        if (sinModificadores)
            BitBtn2->click();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}
