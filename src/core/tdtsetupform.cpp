/*
 * Builds a modal print-options dialog that loads the report system's printer, copy, collate,
 * duplex and destination settings into its widgets and writes the user's choices back. Execute
 * runs FormShow before the modal loop, so every showing refills the widgets from the report
 * system's current values. The dialog has two modes. In destination mode the user picks printer,
 * preview or a PDF file. In range mode, set through setRangeMode, the destination group is hidden
 * and a page range is chosen instead. DestinoClick keeps the file fields, the setup button, OK and
 * the printer options in step with the choice and with what the report system allows.
 * ConfigurarClick and OKClick are the two methods that write back into the report system.
 */
#include "core/tdtsetupform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/print/print_output.h"
#include "platform/ui/file_names.h"
#include "platform/ui/modal.h"

using kelvaro::print::ReportSystem;

namespace {
// Sets a widget's object name and returns the widget, so each member can be created and named
// inside the constructor's initializer list.
template<typename T>
T *named(T *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}
} // namespace

// Built once on first call. FormShow fills the format combo and the save dialog's name filters
// from this vector in the same order, so a combo index, a filter index and a vector index all name
// the same format.
const std::vector<TdtSetupForm::Format> &TdtSetupForm::formats()
{
    static const std::vector<Format> f = {{QStringLiteral("Documento PDF (PDF)"),
                                           QStringLiteral("Documento PDF (*.pdf)"), QStringLiteral("pdf")}};
    return f;
}

// Every widget is created in the initializer list, so the body can lay them out at once. The
// widgets become children of this dialog through the layouts, and SaveDialog is parented directly.
// m_rs is not deleted here and is used by every later method, so it must stay valid while the
// dialog is in use.
TdtSetupForm::TdtSetupForm(ReportSystem *reportSystem, QWidget *parent)
    : QDialog(parent)
    , LabelImpresora(named(new QLabel, "LabelImpresora"))
    , Configurar(named(new QPushButton(QStringLiteral("Configurar")), "Configurar"))
    , Copias(named(new QLineEdit, "Copias"))
    , Intercalar(named(new QCheckBox(QStringLiteral("in&tercalar")), "Intercalar"))
    , Duplex(named(new QCheckBox(QStringLiteral("&Duplex")), "Duplex"))
    , PaginaDestino(named(new QGroupBox(QStringLiteral("Destino del reporte ")), "PaginaDestino"))
    , Impresora(named(new QRadioButton(QStringLiteral("&Impresora")), "Impresora"))
    , VistaPreliminar(named(new QRadioButton(QStringLiteral("&Vista preliminar")), "VistaPreliminar"))
    , Archivo(named(new QRadioButton(QStringLiteral("&Archivo")), "Archivo"))
    , NombreArchivo(named(new QLineEdit, "NombreArchivo"))
    , Examinar(named(new QToolButton, "Examinar"))
    , Formato(named(new QComboBox, "Formato"))
    , PaginaRango(named(new QGroupBox(QStringLiteral("Print Range")), "PaginaRango"))
    , Todas(named(new QRadioButton(QStringLiteral("All")), "Todas"))
    , Seleccion(named(new QRadioButton(QStringLiteral("Selection")), "Seleccion"))
    , TextoSeleccion(named(new QLineEdit, "TextoSeleccion"))
    , Paginas(named(new QRadioButton(QStringLiteral("Pages")), "Paginas"))
    , LabelDesde(named(new QLabel(QStringLiteral("From")), "LabelDesde"))
    , Desde(named(new QLineEdit, "Desde"))
    , LabelHasta(named(new QLabel(QStringLiteral("to")), "LabelHasta"))
    , Hasta(named(new QLineEdit, "Hasta"))
    , OK(named(new QPushButton(QStringLiteral("OK")), "OK"))
    , Cancelar(named(new QPushButton(QStringLiteral("Cancelar")), "Cancelar"))
    , SaveDialog(named(new QFileDialog(this), "SaveDialog"))
    , m_rs(reportSystem)
{
    setObjectName(QStringLiteral("dtSetupForm"));
    setWindowTitle(QStringLiteral("Opciones de impresión"));

    auto *printerBox = new QGroupBox(QStringLiteral("Impresora seleccionada"));
    auto *printerRow = new QHBoxLayout(printerBox);
    printerRow->addWidget(LabelImpresora, 1);
    printerRow->addWidget(Configurar);

    auto *optionsBox = new QGroupBox(QStringLiteral("Opciones "));
    auto *optionsRow = new QHBoxLayout(optionsBox);
    auto *copiesLabel = new QLabel(QStringLiteral("&Copias"));
    copiesLabel->setBuddy(Copias);
    // The pattern also accepts empty text and any number of digits, so OKClick still checks the
    // conversion and keeps the stored copy count when it fails.
    Copias->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Copias));
    Copias->setMaximumWidth(60);
    optionsRow->addWidget(copiesLabel);
    optionsRow->addWidget(Copias);
    optionsRow->addWidget(Intercalar);
    optionsRow->addWidget(Duplex);
    optionsRow->addStretch();

    auto *dest = new QGridLayout(PaginaDestino);
    dest->addWidget(Impresora, 0, 0);
    dest->addWidget(VistaPreliminar, 1, 0);
    dest->addWidget(Archivo, 2, 0);
    Examinar->setText(QStringLiteral("..."));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(NombreArchivo, 1);
    fileRow->addWidget(Examinar);
    dest->addLayout(fileRow, 3, 0, 1, 2);
    dest->addWidget(new QLabel(QStringLiteral("Formato:")), 4, 0);
    dest->addWidget(Formato, 4, 1);

    auto *range = new QGridLayout(PaginaRango);
    range->addWidget(Todas, 0, 0);
    range->addWidget(Seleccion, 1, 0);
    range->addWidget(TextoSeleccion, 1, 1, 1, 3);
    range->addWidget(Paginas, 2, 0);
    range->addWidget(LabelDesde, 2, 1);
    range->addWidget(Desde, 2, 2);
    range->addWidget(LabelHasta, 2, 3);
    range->addWidget(Hasta, 2, 4);
    // Allows only digits, commas and hyphens, as in "1-3,5". The text is handed to the report
    // system unparsed.
    TextoSeleccion->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,\\-]*")), TextoSeleccion));
    // Limits both bounds to 1 through 9999; 9999 is also the last page OKClick uses by default.
    // Intermediate text such as an empty field can remain, and OKClick then keeps its default
    // bound.
    Desde->setValidator(new QIntValidator(1, 9999, Desde));
    Hasta->setValidator(new QIntValidator(1, 9999, Hasta));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Cancelar);
    OK->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(printerBox);
    layout->addWidget(optionsBox);
    layout->addWidget(PaginaDestino);
    layout->addWidget(PaginaRango);
    layout->addLayout(buttons);

    // In save mode with a pdf default suffix, a name chosen without an extension gets ".pdf" added
    // by the dialog.
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setDefaultSuffix(QStringLiteral("pdf"));
    SaveDialog->setFileMode(QFileDialog::AnyFile);
    SaveDialog->setOption(QFileDialog::DontUseNativeDialog, true);

    // A change of destination emits toggled twice, once for the button turned off and once for the
    // one turned on. DestinoClick only reads the current state, so the repeated call gives the
    // same result.
    connect(Impresora, &QRadioButton::toggled, this, &TdtSetupForm::DestinoClick);
    connect(VistaPreliminar, &QRadioButton::toggled, this, &TdtSetupForm::DestinoClick);
    connect(Archivo, &QRadioButton::toggled, this, &TdtSetupForm::DestinoClick);
    connect(NombreArchivo, &QLineEdit::textChanged, this, &TdtSetupForm::NombreArchivoChange);
    connect(Examinar, &QToolButton::clicked, this, &TdtSetupForm::ExaminarClick);
    // Choosing a format selects the matching filter in the save dialog, which keeps the combo and
    // the dialog in step.
    connect(Formato, qOverload<int>(&QComboBox::currentIndexChanged), this, &TdtSetupForm::FormatoChange);
    connect(Configurar, &QPushButton::clicked, this, &TdtSetupForm::ConfigurarClick);
    connect(OK, &QPushButton::clicked, this, &TdtSetupForm::OKClick);
    connect(Cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Runs last, so its disabling and hiding act on widgets that are already laid out and
    // connected.
    FormCreate();
}

// Sets the starting state. FormShow later shows one of the two groups, and DestinoClick re-enables
// the file fields when the file destination is chosen.
void TdtSetupForm::FormCreate()
{
    showPageFields(false);
    Seleccion->setEnabled(false);
    TextoSeleccion->setEnabled(false);
    NombreArchivo->setEnabled(false);
    Examinar->setEnabled(false);
    PaginaRango->hide();
}

void TdtSetupForm::showPageFields(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *>{LabelDesde, Desde, LabelHasta, Hasta})
        w->setVisible(on);
}

// Only stores the mode and page count. They take effect the next time FormShow runs, so this must
// be called before Execute.
void TdtSetupForm::setRangeMode(bool on, int pageCount)
{
    m_rangeMode = on;
    m_pageCount = pageCount;
}

// Returns the warning when the name is empty or when no printer is installed at all, even if a
// name is given. Otherwise it returns the name unchanged.
QString TdtSetupForm::printerLabelText(const QString &printer)
{
    if (printer.isEmpty() || kelvaro::print::installedPrinters().isEmpty())
        return QStringLiteral("No hay impresoras instaladas!");
    return printer;
}

bool TdtSetupForm::hasPrinter() const
{
    return !kelvaro::print::installedPrinters().isEmpty();
}

// FormShow must run before the modal loop so the widgets reflect the report system. The result is
// the one the modal helper returns for the dialog.
int TdtSetupForm::Execute()
{
    FormShow();
    return kelvaro::ui::Modal::exec(this);
}

void TdtSetupForm::FormShow()
{
    // Signals are blocked while the combo is rebuilt. Otherwise clearing it and adding items would
    // call FormatoChange before the save dialog has its new filter list, which is only set after
    // the loop.
    Formato->blockSignals(true);
    Formato->clear();
    QStringList filters;
    for (const Format &f : formats()) {
        Formato->addItem(f.name);
        filters << f.filter;
    }
    Formato->blockSignals(false);
    SaveDialog->setNameFilters(filters);

    // An empty stored printer name stands for the system default printer, so the label shows that
    // printer.
    const QString printer =
        m_rs->printerName.isEmpty() ? kelvaro::print::defaultPrinter() : m_rs->printerName;
    LabelImpresora->setText(printerLabelText(printer));
    Copias->setText(QString::number(m_rs->copies));
    Intercalar->setChecked(m_rs->collate);
    // Any duplex mode other than none shows as checked. OKClick keeps the exact stored mode as
    // long as the box stays checked.
    Duplex->setChecked(m_rs->duplex != QPrinter::DuplexNone);

    if (m_rangeMode) {
        // The range page as the window was created: "From"/"to" hidden and the selection disabled, so
        // their values (the whole report) stand unless the user picks "All" or "Pages".
        PaginaDestino->hide();
        PaginaRango->show();
        Todas->setChecked(true);
        // With a page count of 5 this gives From 1, to 5 and a selection of "1-5", so each choice
        // starts out covering the whole report.
        Desde->setText(QStringLiteral("1"));
        Hasta->setText(QString::number(m_pageCount));
        TextoSeleccion->setText(QStringLiteral("1-") + QString::number(m_pageCount));
    } else {
        PaginaRango->hide();
        PaginaDestino->show();
        // Resets the format to the first entry on every showing.
        Formato->setCurrentIndex(0);
        // With no printer installed, printer and file are both disabled, and preview is checked
        // only if the report system allows it. When it does not, no destination button is enabled.
        if (!hasPrinter()) {
            Impresora->setEnabled(false);
            Archivo->setEnabled(false);
            VistaPreliminar->setEnabled(m_rs->isAllowed(ReportSystem::DestinationPreview));
            if (VistaPreliminar->isEnabled())
                VistaPreliminar->setChecked(true);
        } else {
            Impresora->setEnabled(m_rs->isAllowed(ReportSystem::DestinationPrinter));
            VistaPreliminar->setEnabled(m_rs->isAllowed(ReportSystem::DestinationPreview));
            Archivo->setEnabled(m_rs->isAllowed(ReportSystem::DestinationFile));
            // Checks the report system's default destination, whatever the rules above enabled.
            switch (m_rs->defaultDestination) {
            case ReportSystem::Destination::Printer:
                Impresora->setChecked(true);
                break;
            case ReportSystem::Destination::Preview:
                VistaPreliminar->setChecked(true);
                break;
            case ReportSystem::Destination::File:
                Archivo->setChecked(true);
                break;
            }
        }
    }
    // Called directly because setChecked emits toggled only when the state changes. A button
    // already checked from an earlier showing would otherwise leave the enabled states as they
    // were.
    DestinoClick();
    OK->setFocus();
}

// Moves the focus to OK each time the window appears, after the base class has handled the show.
void TdtSetupForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    OK->setFocus();
}

// Copies, collate and duplex apply only to printing. Each is enabled when a printer is installed,
// the output goes to a printer (range mode counts as printing) and the report system allows that
// option.
void TdtSetupForm::updateOptions()
{
    const bool printerChosen = hasPrinter() && (m_rangeMode || Impresora->isChecked());
    Copias->setEnabled(printerChosen && m_rs->isAllowed(ReportSystem::Copies));
    Intercalar->setEnabled(printerChosen && m_rs->isAllowed(ReportSystem::Collate));
    Duplex->setEnabled(printerChosen && m_rs->isAllowed(ReportSystem::Duplex));
}

// In range mode the destination group is hidden, so toFile is false whatever Archivo holds.
void TdtSetupForm::DestinoClick()
{
    const bool toFile = !m_rangeMode && Archivo->isChecked();
    NombreArchivo->setEnabled(toFile);
    Examinar->setEnabled(toFile);
    Configurar->setEnabled(!toFile && hasPrinter() && m_rs->isAllowed(ReportSystem::PrinterSetup));
    // For a file destination, OK depends on the file name; for printer and preview, OK is enabled.
    if (toFile)
        NombreArchivoChange();
    else
        OK->setEnabled(true);
    updateOptions();
}

// OK is disabled while the name is empty or only spaces, since "  " trims to empty. Outside the
// file destination the text does not affect OK.
void TdtSetupForm::NombreArchivoChange()
{
    if (!m_rangeMode && Archivo->isChecked())
        OK->setEnabled(!NombreArchivo->text().trimmed().isEmpty());
}

// Seeds the save dialog with the typed name. If the user accepts a file, the path is copied back,
// which triggers NombreArchivoChange through textChanged, and the combo follows the filter the
// user picked.
void TdtSetupForm::ExaminarClick()
{
    SaveDialog->selectFile(NombreArchivo->text().trimmed());
    if (kelvaro::ui::Modal::exec(SaveDialog) != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty())
        return;
    NombreArchivo->setText(SaveDialog->selectedFiles().constFirst());
    // indexOf gives -1 when the selected filter is not in the list, and then the format is left as
    // it was.
    const int index = int(SaveDialog->nameFilters().indexOf(SaveDialog->selectedNameFilter()));
    if (index >= 0)
        Formato->setCurrentIndex(index);
}

// Ignores -1, which the combo emits when it is cleared, and any index past the filter list.
void TdtSetupForm::FormatoChange(int index)
{
    if (index >= 0 && index < SaveDialog->nameFilters().size())
        SaveDialog->selectNameFilter(SaveDialog->nameFilters().at(index));
}

// Opens the print dialog on the stored printer, or on the default printer when none is stored.
// Only on Accept are printer, copies, collate and duplex written into the report system, before OK
// is pressed, and mirrored into the widgets. Cancelling leaves the report system unchanged. The
// label is refreshed either way.
void TdtSetupForm::ConfigurarClick()
{
    QPrinter printer;
    if (!m_rs->printerName.isEmpty())
        printer.setPrinterName(m_rs->printerName);
    QPrintDialog dialog(&printer, this);
    if (kelvaro::ui::Modal::exec(&dialog) == QDialog::Accepted) {
        m_rs->printerName = printer.printerName();
        m_rs->copies = printer.copyCount();
        m_rs->collate = printer.collateCopies();
        m_rs->duplex = printer.duplex();
        Copias->setText(QString::number(m_rs->copies));
        Intercalar->setChecked(m_rs->collate);
        Duplex->setChecked(m_rs->duplex != QPrinter::DuplexNone);
    }
    LabelImpresora->setText(
        printerLabelText(m_rs->printerName.isEmpty() ? kelvaro::print::defaultPrinter() : m_rs->printerName));
}

void TdtSetupForm::OKClick()
{
    // Range mode first resets to the whole report (pages 1 to 9999, no selection) and then narrows
    // it by the checked choice. The destination is not touched in this mode.
    if (m_rangeMode) {
        m_rs->firstPage = 1;
        m_rs->lastPage = 9999;
        m_rs->selection.clear();
        if (Seleccion->isChecked()) {
            m_rs->selection = TextoSeleccion->text();
        } else if (Paginas->isChecked()) {
            // A bound that does not parse, such as an empty field, keeps its default: From "" and
            // to "7" give pages 1 to 7.
            bool ok1 = false, ok2 = false;
            const int from = Desde->text().toInt(&ok1), to = Hasta->text().toInt(&ok2);
            if (ok1)
                m_rs->firstPage = from;
            if (ok2)
                m_rs->lastPage = to;
        }
    } else if (Impresora->isChecked()) {
        m_rs->destination = ReportSystem::Destination::Printer;
        m_rs->outputFileName.clear();
    } else if (VistaPreliminar->isChecked()) {
        m_rs->destination = ReportSystem::Destination::Preview;
        m_rs->outputFileName.clear();
    } else if (Archivo->isChecked()) {
        m_rs->destination = ReportSystem::Destination::File;
        // qMax turns -1, meaning no current item, into index 0, so formats().at always gets a
        // valid index.
        const int index = qMax(0, Formato->currentIndex());
        m_rs->outputFileName = kelvaro::ui::fileNameWithExtension(NombreArchivo->text().trimmed(),
                                                                  formats().at(size_t(index)).extension);
    }
    // These options are written in both modes and for every destination whenever the report system
    // allows them, even when their widgets were disabled.
    if (m_rs->isAllowed(ReportSystem::Copies)) {
        bool ok = false;
        const int n = Copias->text().toInt(&ok);
        if (ok)
            m_rs->copies = n;
    }
    if (m_rs->isAllowed(ReportSystem::Collate))
        m_rs->collate = Intercalar->isChecked();
    // Unchecked stores no duplex. Checked keeps a stored long-side or short-side mode and picks
    // long side only when none was stored, so a stored DuplexShortSide survives.
    if (m_rs->isAllowed(ReportSystem::Duplex)) {
        if (!Duplex->isChecked())
            m_rs->duplex = QPrinter::DuplexNone;
        else if (m_rs->duplex == QPrinter::DuplexNone)
            m_rs->duplex = QPrinter::DuplexLongSide;
    }
    accept();
}
