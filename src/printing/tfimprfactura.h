#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <optional>

#include "printing/print_data.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace kelvaro::printing {
class InvoiceCodes;
}

// The sales invoice print window (caption " Impresión de facturas"), created for the invoice a caller
// leaves in Tfdmfact::id_impr_factura. Its creation sends the electronic invoice when it must (the
// dispatch of the einvoice folder) and prepares the print; its print action ("F2: Imprimir") prints the
// invoice's electronic PDF, or the invoice with its layout: copies, the copy counter and the audit row,
// the second printer and the PDF copy. The point-of-sale ticket runs the print action at once; the
// invoice consultation shows the window for the user to press F2.
class Tfimprfactura : public QDialog
{
    Q_OBJECT
public:
    explicit Tfimprfactura(QWidget *parent = nullptr);
    ~Tfimprfactura() override;

    // ---- controls ----
    QPushButton *SpeedButton1; // "F2: Imprimir"
    QPushButton *SBSalir;      // "Esc:Salir"
    QSpinBox *Copias;
    QCheckBox *ckmoneda;
    QLabel *Label1;

    // ---- state of the window (its creation sets it) ----
    QString id_factura;
    QString nombre_pdf;
    bool generando_repgrafica = false;
    bool forzar_formato = false;
    bool imprimible = false;
    bool enviando = false;
    bool modo_debug = false;
    QString previsualizar;
    QString imprimir_ceros;
    QString observaciones_memo;
    bool descuentos_adicionales = false;
    bool formato_por_items = false;
    bool anulada = false;
    bool impresora_fe = false;
    bool segunda_impresora = false;
    QString prefijo_formato;
    QString carpeta_copia_pdf;
    QString token_empresa;
    QString token_clave;
    QString url_proveedor;
    QString repgrafica_propia;
    QString plantilla_repgrafica;
    int pagina = 1;
    int lineas_pagina = 0;
    int linea_contable = 1;
    QImage imagen_qr;

    void FormCreate();
    void SpeedButton1Click();
    void ckmonedaClick();
    void SBSalirClick();

    // The layout prefix the print action uses for this invoice (AIU, by items, F10, currency, prefix).
    QString formato_elegido();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    enum class Destino { Impresora, Archivo };
    // Loads the print rows: the creation's (rows whose article begins with four blanks left out) or the
    // print action's and the currency switch's.
    bool cargue_filas(bool paraEnvio, bool bodegaGrupo);
    // One run of the invoice's layout; nullopt when the layout has no row.
    std::optional<bool> imprima(const QString &formato, Destino destino, const QString &archivo,
                                bool conDialogo);
    // The invoice's electronic PDF, stored or fetched from its provider, printed without a window.
    void imprima_pdf_electronico();
    void opciones_impresion();

    std::optional<kelvaro::printing::PrintData> m_filas;
    QString m_orden;
};
