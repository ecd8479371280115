#pragma once

#include <QDate>
#include <QImage>
#include <QMainWindow>
#include <QString>
#include <optional>

namespace kelvaro::core {
struct Comando;
}

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMdiArea;
class QPushButton;
class QStatusBar;
class QTimer;
class StatusLine;

// The main point-of-sale window: the frame of every document window and the holder of the working context.
class Tfprincipal : public QMainWindow
{
    Q_OBJECT
public:
    explicit Tfprincipal(QWidget *parent = nullptr);
    ~Tfprincipal() override;

    QMdiArea *mdiArea() const { return m_mdi; }
    // Document windows open inside the frame, and how many of them are sale windows.
    int ventanas_documento() const;
    int ventanas_factura() const;

    // The application folder, from the program's settings key; empty (after telling the user) when missing.
    QString diraplicacion() const;
    // The database location prefix chosen at login; sibling company databases live below it.
    QString ubicaciondb() const { return servidor; }

    // ---- working context ------------------------------------------------------------------------
    bool primera_activacion = true;
    bool abrir_factura_inicial = true;
    QString separador = QStringLiteral("/");
    QString punto_venta;
    QString servidor;
    QString compania;
    QString nit_compania;
    QString nombre_compania;
    QString direccion_compania;
    QString telefonos_compania;
    QString encabezado_compania;
    QImage logo_compania;
    bool administrador = false;
    QString caja;
    QString bodega;
    QString prefijo;
    int items_factura = 0;
    bool prefijo_contado = false;
    QString lista_precios;
    QString fecha_trabajo;
    int vendedor = 0;
    QString nombre_vendedor;
    QString cliente_contado;
    bool punto_cerrado = false;
    QDate fecha_ultimo_cierre;
    QString factura_pendiente = QStringLiteral("0");
    QString total_pendiente;
    QString cliente_pendiente;
    // Devices of the point of sale.
    QString puerto_cajon;
    QString puerto_balanza;
    int balanza_longitud = 0;
    int balanza_posicion = 0;
    bool balanza_lectura = false;
    QString balanza_invertida;
    QString balanza_caracter;
    int balanza_lpeso = 0;
    bool balanza_opos = false;
    // Point-of-sale settings copied at the first activation.
    bool solo_codigos_barras = false;
    bool modificar_precios = false;
    bool imprimir_automatico = false;
    bool traer_codigos_busqueda = false;
    bool unidades_alternativas = false;
    bool precios_en_cero = false;
    bool recibido_menor = false;
    bool contabilizar_en_linea = false;
    bool numeracion_formas_pago = false;
    QString facturas_simultaneas;
    double tasa_cambio = 1.0;
    bool pantalla_bloqueada = false;
    bool clave_cierre = false;
    bool clave_precio = false;
    bool clave_credito = false;
    bool cierre_zeta = false;
    int mensaje_actual = 0;
    QString vendedor_filtro;
    QString cuenta_web;

    // The typed password is never kept: a prompt that must confirm the logged-in user asks here, which
    // checks it the way the login does (the server, or the stored hash of the embedded mode).
    bool clave_correcta(const QString &clave) const;

    // Set when the program is ending because the login was cancelled.
    bool programa_terminado = false;

    // ---- widgets ----------------------------------------------------------------------------------
    QLabel *LCompania;
    QLineEdit *ECompania;
    QLabel *LabMaxcaja;
    QPushButton *BitBtn12; // "Bloq.Pant."
    QPushButton *BitBtn13; // "C.Usuario"
    QWidget *AdvPanel2;
    StatusLine *StatusBar1;
    QLabel *LRevision;
    QWidget *PCambioUsuario;
    QLineEdit *EUsuario;
    QLineEdit *EClave;
    QPushButton *BitBtn14; // "F2:Entrar"
    QPushButton *BitBtn15; // "Esc: Salir"
    QWidget *PBloqueo;     // covers the window while the screen is locked
    QTimer *Timer1;
    QTimer *Timer2;
    QTimer *Timer3;
    QTimer *Tbloqueo;
    // The command bar (left panel): one button per command, shown once its window is registered.
    QWidget *PComandos;
    QPushButton *AdvGlowButton1; // "Factura"
    QPushButton *AdvGlowButton4; // "Salir"
    // The main menu's entries of the commands and of the document windows.
    QMenu *Documentos1;
    QMenu *Informes1;
    QMenu *Ventana1;
    QAction *Salir1;
    QAction *Nuevafactura1;
    QAction *Organizar1;
    QAction *Cascada1;
    QAction *Cerrar1;
    QAction *Minimizartodas1;
    QAction *Acercade1;

    void FormCreate();
    void FormActivate();
    // The day's rate of the default foreign currency: stored, asked in the daily rate window, or 1.0.
    // False when the default currency setting is not a number (reported to the error handler).
    bool establecer_tasa_cambio();
    void Timer2Timer();
    void TbloqueoTimer();
    void BitBtn12Click();
    void BitBtn13Click();
    void BitBtn14Click();
    void BitBtn15Click();
    // The password prompt after a key press or mouse move on the locked screen.
    void desbloquear();
    // A key press restarts the idle countdown.
    void reiniciar_bloqueo();

    // ---- Commands --------------------------------------------------------------------------------
    // "Factura": a new sale window, or the front one, by the simultaneous-tickets setting.
    void AdvGlowButton1Click();
    // "Salir": closes the main window (refused while a document window is open).
    void AdvGlowButton4Click();
    void Acercade1Click();
    // Any registered command by its caption: right, supervisor key, hand-over, window.
    void ejecutar_comando(const QString &titulo);
    // Shows the commands whose windows are registered, hides the rest.
    void actualice_comandos();
    // The "&Ventana" entries are enabled while a document window is open.
    void actualice_menu_ventana();
    // Icons of the minimised document windows in a row along the bottom of the frame.
    void organice_iconos();
    // The supervisor-key prompt; true when it was answered with a valid key.
    bool autorizacion_cierre();
    // Ends the program (a cancelled login, a point that cannot keep selling).
    void terminar_programa();
    // Shows a window as a document window of the frame, which deletes it when it is closed.
    void abrir_documento(QWidget *w);

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

    // The status line at the bottom, where the main data module shows its warnings and notices; and the
    // logged-in user's administrator flag (set by the login), which grants every right.

private:
    void bloquear();
    // A whole-number setting; a value that is not one is reported to the error handler.
    std::optional<int> entero_configuracion(const QString &modulo, const QString &categoria,
                                            const QString &propiedad);
    QString ubicacion_general() const;
    void abrir_ventana(const kelvaro::core::Comando &c, bool con_clave);

    QMdiArea *m_mdi;
    bool m_activando = false;
    bool m_activacion_pendiente = false;
    bool m_desbloqueando = false;
};

extern Tfprincipal *fprincipal;
