#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The print window of a sales return ("Imprimir devolución"), created for the return a caller leaves in
// Tfdmfact::id_impr_devolucion. Its creation sends the return's electronic credit note when it must (to
// the provider its numbering authorisation names) and stores the answer in the return; only then is the
// window shown. F2 and Enter print the return with its layout, Esc leaves.
class Tfimprdevolucion : public QDialog
{
    Q_OBJECT
public:
    explicit Tfimprdevolucion(QWidget *parent = nullptr);
    ~Tfimprdevolucion() override;

    // ---- controls ----
    QSpinBox *Copias;
    QCheckBox *ckmoneda;
    QCheckBox *ckOrden;
    QPushButton *SpeedButton1;   // "F2: Imprimir"
    QPushButton *AdvGlowButton1; // "F12:Email"
    QPushButton *SBSalir;        // "Esc:Salir"
    QLabel *Label1;

    // ---- state of the window (its creation sets it) ----
    QString id_devolucion;
    bool anulada = false;
    QString nro_nce; // the credit note's CUDE
    bool remision_ref = false;
    bool modo_debug = false;
    QString token_empresa;
    QString token_clave;
    QString url_proveedor;
    QString proveedor_envio;
    QString traza_envio;
    QString cuerpo_envio;
    QString tipo_solicitud;
    QString token_acceso;
    QString nombre_pdf;
    bool generando_pdf = false;
    bool impresion_electronica = false;
    bool impresion_formato = false;
    bool orden_entrega = false;
    QString imprimir_ceros;
    QString observaciones_memo;
    QString previsualizar;
    bool orden_grupo = false;

    void FormCreate();
    void SpeedButton1Click();
    void SBSalirClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void envie_nota_credito(const QString &prefijo, const QString &numero, int vendedor, const QString &nit);
    // Renders the graphic representation of the return into a PDF file; false without a layout.
    bool renderice(const QString &pdf);
};
