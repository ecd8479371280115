/*
 * Builds and runs the point-of-sale main window: a top panel with the company name and the lock
 * and change-user buttons, a hidden change-user panel, a left command bar, an MDI area for
 * documents, a status line, and an opaque lock cover laid over everything. The first show or
 * activation queues FormActivate. It runs the login, reads the configuration, sets the lock delay
 * and starts the timers, and Timer2's first tick opens the sale window. Bar buttons and menu
 * entries look commands up by caption in Comandos; ejecutar_comando checks access and
 * abrir_ventana opens each one as a modal dialog or an MDI sub-window. An application-wide event
 * filter restarts the lock countdown on key presses and unlocks on keys or mouse moves.
 */
#include "core/tfprincipal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

#include "core/commands.h"
#include "core/key_modifiers.h"
#include "core/key_prompts.h"
#include "core/server_list.h"
#include "core/status_line.h"
#include "core/subsystem_modules.h"
#include "core/tfacceso.h"
#include "core/tfacercade.h"
#include "core/tfdm.h"
#include "core/tftasacambiodia.h"
#include "core/user_login.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"
#include "platform/settings/appsettings.h"
#include "platform/types/clock.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

using kelvaro::Clock;
using kelvaro::ui::Messages;
using kelvaro::ui::Modal;

// Global handle to the main window; the destructor resets it to null only when it still points to
// the window being destroyed.
Tfprincipal *fprincipal = nullptr;

using kelvaro::core::Comando;
using kelvaro::core::Comandos;

namespace {
// Shown when a change of user is refused while invoice windows are open, and when closing is
// refused while any sub-window is open.
const char *const cierreVentanas = "Cierre antes las ventanas de facturas, recibos o egresos.";

// The command bar, top to bottom: the button of each command and its caption (the command's key).
struct Boton
{
    // Object name of the button; actualice_comandos finds the button again by this name through
    // findChild.
    const char *objeto;
    // Caption, which is also the key looked up in Comandos::registrado and Comandos::buscar.
    const char *titulo;
};
// Order is layout order; "Salir" gets a stretch before it so it sits at the bottom, and "Factura"
// and "Salir" get dedicated slots instead of ejecutar_comando.
const Boton barra[] = {
    {"AdvGlowButton1", "Factura"},   {"AdvGlowButton2", "Devolución"},   {"AdvGlowButton7", "Busc.Fact."},
    {"AdvGlowButton12", "Traslado"}, {"AdvGlowButton14", "Recibos"},     {"AdvGlowButton13", "Egresos"},
    {"AdvGlowButton6", "Arqueo"},    {"AdvGlowButton3", "Cierre Vend."}, {"AdvGlowButton11", "Cierre X"},
    {"AdvGlowButton9", "Cierre Z"},  {"AdvGlowButton8", "VxArticulo"},   {"AdvGlowButton5", "Dev. día"},
    {"AdvGlowButton4", "Salir"},
};

// Menu entries that run a command of the bar: object name, text, the command's caption.
struct Entrada
{
    // Object name given to the menu action.
    const char *objeto;
    const char *texto;
    // Stored as the action's data so actualice_comandos can hide entries whose command is not
    // registered.
    const char *titulo;
};
// Placed in the Facturas submenu; the first entry becomes Nuevafactura1, so it must stay first.
const Entrada documentos[] = {
    {"Nuevafactura1", "Nueva factura", "Factura"},
    {"Buscarfacturas1", "Buscar facturas", "Busc.Fact."},
};
// Placed directly in the Informes menu, not in a submenu.
const Entrada informes[] = {
    {"CierreEquis1", "Cierre Equis", "Cierre X"},
    {"CierreZeta1", "Cierre Zeta", "Cierre Z"},
    {"Ventaarticulo1", "Venta artículo", "VxArticulo"},
    {"Devolucionesdia1", "Devoluciones día", "Dev. día"},
};

// Captions hold accented letters such as "Devolución", so they are decoded as UTF-8 rather than as
// Latin-1.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}
} // namespace

// Every child is created in the initialiser list; AdvGlowButton1 and AdvGlowButton4 stay null
// until the command-bar loop assigns them. PBloqueo is a direct child of the window and kept out
// of any layout so it can cover everything.
Tfprincipal::Tfprincipal(QWidget *parent)
    : QMainWindow(parent)
    , LCompania(new QLabel)
    , ECompania(new QLineEdit)
    , LabMaxcaja(new QLabel(
          QStringLiteral("VALOR MAXIMO EN CAJA PERMITIDO, SOLICITE A SU ADMINISTRADOR EL TRASLADO DE CAJA")))
    , BitBtn12(new QPushButton(QStringLiteral("Bloq.Pant.")))
    , BitBtn13(new QPushButton(QStringLiteral("C.Usuario")))
    , AdvPanel2(new QFrame)
    , StatusBar1(new StatusLine)
    , LRevision(new QLabel(QStringLiteral("Rev: 2026/04/15 BD: ")))
    , PCambioUsuario(new QGroupBox)
    , EUsuario(new QLineEdit)
    , EClave(new QLineEdit)
    , BitBtn14(new QPushButton(QStringLiteral("F2:Entrar")))
    , BitBtn15(new QPushButton(QStringLiteral("Esc: Salir")))
    , PBloqueo(new QFrame(this))
    , Timer1(new QTimer(this))
    , Timer2(new QTimer(this))
    , Timer3(new QTimer(this))
    , Tbloqueo(new QTimer(this))
    , PComandos(new QFrame)
    , AdvGlowButton1(nullptr)
    , AdvGlowButton4(nullptr)
    , m_mdi(new QMdiArea)
{
    setObjectName(QStringLiteral("fprincipal"));
    setWindowTitle(QStringLiteral("Kelvaro POS 2025"));
    m_mdi->setObjectName(QStringLiteral("mdiArea"));

    // Top panel: company name and the two buttons of the user.
    auto *top = new QFrame;
    top->setObjectName(QStringLiteral("AdvPanel1"));
    top->setFrameShape(QFrame::StyledPanel);
    LCompania->setObjectName(QStringLiteral("LCompania"));
    // The enlarged bold font is reused later for the lock cover's text.
    QFont big = LCompania->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    LCompania->setFont(big);
    ECompania->setObjectName(QStringLiteral("ECompania"));
    // Hidden; FormActivate gives it the same company name as the label.
    ECompania->hide();
    LabMaxcaja->setObjectName(QStringLiteral("LabMaxcaja"));
    LabMaxcaja->setStyleSheet(QStringLiteral("color: purple; font-weight: bold;"));
    LabMaxcaja->hide();
    BitBtn12->setObjectName(QStringLiteral("BitBtn12"));
    BitBtn13->setObjectName(QStringLiteral("BitBtn13"));
    // With no focus policy, clicking these buttons does not take focus away from the field being
    // typed in.
    for (QPushButton *b : {BitBtn12, BitBtn13})
        b->setFocusPolicy(Qt::NoFocus);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->addWidget(LCompania);
    topLayout->addWidget(ECompania);
    topLayout->addWidget(LabMaxcaja);
    topLayout->addStretch(1);
    topLayout->addWidget(BitBtn12);
    topLayout->addWidget(BitBtn13);

    // Change-of-user panel.
    PCambioUsuario->setObjectName(QStringLiteral("PCambioUsuario"));
    EUsuario->setObjectName(QStringLiteral("EUsuario"));
    EClave->setObjectName(QStringLiteral("EClave"));
    // The password is masked.
    EClave->setEchoMode(QLineEdit::Password);
    BitBtn14->setObjectName(QStringLiteral("BitBtn14"));
    BitBtn15->setObjectName(QStringLiteral("BitBtn15"));
    auto *panel = new QHBoxLayout(PCambioUsuario);
    auto *titulo = new QLabel(QStringLiteral("Cambio de usuario"));
    titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    panel->addWidget(titulo);
    panel->addWidget(new QLabel(QStringLiteral("Usuario : ")));
    panel->addWidget(EUsuario);
    panel->addWidget(new QLabel(QStringLiteral("Clave : ")));
    panel->addWidget(EClave);
    panel->addWidget(BitBtn14);
    panel->addWidget(BitBtn15);
    panel->addStretch();
    // Stays hidden until BitBtn13Click shows it.
    PCambioUsuario->hide();

    // Bottom panel: status line and revision.
    AdvPanel2->setObjectName(QStringLiteral("AdvPanel2"));
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    LRevision->setObjectName(QStringLiteral("LRevision"));
    auto *bottom = new QHBoxLayout(AdvPanel2);
    bottom->setContentsMargins(2, 0, 6, 0);
    bottom->addWidget(StatusBar1, 1);
    bottom->addWidget(LRevision);
    // The main data module writes its warnings, reminders and notices here.
    if (fdm)
        fdm->linea_estado = StatusBar1;

    // Left panel: the command bar.
    PComandos->setObjectName(QStringLiteral("PComandos"));
    auto *comandos = new QVBoxLayout(PComandos);
    comandos->setContentsMargins(4, 6, 4, 6);
    comandos->setSpacing(4);
    QFont grande = font();
    grande.setPointSize(grande.pointSize() + 1);
    grande.setBold(true);
    // Each button is created hidden; actualice_comandos later shows the ones whose command is
    // registered. "Factura" goes through AdvGlowButton1Click, which applies the rule on
    // simultaneous invoices instead of the access check in ejecutar_comando.
    for (const Boton &b : barra) {
        auto *boton = new QPushButton(u(b.titulo));
        boton->setObjectName(QLatin1String(b.objeto));
        boton->setFocusPolicy(Qt::NoFocus);
        boton->setFont(grande);
        boton->setMinimumSize(112, 44);
        boton->hide();
        const QString titulo = u(b.titulo);
        if (titulo == QLatin1String("Factura")) {
            AdvGlowButton1 = boton;
            connect(boton, &QPushButton::clicked, this, &Tfprincipal::AdvGlowButton1Click);
        } else if (titulo == QLatin1String("Salir")) {
            AdvGlowButton4 = boton;
            connect(boton, &QPushButton::clicked, this, &Tfprincipal::AdvGlowButton4Click);
        } else {
            // The caption is captured by value, so each button runs its own command.
            connect(boton, &QPushButton::clicked, this, [this, titulo] { ejecutar_comando(titulo); });
        }
        // The stretch placed before "Salir" pushes that button to the bottom of the bar.
        if (titulo == QLatin1String("Salir"))
            comandos->addStretch(1);
        comandos->addWidget(boton);
    }

    // Main menu.
    QMenu *archivo = menuBar()->addMenu(QStringLiteral("&Archivo"));
    archivo->setObjectName(QStringLiteral("Archivo1"));
    archivo->addSeparator();
    // Goes through close(), so the refusals in closeEvent apply here as they do to the "Salir"
    // button.
    Salir1 = archivo->addAction(QStringLiteral("&Salir"), this, [this] { close(); });
    Salir1->setObjectName(QStringLiteral("Salir1"));
    Documentos1 = menuBar()->addMenu(QStringLiteral("&Documentos"));
    Documentos1->setObjectName(QStringLiteral("Documentos1"));
    QMenu *facturas = Documentos1->addMenu(QStringLiteral("&Facturas"));
    facturas->setObjectName(QStringLiteral("Facturas1"));
    // Builds one menu action; "Factura" is routed to AdvGlowButton1Click like the bar button, and
    // every other caption goes to ejecutar_comando.
    const auto entrada = [this](QMenu *menu, const Entrada &e) {
        const QString titulo = u(e.titulo);
        QAction *a = menu->addAction(u(e.texto), this, [this, titulo] {
            if (titulo == QLatin1String("Factura"))
                AdvGlowButton1Click();
            else
                ejecutar_comando(titulo);
        });
        a->setObjectName(QLatin1String(e.objeto));
        a->setData(titulo);
        return a;
    };
    for (const Entrada &e : documentos)
        entrada(facturas, e);
    // Relies on "Nueva factura" being the first entry of documentos.
    Nuevafactura1 = facturas->actions().constFirst();
    // The return entry is placed directly on the Documentos menu, not in the Facturas submenu.
    entrada(Documentos1, {"Devolucion1", "Devolución", "Devolución"});
    Informes1 = menuBar()->addMenu(QStringLiteral("&Informes"));
    Informes1->setObjectName(QStringLiteral("Informes1"));
    for (const Entrada &e : informes)
        entrada(Informes1, e);
    Ventana1 = menuBar()->addMenu(QStringLiteral("&Ventana"));
    Ventana1->setObjectName(QStringLiteral("Ventana1"));
    // Organizar arranges only minimised sub-windows; Cascada and Cerrar forward to the MDI area
    // itself.
    Organizar1 = Ventana1->addAction(QStringLiteral("&Organizar"), this, &Tfprincipal::organice_iconos);
    Cascada1 = Ventana1->addAction(QStringLiteral("C&ascada"), m_mdi, &QMdiArea::cascadeSubWindows);
    Cerrar1 = Ventana1->addAction(QStringLiteral("&Cerrar"), m_mdi, &QMdiArea::closeActiveSubWindow);
    Minimizartodas1 = Ventana1->addAction(QStringLiteral("&Minimizar todas"), this, [this] {
        for (QMdiSubWindow *w : m_mdi->subWindowList())
            w->showMinimized();
    });
    Organizar1->setObjectName(QStringLiteral("Organizar1"));
    Cascada1->setObjectName(QStringLiteral("Cascada1"));
    Cerrar1->setObjectName(QStringLiteral("Cerrar1"));
    Minimizartodas1->setObjectName(QStringLiteral("Minimizartodas1"));
    // The window actions are re-enabled or disabled when the menu opens and whenever the active
    // sub-window changes.
    connect(Ventana1, &QMenu::aboutToShow, this, &Tfprincipal::actualice_menu_ventana);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &Tfprincipal::actualice_menu_ventana);
    QMenu *ayuda = menuBar()->addMenu(QStringLiteral("A&yuda"));
    ayuda->setObjectName(QStringLiteral("Ayuda1"));
    Acercade1 = ayuda->addAction(QStringLiteral("&Acerca de"), this, &Tfprincipal::Acercade1Click);
    Acercade1->setObjectName(QStringLiteral("Acercade1"));

    // Layout from top to bottom: top panel, change-user panel, command bar beside the stretching
    // MDI area, then the status panel. The lock cover is not part of it.
    auto *medio = new QHBoxLayout;
    medio->setContentsMargins(0, 0, 0, 0);
    medio->setSpacing(0);
    medio->addWidget(PComandos);
    medio->addWidget(m_mdi, 1);
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(PCambioUsuario);
    layout->addLayout(medio, 1);
    layout->addWidget(AdvPanel2);
    setCentralWidget(central);
    // Runs here before the login; FormActivate runs it again after the login.
    actualice_comandos();
    actualice_menu_ventana();

    // The lock: an opaque cover over the whole window, answering mouse moves and keys.
    PBloqueo->setObjectName(QStringLiteral("PBloqueo"));
    // Fills its background, so the cover hides the window behind it.
    PBloqueo->setAutoFillBackground(true);
    PBloqueo->setStyleSheet(
        QStringLiteral("QFrame#PBloqueo { background: #1f2a36; } QLabel { color: white; }"));
    // Mouse tracking on the cover and its label makes moves without a pressed button produce
    // MouseMove events, which the event filter turns into an unlock attempt.
    PBloqueo->setMouseTracking(true);
    // Lets bloquear give the cover keyboard focus, so keys land on a widget of this window.
    PBloqueo->setFocusPolicy(Qt::StrongFocus);
    auto *lockLayout = new QVBoxLayout(PBloqueo);
    auto *lockText = new QLabel(QStringLiteral("Pantalla bloqueada"));
    lockText->setAlignment(Qt::AlignCenter);
    lockText->setFont(big);
    lockText->setMouseTracking(true);
    lockLayout->addWidget(lockText);
    PBloqueo->hide();

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Tbloqueo->setObjectName(QStringLiteral("Tbloqueo"));
    // Intervals are in milliseconds: 5 minutes, 2.5 seconds, 10 seconds and 1 minute. FormActivate
    // replaces the lock interval with the configured minutes and shortens Timer2 to 500 for its
    // first tick.
    Timer1->setInterval(300000);
    Timer2->setInterval(2500);
    Timer3->setInterval(10000);
    Tbloqueo->setInterval(60000);
    connect(Timer2, &QTimer::timeout, this, &Tfprincipal::Timer2Timer);
    // The status line's warnings and reminders end with Timer2 (after the ticket's first tick).
    StatusBar1->setTimer(Timer2);
    connect(Tbloqueo, &QTimer::timeout, this, &Tfprincipal::TbloqueoTimer);
    // Timer1 (article alerts) and Timer3 (instant messages) get their handlers with those windows.

    connect(BitBtn12, &QPushButton::clicked, this, &Tfprincipal::BitBtn12Click);
    connect(BitBtn13, &QPushButton::clicked, this, &Tfprincipal::BitBtn13Click);
    connect(BitBtn14, &QPushButton::clicked, this, &Tfprincipal::BitBtn14Click);
    connect(BitBtn15, &QPushButton::clicked, this, &Tfprincipal::BitBtn15Click);
    // Enter in the user field moves to the password field; qOverload picks the setFocus overload
    // that takes no arguments.
    connect(EUsuario, &QLineEdit::returnPressed, EClave, qOverload<>(&QWidget::setFocus));
    // Enter in the password field submits the change of user.
    connect(EClave, &QLineEdit::returnPressed, this, &Tfprincipal::BitBtn14Click);

    // Maximised; without a window manager to honour that, as large as the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    Messages::setParentWidget(this);
    // Installed on the whole application; eventFilter itself narrows the events down to widgets of
    // this window.
    qApp->installEventFilter(this);
    // Runs last, so primera_activacion and the other flags are set before the first Show event
    // reaches event().
    FormCreate();
}

Tfprincipal::~Tfprincipal()
{
    if (fprincipal == this)
        fprincipal = nullptr;
}

// Reports an error when the folder setting is empty, and still returns the empty string to the
// caller.
QString Tfprincipal::diraplicacion() const
{
    const QString dir = kelvaro::settings::applicationFolder();
    if (dir.isEmpty())
        Messages::error(QStringLiteral(
            "No se encontró la clave del registro con la carpeta de la aplicación (Directorio)."));
    return dir;
}

// Puts the data module into point-of-sale mode: module "FACTURACION", POS flag on, third parties
// read-only. The providers are configured only after these flags are set.
void Tfprincipal::FormCreate()
{
    primera_activacion = true;
    abrir_factura_inicial = true;
    pantalla_bloqueada = false;
    cierre_zeta = false;
    if (fdm) {
        fdm->modulo = QStringLiteral("FACTURACION");
        fdm->modo_pos = true;
        fdm->terceros_solo_lectura = true;
    }
    if (kelvaro::core::partiesModule)
        kelvaro::core::partiesModule->setFromPointOfSale(true);
    if (fdm)
        fdm->ConfigurarProviders(this);
}

// Depends on separador, which FormActivate sets to "/"; before that it uses whatever value the
// member held.
QString Tfprincipal::ubicacion_general() const
{
    return kelvaro::core::generalLocation(servidor, separador);
}

// False when there is no data module; otherwise checks the key against the current user of the
// data module.
bool Tfprincipal::clave_correcta(const QString &clave) const
{
    return fdm && kelvaro::core::credentialsValid(ubicacion_general(), fdm->usuario, clave);
}

// The flag is set before the window hides; exit(0) ends the event loop once control returns to it.
void Tfprincipal::terminar_programa()
{
    programa_terminado = true;
    hide();
    QCoreApplication::exit(0);
}

// Runs once: primera_activacion is cleared only after a successful login, and m_activando blocks
// re-entry while the login dialog runs its own event loop.
void Tfprincipal::FormActivate()
{
    if (!primera_activacion || m_activando)
        return;
    m_activando = true;
    separador = QStringLiteral("/");
    // The setting wins; otherwise the first command-line argument is used, and value(1) gives an
    // empty string when there is none.
    punto_venta = kelvaro::settings::value(QStringLiteral("PuntoVenta")).value_or(QString());
    if (punto_venta.isEmpty())
        punto_venta = QCoreApplication::arguments().value(1);

    {
        // Scoped, so the login dialog is destroyed before the configuration is read.
        Tfacceso acceso;
        // A rejected login ends the program; the guard is released first so nothing remains
        // half-active.
        if (Modal::exec(&acceso) != QDialog::Accepted) {
            m_activando = false;
            terminar_programa();
            return;
        }
    }
    m_activando = false;
    // Re-evaluates which commands are registered now that the login has run.
    actualice_comandos();

    const QString nombre = fdm->configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                              QStringLiteral("NOMBRE COMPANIA"));
    LCompania->setText(nombre);
    ECompania->setText(nombre);
    fdm->color_ventana = fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("GENERAL"),
                                            QStringLiteral("COLOR VENTANA PRINCIPAL"));
    // Must be cleared before reiniciar_bloqueo, which starts the lock timer only after the first
    // activation.
    primera_activacion = false;

    const auto espera =
        entero_configuracion(QStringLiteral("FACTURACION"), QStringLiteral("POS"),
                             QStringLiteral("NUMERO DE MINUTOS DE ESPERA ANTES DE BLOQUEAR LA TERMINAL"));
    // An unreadable lock setting ends the activation here, before the POS flags are read and
    // before any timer starts.
    if (!espera)
        return;
    // Minutes to milliseconds: 5 gives 300000; 0 gives an interval of 0, and reiniciar_bloqueo
    // then never starts the timer.
    Tbloqueo->setInterval(*espera * 60000);

    // True only when the property's text is exactly "SI"; any other value, including an empty one,
    // reads as false.
    const auto si = [](const QString &categoria, const char *propiedad) {
        return fdm->configuracion(QStringLiteral("FACTURACION"), categoria, QString::fromUtf8(propiedad)) ==
               QLatin1String("SI");
    };
    const QString pos = QStringLiteral("POS");
    solo_codigos_barras = si(pos, "CAPTURAR SOLO CODIGOS DE BARRAS");
    modificar_precios = si(pos, "PERMITIR MODIFICAR PRECIOS");
    imprimir_automatico = si(pos, "IMPRIMIR AUTOMATICAMENTE AL GRABAR LA FACTURA");
    traer_codigos_busqueda = si(pos, "PERMITIR TRAER CODIGOS DE ARTICULOS DESDE LA BUSQUEDA");
    unidades_alternativas = si(pos, "HABILITAR UNIDADES ALTERNATIVAS");
    precios_en_cero = si(pos, "PERMITIR PRECIOS DE VENTA EN CERO");
    recibido_menor = si(pos, "PERMITIR VALOR RECIBIDO MENOR AL VALOR DE LA FACTURA");
    contabilizar_en_linea = si(pos, "CONTABILIZAR FACTURAS EN LINEA");
    // Kept as text: "SI" allows any number of open invoices, "2" allows two, and anything else
    // allows one (see AdvGlowButton1Click).
    facturas_simultaneas =
        fdm->configuracion(QStringLiteral("FACTURACION"), pos,
                           QStringLiteral("PERMITIR VARIAS FACTURAS ABIERTAS SIMULTANEAMENTE"));
    numeracion_formas_pago =
        fdm->configuracion(QStringLiteral("CAJA"), QStringLiteral("RECIBOS"),
                           QStringLiteral("USAR NUMERACION CONSECUTIVA PARA LAS FORMAS DE PAGO")) ==
        QLatin1String("SI");

    const QVariant revision = fdm->Kelvaro->scalar(QStringLiteral("SELECT REVI_FECHA FROM REVISION"));
    // A date from the database is formatted with dates::toText; any other value is shown as its
    // plain text.
    LRevision->setText(QStringLiteral("Rev: 2026/04/15 BD: ") +
                       (revision.userType() == QMetaType::QDate ? kelvaro::dates::toText(revision.toDate())
                                                                : revision.toString()));

    // Only an unreadable currency setting makes establecer_tasa_cambio fail, and then the timers
    // are not started.
    if (si(pos, "PREGUNTAR TASA DE CAMBIO PARA MONEDA EXTRANJERA AL ENTRAR AL POS") &&
        !establecer_tasa_cambio())
        return;

    // Timer2Timer stops the timer on every tick, so this gives a single tick half a second from
    // now, which opens the first invoice.
    Timer2->setInterval(500);
    Timer2->start();
    reiniciar_bloqueo();
    Timer1->start();
    Timer3->start();
}

// Trims the configured text and parses it as an integer: " 15 " gives 15, and 0 is valid. Empty or
// non-numeric text is reported through ENoManejada and gives no value.
std::optional<int> Tfprincipal::entero_configuracion(const QString &modulo, const QString &categoria,
                                                     const QString &propiedad)
{
    const QString texto = fdm->configuracion(modulo, categoria, propiedad);
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok) {
        fdm->ENoManejada(QLatin1Char('\'') + texto + QStringLiteral("' is not a valid integer value"));
        return std::nullopt;
    }
    return n;
}

// Returns false only when the currency setting cannot be read. Otherwise it looks for today's
// rate; when none is stored it opens the rate window and looks again.
bool Tfprincipal::establecer_tasa_cambio()
{
    const auto leida =
        entero_configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                             QStringLiteral("MONEDA PREDETERMINADA EN OPERACIONES CON EL EXTERIOR"));
    if (!leida)
        return false;
    const int moneda = *leida;
    const auto tasaDelDia = [moneda]() -> std::optional<double> {
        const QVariant v = fdm->Kelvaro->scalar(
            QStringLiteral(
                "SELECT TACA_VALOR FROM TASA_CAMBIO_MONEDA WHERE TIMO_COD = :moneda AND TACA_FECHA = :hoy"),
            {{QStringLiteral("moneda"), moneda}, {QStringLiteral("hoy"), Clock::today()}});
        // Null when there is no stored rate for that currency and day.
        if (v.isNull())
            return std::nullopt;
        return v.toDouble();
    };
    if (const auto tasa = tasaDelDia()) {
        tasa_cambio = *tasa;
        return true;
    }
    // A rate stored in the window for another currency or day does not count as today's.
    Tftasacambiodia ventana(moneda);
    if (Modal::exec(&ventana) == QDialog::Accepted) {
        if (const auto tasa = tasaDelDia()) {
            tasa_cambio = *tasa;
            return true;
        }
    }
    Messages::info(
        QStringLiteral("No podrá usar moneda extranjera hasta no ingresar la tasa de cambio del día."));
    // With no rate for the day, 1.0 is used and true is still returned, so the activation goes on.
    tasa_cambio = 1.0;
    return true;
}

// Stopping first makes each start of Timer2 give a single tick. The first tick opens the sale
// window; later ticks go to the status line.
void Tfprincipal::Timer2Timer()
{
    Timer2->stop();
    if (abrir_factura_inicial) {
        // Half a second after the login the cashier finds the sale window open. The flag is cleared
        // first: the window's set-up may show messages, and no second tick may open another.
        abrir_factura_inicial = false;
        Timer2->setInterval(2500);
        AdvGlowButton1Click();
    } else {
        StatusBar1->timeUp();
    }
}

void Tfprincipal::TbloqueoTimer()
{
    bloquear();
}

void Tfprincipal::BitBtn12Click()
{
    bloquear();
}

// Sets the flag the event filter reads, spreads the cover over the current client rect, raises it
// above every other child and gives it focus.
void Tfprincipal::bloquear()
{
    pantalla_bloqueada = true;
    PBloqueo->setGeometry(rect());
    PBloqueo->show();
    PBloqueo->raise();
    PBloqueo->setFocus();
}

// The flag is cleared before the prompt, and m_desbloqueando is set during it, so events arriving
// while the prompt is open do not start a second prompt. The cover stays up until the key is
// accepted; a refusal locks again, so the next key or move prompts again.
void Tfprincipal::desbloquear()
{
    if (!pantalla_bloqueada || m_desbloqueando)
        return;
    m_desbloqueando = true;
    pantalla_bloqueada = false;
    const bool autorizado = kelvaro::core::pedir_clave(kelvaro::core::Clave::Usuario, this);
    m_desbloqueando = false;
    if (autorizado) {
        PBloqueo->hide();
        reiniciar_bloqueo();
    } else {
        bloquear();
    }
}

// Stopping and starting restarts the countdown; the event filter calls this on every key press,
// while mouse moves do not restart it.
void Tfprincipal::reiniciar_bloqueo()
{
    Tbloqueo->stop();
    // An interval of 0 means the terminal never locks by itself.
    if (!primera_activacion && Tbloqueo->interval() > 0)
        Tbloqueo->start();
}

int Tfprincipal::ventanas_documento() const
{
    return int(m_mdi->subWindowList().size());
}

// Counts only the sub-windows whose widget's object name starts with "ffactpos05"; other document
// windows are not counted.
int Tfprincipal::ventanas_factura() const
{
    int n = 0;
    for (QMdiSubWindow *w : m_mdi->subWindowList())
        if (w->widget() && w->widget()->objectName().startsWith(QLatin1String("ffactpos05")))
            ++n;
    return n;
}

// Does nothing while the point is closed, and is refused while any invoice window is open. Both
// fields are cleared before the panel is shown.
void Tfprincipal::BitBtn13Click()
{
    if (punto_cerrado)
        return;
    if (ventanas_factura() > 0) {
        Messages::warning(QString::fromUtf8(cierreVentanas));
        return;
    }
    EUsuario->clear();
    EClave->clear();
    PCambioUsuario->show();
    EUsuario->setFocus();
}

// The user code is upper-cased before every lookup, so typed "ana" is checked as "ANA", while the
// messages show the text as typed. The first check runs on the current company connection.
void Tfprincipal::BitBtn14Click()
{
    const QString tecleado = EUsuario->text();
    const QString u = tecleado.toUpper();
    const QString clave = EClave->text();
    const QString noRegistrado =
        QStringLiteral("El usuario ") + tecleado + QStringLiteral(" no esta registrado en la compañia");
    const auto rechazar = [this](const QString &mensaje) {
        EClave->clear();
        Messages::error(mensaje);
    };
    if (u.trimmed().isEmpty() ||
        fdm->Kelvaro
                ->scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO WHERE USER_COD = :u"),
                         {{QStringLiteral("u"), u}})
                .toInt() == 0) {
        EClave->clear();
        Messages::error(noRegistrado);
        EUsuario->clear();
        EUsuario->setFocus();
        return;
    }

    // The new session is opened and checked as the login checks it, on connections of its own, while the
    // current one goes on; only when every step passed does the program take the new user. A refusal at
    // any step leaves the current user, his connections and his working context as they were.
    const QString general = ubicacion_general();
    const QString ubicacion = kelvaro::core::companyLocation(servidor, separador, compania);
    kelvaro::data::Connection nuevaGeneral(QStringLiteral("ConGeneral"));
    {
        // The error capture lives only for this block, so it covers the first opening of the
        // general connection and nothing after it.
        const kelvaro::data::ErrorCapture callado;
        if (!kelvaro::core::openAsUser(nuevaGeneral, general, general, u, clave)) {
            rechazar(QStringLiteral("Usuario o contraseña incorrecta."));
            return;
        }
    }
    if (nuevaGeneral
            .scalar(
                QStringLiteral("SELECT COUNT(*) FROM COMPANIA_USUARIO WHERE USUA_COD = :u AND COMP_COD = :c"),
                {{QStringLiteral("u"), u}, {QStringLiteral("c"), compania}})
            .toInt() == 0) {
        rechazar(noRegistrado);
        return;
    }
    kelvaro::data::Dataset usuarioGeneral(&nuevaGeneral);
    usuarioGeneral.setCommandText(
        QStringLiteral("SELECT USUA_NOMBRE, USUA_ADMIN FROM USUARIO WHERE USUA_COD = :u"));
    usuarioGeneral.setParam(QStringLiteral("u"), u);
    // A failed query returns with the panel still shown; the new connections are local, so they
    // close when the method returns.
    if (!usuarioGeneral.open())
        return;

    kelvaro::data::Connection nuevaCompania(QStringLiteral("Kelvaro"));
    if (!kelvaro::core::openAsUser(nuevaCompania, ubicacion, general, u, clave)) {
        rechazar(QStringLiteral("Usuario o contraseña incorrecta."));
        return;
    }
    kelvaro::data::Dataset fila(&nuevaCompania);
    fila.setCommandText(QStringLiteral("SELECT * FROM USUARIO WHERE USER_COD = :u"));
    fila.setParam(QStringLiteral("u"), u);
    if (!fila.open())
        return;
    if (fila.isEmpty()) {
        EClave->clear();
        Messages::error(QStringLiteral("El usuario no esta registrado en la compañia"));
        return;
    }
    // A branch of 0 places no restriction, so the user's point of sale may then belong to any
    // branch.
    const int sucursalNueva = fila.integer(QStringLiteral("SUCU_ID"));
    // optionalCode returns an empty string when there is no code; the seller and the point of sale
    // then keep their current values.
    const QString vend = kelvaro::core::optionalCode(fila.value(QStringLiteral("VEND_COD")));
    const QString punto = kelvaro::core::optionalCode(fila.value(QStringLiteral("PTVT_ID")));
    QString clientePunto;
    if (!punto.isEmpty()) {
        // The user's own point must be one the login would offer him: active, and of his branch.
        kelvaro::data::Dataset pto(&nuevaCompania);
        pto.setCommandText(QStringLiteral("SELECT TERC_NIT, SUCU_ID FROM PUNTO_VENTA WHERE PTVT_ID = :p AND "
                                          "PTVT_ACTIVO = 'S'"));
        pto.setParam(QStringLiteral("p"), punto.toInt());
        if (!pto.open())
            return;
        if (pto.isEmpty() ||
            (sucursalNueva != 0 && pto.integer(QStringLiteral("SUCU_ID")) != sucursalNueva)) {
            rechazar(QStringLiteral("El punto de venta ") + punto +
                     QStringLiteral(" del usuario no está activo en su sucursal."));
            return;
        }
        clientePunto = pto.text(QStringLiteral("TERC_NIT"));
    }

    // The new user's connection is marked in the general database as every connection of a user is; a
    // refusal there is one more refusal of the change.
    if (!Tfdm::marque_conexion(nuevaGeneral)) {
        rechazar(QStringLiteral("Usuario o contraseña incorrecta."));
        return;
    }
    // Every check passed: the program's connections take over the new user's, which cannot fail half way.
    fdm->Kelvaro->adopt(nuevaCompania);
    fdm->ConGeneral->adopt(nuevaGeneral);
    EClave->clear();
    fdm->usuario = u;
    // When the general row is missing, the user's name and the administrator flag keep their
    // previous values.
    if (!usuarioGeneral.isEmpty()) {
        fdm->nombre_usuario = usuarioGeneral.text(QStringLiteral("USUA_NOMBRE"));
        administrador = kelvaro::core::flagSet(usuarioGeneral.value(QStringLiteral("USUA_ADMIN")));
    }
    fdm->sucursal = sucursalNueva;
    if (!vend.isEmpty())
        vendedor = vend.toInt();
    if (!punto.isEmpty()) {
        punto_venta = punto;
        cliente_contado = clientePunto;
    }
    PCambioUsuario->hide();
}

// Clears only the password; BitBtn13Click clears both fields the next time the panel opens.
void Tfprincipal::BitBtn15Click()
{
    EClave->clear();
    PCambioUsuario->hide();
}

bool Tfprincipal::event(QEvent *e)
{
    // The first showing counts as the first activation too: without a window manager no window is
    // ever activated.
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && primera_activacion &&
        !m_activando && !m_activacion_pendiente) {
        m_activacion_pendiente = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_activacion_pendiente = false;
                FormActivate();
            },
            Qt::QueuedConnection);
    }
    return QMainWindow::event(e);
}

// Handles only key presses and mouse moves on widgets whose top-level window is this one; dialogs
// are windows of their own, so the events of the login and of the prompts pass untouched.
bool Tfprincipal::eventFilter(QObject *watched, QEvent *e)
{
    const QEvent::Type t = e->type();
    if ((t == QEvent::KeyPress || t == QEvent::MouseMove) && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
        // While locked, the event is swallowed and becomes an unlock attempt.
        if (pantalla_bloqueada) {
            desbloquear();
            return true;
        }
        // Swallows input while the cover is still up and no unlock prompt is running.
        if (PBloqueo->isVisible() && !m_desbloqueando)
            return true;
        if (t == QEvent::KeyPress) {
            reiniciar_bloqueo();
            const auto *k = static_cast<QKeyEvent *>(e);
            // Acts only on the focused widget: key events that propagate to parent widgets pass
            // through the filter again, and this test keeps F2 or Esc from firing twice.
            if (PCambioUsuario->isVisible() && kelvaro::core::withoutModifiers(k) &&
                watched == focusWidget()) {
                if (k->key() == Qt::Key_F2) {
                    BitBtn14Click();
                    return true;
                }
                if (k->key() == Qt::Key_Escape) {
                    BitBtn15Click();
                    return true;
                }
            }
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

// Refused while any sub-window is open, not only invoice windows.
void Tfprincipal::closeEvent(QCloseEvent *e)
{
    if (!m_mdi->subWindowList().isEmpty()) {
        Messages::warning(QString::fromUtf8(cierreVentanas));
        e->ignore();
        return;
    }
    // Clears the mark of the user under whom the general connection was opened.
    if (fdm && fdm->ConGeneral->isOpen()) {
        // Clears the connection mark of today only; an older date stays as the last connection. One
        // statement checks and clears, so a connection made meanwhile is never cleared on a stale reading.
        fdm->ConGeneral->exec(
            QStringLiteral("UPDATE USUARIO SET FECCON = NULL WHERE USUA_COD = :u AND FECCON = :hoy"),
            {{QStringLiteral("hoy"), Clock::today()}, {QStringLiteral("u"), fdm->ConGeneral->userName()}});
    }
    e->accept();
}

void Tfprincipal::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    // Keeps the cover the size of the window, whether it is shown or not.
    PBloqueo->setGeometry(rect());
}

// ---- Commands ----------------------------------------------------------------------------------------

void Tfprincipal::actualice_comandos()
{
    // Buttons are shown only for registered commands; "Salir" is always shown.
    for (const Boton &b : barra) {
        const QString titulo = u(b.titulo);
        if (auto *boton = PComandos->findChild<QPushButton *>(QLatin1String(b.objeto)))
            boton->setVisible(titulo == QLatin1String("Salir") || Comandos::registrado(titulo));
    }
    // Submenu actions follow the registry, and a submenu is shown when any of its actions is.
    // Plain actions follow their stored caption, and the whole menu is hidden when nothing in it
    // is visible.
    for (QMenu *menu : {Documentos1, Informes1}) {
        bool alguna = false;
        for (QMenu *m : menu->findChildren<QMenu *>()) {
            bool enSubmenu = false;
            for (QAction *a : m->actions()) {
                a->setVisible(Comandos::registrado(a->data().toString()));
                enSubmenu = enSubmenu || a->isVisible();
            }
            m->menuAction()->setVisible(enSubmenu);
            alguna = alguna || enSubmenu;
        }
        for (QAction *a : menu->actions()) {
            if (a->menu())
                continue;
            a->setVisible(Comandos::registrado(a->data().toString()));
            alguna = alguna || a->isVisible();
        }
        menu->menuAction()->setVisible(alguna);
    }
}

void Tfprincipal::actualice_menu_ventana()
{
    // The four window actions are enabled only while at least one sub-window exists.
    const bool hay = !m_mdi->subWindowList().isEmpty();
    for (QAction *a : {Organizar1, Cascada1, Cerrar1, Minimizartodas1})
        a->setEnabled(hay);
}

// Places the minimised sub-windows left to right along the bottom of the viewport. Two icons 160
// wide and 30 high in a viewport 600 high go to (0,570) and (160,570).
void Tfprincipal::organice_iconos()
{
    int x = 0;
    for (QMdiSubWindow *w : m_mdi->subWindowList()) {
        if (!w->isMinimized())
            continue;
        const QSize icono = w->minimumSizeHint();
        w->move(x, m_mdi->viewport()->height() - icono.height());
        x += icono.width();
    }
}

// Asks for the supervisor key; true when it is accepted.
bool Tfprincipal::autorizacion_cierre()
{
    return kelvaro::core::pedir_clave(kelvaro::core::Clave::Supervisor, this);
}

// Opens a new invoice without a key when the limit allows it. With "2" and one invoice open a
// second one opens; with two open, or with any value other than "SI" and one open, the front
// window comes back instead.
void Tfprincipal::AdvGlowButton1Click()
{
    if (punto_cerrado)
        return;
    const Comando *c = Comandos::buscar(QStringLiteral("Factura"));
    if (!c)
        return;
    const int abiertas = ventanas_factura();
    if (facturas_simultaneas == QLatin1String("SI") || abiertas == 0 ||
        (abiertas == 1 && facturas_simultaneas == QLatin1String("2"))) {
        abrir_ventana(*c, false);
        return;
    }
    // No new ticket: the cashier goes back to the window in front.
    const QList<QMdiSubWindow *> orden = m_mdi->subWindowList(QMdiArea::StackingOrder);
    if (!orden.isEmpty()) {
        QMdiSubWindow *frente = orden.constLast();
        if (frente->isMinimized())
            frente->showNormal();
        m_mdi->setActiveSubWindow(frente);
    }
}

void Tfprincipal::AdvGlowButton4Click()
{
    // Goes through closeEvent, so open sub-windows still block the exit.
    close();
}

void Tfprincipal::Acercade1Click()
{
    Tfacercade acerca(this);
    Modal::exec(&acerca);
}

// Unknown captions are ignored. The access check runs only for commands tied to a module; without
// the right, the command's rule either refuses it or sets the key flags and asks for the
// supervisor key.
void Tfprincipal::ejecutar_comando(const QString &titulo)
{
    const Comando *c = Comandos::buscar(titulo);
    if (!c)
        return;
    bool conClave = false;
    if (!c->modulo.isEmpty() && !fdm->valide_acceso(c->modulo, c->opcion)) {
        switch (c->sin_derecho) {
        case kelvaro::core::SinDerecho::Rechazar:
            Messages::warning(
                QStringLiteral("Acceso no permitido. Comuníquese con el administrador del sistema."));
            return;
        case kelvaro::core::SinDerecho::ClaveDevolucion:
            // A return clears all three key flags; a closing sets only clave_cierre.
            clave_cierre = clave_precio = clave_credito = false;
            break;
        case kelvaro::core::SinDerecho::ClaveCierre:
            clave_cierre = true;
            clave_precio = clave_credito = false;
            break;
        }
        // The prompt says itself why a key is refused.
        if (!autorizacion_cierre())
            return;
        // Tells the command's set-up that it was opened under a supervisor key.
        conClave = true;
    }
    abrir_ventana(*c, conClave);
}

// preparar runs even for commands that create no window. The QPointer becomes null if the widget
// is destroyed, which is also how creation can refuse to open.
void Tfprincipal::abrir_ventana(const Comando &c, bool con_clave)
{
    if (c.preparar)
        c.preparar(con_clave);
    if (!c.crear)
        return;
    // A window that refuses to open during its set-up comes back null.
    QPointer<QWidget> w = c.crear();
    if (!w)
        return;
    if (c.apertura == kelvaro::core::Apertura::Modal) {
        // A modal command's widget is run only if it is a dialog, and it is deleted in every case
        // once that returns.
        if (auto *d = qobject_cast<QDialog *>(w.data()))
            Modal::exec(d);
        delete w.data();
        return;
    }
    // Both the widget and its sub-window delete themselves on close, so closing the window frees
    // both.
    w->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = m_mdi->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    m_mdi->setActiveSubWindow(sub);
    actualice_menu_ventana();
}
