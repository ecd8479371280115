#pragma once

#include <QDialog>

#include "platform/print/page_document.h"
#include "platform/print/report_system.h"

class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolButton;

// The report preview: the rendered pages one at a time with page and zoom controls, printing and
// opening a PDF file.
class TFormMyPreview : public QDialog
{
    Q_OBJECT
public:
    explicit TFormMyPreview(kelvaro::print::ReportSystem *reportSystem, QWidget *parent = nullptr);

    // Shows the pages; the page-count label follows.
    void setDocument(kelvaro::print::PageDocument doc);
    const kelvaro::print::PageDocument &document() const { return m_doc; }
    int pageCount() const { return m_doc.pageCount(); }
    int currentPage() const { return m_page; } // 1-based
    int zoom() const { return m_zoom; }
    bool closed() const { return m_closed; }

    void gotoPage(int page);
    void setZoom(int zoom);
    // Shadow under the page, in pixels at zoom 100.
    static constexpr int ShadowDepth = 2;

    QScrollArea *ScrollBox1;
    QLabel *PageImage;
    QToolButton *PrimeraPagina;
    QToolButton *PaginaAnterior;
    QToolButton *PaginaSiguiente;
    QToolButton *UltimaPagina;
    QLineEdit *NumeroPagina;
    QLabel *TotalPaginas;
    QSpinBox *Zoom;
    QToolButton *AumentarZoom;
    QToolButton *DisminuirZoom;
    QToolButton *ImprimirReporte;
    QToolButton *AbrirArchivo;
    QToolButton *Cerrar;

public slots:
    void PrimeraPaginaClick() { gotoPage(1); }
    void PaginaAnteriorClick() { gotoPage(m_page - 1); }
    void PaginaSiguienteClick() { gotoPage(m_page + 1); }
    void UltimaPaginaClick() { gotoPage(pageCount()); }
    void NumeroPaginaExit();
    void AumentarZoomClick();
    void DisminuirZoomClick();
    void ImprimirReporteClick();
    void AbrirArchivoClick();
    // Loads a PDF file into the preview; false when it cannot be read.
    bool openFile(const QString &fileName);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void done(int r) override;

private:
    void renderPage();
    void scrollTo(bool bottom);
    void scrollOrTurn(int step);
    bool atTop() const;
    bool atBottom() const;

    kelvaro::print::ReportSystem *m_rs;
    kelvaro::print::PageDocument m_doc;
    int m_page = 0;
    int m_zoom = 100;
    bool m_closed = false;
};

// Makes the print-options window and this preview the ones every report system shows.
void installPrintWindows();
