/*
 * Shows a report's pages one image at a time in a scrolling dialog, with page and zoom controls,
 * printing and opening PDF files. It also installs this dialog and the print-options window as the
 * report system's default hooks. setDocument loads a PageDocument and goes to page 1. gotoPage and
 * setZoom each re-render only when their value changes, and renderPage draws the current page at a
 * resolution scaled by zoom, with a drop shadow. Paging keys scroll within a page and move on into
 * the neighbouring page at its edge.
 */
#include "core/tformmypreview.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/tdtsetupform.h"
#include "platform/data/dberror.h"
#include "platform/print/pdf_print.h"
#include "platform/print/print_output.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

using kelvaro::print::PageDocument;
using kelvaro::print::ReportSystem;

namespace {
// Creates the button without a parent; the layout gives it the dialog as parent when it is
// installed.
QToolButton *toolButton(const char *name, const QString &hint, const QString &text)
{
    auto *b = new QToolButton;
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setText(text);
    return b;
}

// Wraps a message as a DbError and sends it to the shared error reporter, so preview failures go
// the same way as database errors.
void reportFailure(const QString &message)
{
    kelvaro::data::reportError(kelvaro::data::DbError::fromMessage(message));
}
} // namespace

TFormMyPreview::TFormMyPreview(ReportSystem *reportSystem, QWidget *parent)
    : QDialog(parent)
    , ScrollBox1(new QScrollArea)
    , PageImage(new QLabel)
    , PrimeraPagina(toolButton("PrimeraPagina", QStringLiteral("Primera página"), QStringLiteral("|<")))
    , PaginaAnterior(toolButton("PaginaAnterior", QStringLiteral("Página anterior"), QStringLiteral("<")))
    , PaginaSiguiente(toolButton("PaginaSiguiente", QStringLiteral("Página siguiente"), QStringLiteral(">")))
    , UltimaPagina(toolButton("UltimaPagina", QStringLiteral("Ultima página"), QStringLiteral(">|")))
    , NumeroPagina(new QLineEdit)
    , TotalPaginas(new QLabel)
    , Zoom(new QSpinBox)
    , AumentarZoom(toolButton("AumentarZoom", QStringLiteral("Aumentar zoom"), QStringLiteral("+")))
    , DisminuirZoom(toolButton("DisminuirZoom", QStringLiteral("Disminuir zoom"), QStringLiteral("-")))
    , ImprimirReporte(
          toolButton("ImprimirReporte", QStringLiteral("Imprimir reporte"), QStringLiteral("Imprimir")))
    , AbrirArchivo(toolButton("AbrirArchivo", QStringLiteral("Abrir archivo"), QStringLiteral("Abrir")))
    , Cerrar(toolButton("Cerrar", QStringLiteral("Cerrar"), QStringLiteral("Cerrar")))
    , m_rs(reportSystem)
{
    setObjectName(QStringLiteral("FormMyPreview"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    PageImage->setObjectName(QStringLiteral("PageImage"));
    NumeroPagina->setObjectName(QStringLiteral("NumeroPagina"));
    TotalPaginas->setObjectName(QStringLiteral("TotalPaginas"));
    Zoom->setObjectName(QStringLiteral("Zoom"));
    Zoom->setRange(10, 100);
    Zoom->setSingleStep(10);
    // Set before the signal is connected, so this value triggers no render.
    Zoom->setValue(100);
    NumeroPagina->setMaximumWidth(60);

    PageImage->setAlignment(Qt::AlignCenter);
    ScrollBox1->setWidget(PageImage);
    // The label fills the viewport, and its centre alignment keeps a small page in the middle.
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setAlignment(Qt::AlignCenter);
    ScrollBox1->setBackgroundRole(QPalette::Dark);

    auto *tools = new QHBoxLayout;
    tools->addWidget(PrimeraPagina);
    tools->addWidget(PaginaAnterior);
    tools->addWidget(NumeroPagina);
    tools->addWidget(TotalPaginas);
    tools->addWidget(PaginaSiguiente);
    tools->addWidget(UltimaPagina);
    tools->addSpacing(16);
    tools->addWidget(new QLabel(QStringLiteral("Zoom:")));
    tools->addWidget(Zoom);
    tools->addWidget(AumentarZoom);
    tools->addWidget(DisminuirZoom);
    tools->addSpacing(16);
    tools->addWidget(ImprimirReporte);
    tools->addWidget(AbrirArchivo);
    tools->addStretch();
    tools->addWidget(Cerrar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(ScrollBox1, 1);

    connect(PrimeraPagina, &QToolButton::clicked, this, &TFormMyPreview::PrimeraPaginaClick);
    connect(PaginaAnterior, &QToolButton::clicked, this, &TFormMyPreview::PaginaAnteriorClick);
    connect(PaginaSiguiente, &QToolButton::clicked, this, &TFormMyPreview::PaginaSiguienteClick);
    connect(UltimaPagina, &QToolButton::clicked, this, &TFormMyPreview::UltimaPaginaClick);
    connect(NumeroPagina, &QLineEdit::editingFinished, this, &TFormMyPreview::NumeroPaginaExit);
    connect(Zoom, qOverload<int>(&QSpinBox::valueChanged), this, &TFormMyPreview::setZoom);
    connect(AumentarZoom, &QToolButton::clicked, this, &TFormMyPreview::AumentarZoomClick);
    connect(DisminuirZoom, &QToolButton::clicked, this, &TFormMyPreview::DisminuirZoomClick);
    connect(ImprimirReporte, &QToolButton::clicked, this, &TFormMyPreview::ImprimirReporteClick);
    connect(AbrirArchivo, &QToolButton::clicked, this, &TFormMyPreview::AbrirArchivoClick);
    connect(Cerrar, &QToolButton::clicked, this, &QDialog::reject);
    // Keys reach the window, not the page area, so that the page keys always work.
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
}

// m_page is reset to 0 so that gotoPage(1) sees a change and renders, even when the previous
// document was also on page 1.
void TFormMyPreview::setDocument(PageDocument doc)
{
    m_doc = std::move(doc);
    TotalPaginas->setText(QStringLiteral("de ") + QString::number(m_doc.pageCount()));
    m_page = 0;
    gotoPage(1);
}

// An empty document does nothing. Otherwise the page is clamped: with 5 pages, 9 gives 5 and 0
// gives 1. The field is rewritten even when the page is unchanged, which replaces out-of-range
// text the user typed.
void TFormMyPreview::gotoPage(int page)
{
    if (m_doc.isEmpty())
        return;
    page = qBound(1, page, m_doc.pageCount());
    if (page != m_page) {
        m_page = page;
        renderPage();
    }
    NumeroPagina->setText(QString::number(m_page));
}

// Text that is not a number puts the current page number back in the field.
void TFormMyPreview::NumeroPaginaExit()
{
    bool ok = false;
    const int page = NumeroPagina->text().toInt(&ok);
    if (ok)
        gotoPage(page);
    else
        NumeroPagina->setText(QString::number(m_page));
}

// Clamped to the spin box range. Example: setZoom(5) clamps to 10, and setting the spin box
// re-enters here with 10, which stores m_zoom and renders. The outer call then finds zoom equal to
// m_zoom and returns, so the page renders once.
void TFormMyPreview::setZoom(int zoom)
{
    zoom = qBound(10, zoom, 100);
    if (Zoom->value() != zoom)
        Zoom->setValue(zoom); // comes back here through the signal
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    renderPage();
}

void TFormMyPreview::AumentarZoomClick()
{
    setZoom(m_zoom + 10);
}

void TFormMyPreview::DisminuirZoomClick()
{
    // At the lowest zoom, 10, the click does nothing.
    if (m_zoom > 10)
        setZoom(m_zoom - 10);
}

// Draws the current page on a transparent pixmap. A black rectangle is offset by the shadow depth,
// and the page is drawn over it at the origin, so the shadow shows only along the right and bottom
// edges.
void TFormMyPreview::renderPage()
{
    if (m_doc.isEmpty() || m_page < 1)
        return;
    // Zoom 100 shows the sheet at its real size on this screen.
    const double dpi = logicalDpiX() * m_zoom / 100.0;
    // Pages are counted from 1 here and from 0 in the document.
    const QImage page = m_doc.pageImage(m_page - 1, dpi);
    // Scales the shadow with zoom but keeps it at least one pixel wide.
    const int shadow = qMax(1, ShadowDepth * m_zoom / 100);
    QPixmap pix(page.width() + shadow, page.height() + shadow);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.fillRect(shadow, shadow, page.width(), page.height(), Qt::black);
    p.drawImage(0, 0, page);
    p.end();
    PageImage->setPixmap(pix);
}

void TFormMyPreview::ImprimirReporteClick()
{
    if (m_doc.isEmpty())
        return;
    // Without printers the error is reported before the options window opens.
    if (kelvaro::print::installedPrinters().isEmpty()) {
        reportFailure(QStringLiteral("No hay impresoras instaladas."));
        return;
    }
    // The print-options window in its range mode chooses printer, copies and pages; the caller's own
    // settings are the start and stay as they were.
    ReportSystem rs = m_rs ? *m_rs : ReportSystem();
    TdtSetupForm form(&rs, this);
    form.setWindowTitle(rs.setupTitle);
    form.setRangeMode(true, m_doc.pageCount());
    if (form.Execute() != QDialog::Accepted)
        return;
    // Prints with the options chosen in the window, and reports a failure as an error.
    if (!rs.print(m_doc))
        reportFailure(QStringLiteral("No se pudo imprimir el reporte."));
}

// Returns false when the file gives no pages; the document already shown then stays.
bool TFormMyPreview::openFile(const QString &fileName)
{
    // Each page of the file becomes a picture of the whole sheet, drawn at print resolution.
    std::optional<PageDocument> doc = kelvaro::print::pdfPages(fileName, 150);
    if (!doc)
        return false;
    setDocument(std::move(*doc));
    setWindowTitle(QApplication::applicationDisplayName() + QStringLiteral(" - [ ") + fileName +
                   QStringLiteral(" ]"));
    return true;
}

// Opens a dialog that picks a single existing PDF. Cancelling, or a dialog that returns no file,
// does nothing. A file that cannot be read is reported with its name.
void TFormMyPreview::AbrirArchivoClick()
{
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Documento PDF (*.pdf)"));
    if (kelvaro::ui::Modal::exec(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    if (!openFile(file))
        reportFailure(QStringLiteral("No se pudo abrir el archivo ") + file);
}

bool TFormMyPreview::atTop() const
{
    // When the page fits without scrolling, value, minimum and maximum are equal, so both edge
    // tests hold and any step turns the page.
    return ScrollBox1->verticalScrollBar()->value() <= ScrollBox1->verticalScrollBar()->minimum();
}

bool TFormMyPreview::atBottom() const
{
    return ScrollBox1->verticalScrollBar()->value() >= ScrollBox1->verticalScrollBar()->maximum();
}

void TFormMyPreview::scrollTo(bool bottom)
{
    QScrollBar *v = ScrollBox1->verticalScrollBar();
    v->setValue(bottom ? v->maximum() : v->minimum());
}

// Example: PageUp at the top of page 3 shows page 2 scrolled to its bottom. PageDown at the bottom
// of the last page only moves the scroll bar, which is already at its maximum.
void TFormMyPreview::scrollOrTurn(int step)
{
    // At the edge of a page the scroll goes on into the next or previous page, at its near end.
    if (step < 0 && atTop() && m_page > 1) {
        gotoPage(m_page - 1);
        scrollTo(true);
    } else if (step > 0 && atBottom() && m_page < pageCount()) {
        gotoPage(m_page + 1);
        scrollTo(false);
    } else {
        QScrollBar *v = ScrollBox1->verticalScrollBar();
        v->setValue(v->value() + step);
    }
}

void TFormMyPreview::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is dropped so keypad keys act like the main ones.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    QScrollBar *v = ScrollBox1->verticalScrollBar();
    QScrollBar *h = ScrollBox1->horizontalScrollBar();
    // Without modifiers or with Ctrl, PageUp, PageDown, Up and Down scroll and may turn the page,
    // while Home and End only move within the current page.
    if (mods == Qt::NoModifier || mods == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_PageUp:
            scrollOrTurn(-v->pageStep());
            return;
        case Qt::Key_PageDown:
            scrollOrTurn(v->pageStep());
            return;
        case Qt::Key_Home:
            scrollTo(false);
            return;
        case Qt::Key_End:
            scrollTo(true);
            return;
        case Qt::Key_Up:
            scrollOrTurn(-v->singleStep());
            return;
        case Qt::Key_Down:
            scrollOrTurn(v->singleStep());
            return;
        default:
            break;
        }
    }
    // Ctrl with arrows scrolls sideways by a line, and Ctrl+Shift by a screen.
    if (mods & Qt::ControlModifier) {
        const bool screen = mods & Qt::ShiftModifier;
        const int step = screen ? h->pageStep() : h->singleStep();
        if (event->key() == Qt::Key_Left) {
            h->setValue(h->value() - step);
            return;
        }
        if (event->key() == Qt::Key_Right) {
            h->setValue(h->value() + step);
            return;
        }
    }
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    const QString text = event->text();
    // Single letters without Ctrl or Alt: only lowercase x closes, while e, n and p act in either
    // case through the same handlers as the buttons.
    if (text.size() == 1 && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        switch (text.at(0).unicode()) {
        case 'x':
            reject();
            return;
        case 'e':
        case 'E':
            UltimaPaginaClick();
            return;
        case 'n':
        case 'N':
            PaginaSiguienteClick();
            return;
        case 'p':
        case 'P':
            PaginaAnteriorClick();
            return;
        default:
            break;
        }
    }
    // Every other key is ignored, so that nothing in the window acts on it by accident.
    event->accept();
}

// Accept, reject, Cerrar and Escape all end here, so m_closed is set whichever way the dialog
// closes.
void TFormMyPreview::done(int r)
{
    m_closed = true;
    QDialog::done(r);
}

void installPrintWindows()
{
    // Installs two hooks. The first opens the print-options window in its non-range mode and
    // reports whether the user accepted. The second shows the preview sized and titled from the
    // report system's settings.
    ReportSystem::setDefaultHooks(
        [](ReportSystem &rs) {
            TdtSetupForm form(&rs);
            form.setWindowTitle(rs.setupTitle);
            form.setRangeMode(false);
            return form.Execute() == QDialog::Accepted;
        },
        [](ReportSystem &rs, PageDocument &doc) {
            TFormMyPreview preview(&rs, QApplication::activeWindow());
            preview.setWindowTitle(rs.previewTitle);
            preview.resize(rs.previewWidth, rs.previewHeight);
            if (rs.previewMaximized)
                preview.setWindowState(Qt::WindowMaximized);
            preview.setDocument(std::move(doc));
            // Modal previews, and every preview while messages are scripted, run through
            // Modal::exec.
            if (rs.previewModal || kelvaro::ui::Messages::scripted()) {
                kelvaro::ui::Modal::exec(&preview);
                return;
            }
            // A preview that is not modal still keeps the caller waiting until it is closed.
            QEventLoop wait;
            QObject::connect(&preview, &QDialog::finished, &wait, &QEventLoop::quit);
            preview.show();
            wait.exec();
        });
}
