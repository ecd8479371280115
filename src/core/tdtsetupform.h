#pragma once

#include <QDialog>

#include "platform/print/report_system.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// The print-options window: printer, copies, destination (printer, preview or a PDF file) and, when
// printing from the preview, the range of pages. It reads its choices from the report system and writes
// them back when the user presses OK.
class TdtSetupForm : public QDialog
{
    Q_OBJECT
public:
    explicit TdtSetupForm(kelvaro::print::ReportSystem *reportSystem, QWidget *parent = nullptr);

    // The file formats offered for the file destination. Only PDF can be written here; it takes the
    // place of the snapshot and raw printer-output formats.
    struct Format
    {
        QString name;
        QString filter;
        QString extension;
    };
    static const std::vector<Format> &formats();

    // Range mode is the one used from the preview's print: the page range instead of the destination.
    void setRangeMode(bool on, int pageCount = 0);
    bool rangeMode() const { return m_rangeMode; }

    // Fills the window from the report system and shows it modally; Accepted or Rejected.
    int Execute();

    // The printer line: the printer's name, or that no printer is installed.
    static QString printerLabelText(const QString &printer);

    QLabel *LabelImpresora;
    QPushButton *Configurar;
    QLineEdit *Copias;
    QCheckBox *Intercalar;
    QCheckBox *Duplex;
    QGroupBox *PaginaDestino;
    QRadioButton *Impresora;
    QRadioButton *VistaPreliminar;
    QRadioButton *Archivo;
    QLineEdit *NombreArchivo;
    QToolButton *Examinar;
    QComboBox *Formato;
    QGroupBox *PaginaRango;
    QRadioButton *Todas;
    QRadioButton *Seleccion;
    QLineEdit *TextoSeleccion;
    QRadioButton *Paginas;
    QLabel *LabelDesde;
    QLineEdit *Desde;
    QLabel *LabelHasta;
    QLineEdit *Hasta;
    QPushButton *OK;
    QPushButton *Cancelar;
    QFileDialog *SaveDialog;

public slots:
    void FormCreate();
    void FormShow();
    void DestinoClick();
    void NombreArchivoChange();
    void ExaminarClick();
    void FormatoChange(int index);
    void ConfigurarClick();
    void OKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool hasPrinter() const;
    void showPageFields(bool on);
    void updateOptions();

    kelvaro::print::ReportSystem *m_rs;
    bool m_rangeMode = false;
    int m_pageCount = 0;
};
