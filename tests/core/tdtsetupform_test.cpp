/*
 * Drives TdtSetupForm over a ReportSystem. The installed printers are faked with
 * overrideInstalledPrinters, the form is shown with FormShow, its controls are set, and a click on
 * OK writes the destination, file name, copies, collate, duplex and page range back into the
 * ReportSystem. The last test runs ReportSystem::execute with scripted Modal answers. The window
 * is cancelled once, then sends a two-page report to a PDF file whose text is read back.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/tdtsetupform.h"
#include "core/tformmypreview.h"
#include "platform/print/print_output.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "support/external_tools.h"

using kelvaro::print::overrideInstalledPrinters;
using kelvaro::print::ReportSystem;

namespace {

class SetupForm : public ::testing::Test
{
protected:
    // The printer override and the Modal answers are process-wide. Passing nullopt removes the
    // fake printer list, and clearing Modal drops any scripted answer, so the next test starts
    // from the same state.
    ~SetupForm() override
    {
        overrideInstalledPrinters(std::nullopt);
        kelvaro::ui::Modal::clear();
    }
    // An empty list means no printer is installed. This disables both the printer and the file
    // destinations.
    void noPrinters() { overrideInstalledPrinters(QStringList{}); }
    void printers()
    {
        // Two printers with Oficina as the default. The printer label shows the default's name.
        overrideInstalledPrinters(QStringList{QStringLiteral("Caja1"), QStringLiteral("Oficina")},
                                  QStringLiteral("Oficina"));
    }

    kelvaro::ui::ScriptedMessages scripted;
    ReportSystem rs;
};

} // namespace

TEST_F(SetupForm, WithoutPrintersOnlyThePreviewCanBeChosen)
{
    noPrinters();
    // Printer is asked for as the default, but with no printers the form falls back to the
    // preview.
    rs.defaultDestination = ReportSystem::Destination::Printer;
    TdtSetupForm form(&rs);
    form.FormShow();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Opciones de impresión"));
    EXPECT_EQ(form.LabelImpresora->text(), QStringLiteral("No hay impresoras instaladas!"));
    EXPECT_FALSE(form.Impresora->isEnabled());
    EXPECT_FALSE(form.Archivo->isEnabled());
    EXPECT_TRUE(form.VistaPreliminar->isEnabled());
    EXPECT_TRUE(form.VistaPreliminar->isChecked());
    for (QWidget *w : {static_cast<QWidget *>(form.Copias), static_cast<QWidget *>(form.Intercalar),
                       static_cast<QWidget *>(form.Duplex), static_cast<QWidget *>(form.Configurar)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    form.OK->click();
    EXPECT_EQ(rs.destination, ReportSystem::Destination::Preview);

    // Not even the preview when the report does not allow it.
    ReportSystem none;
    // Clearing the DestinationPreview bit takes away the last destination left, so the preview is
    // disabled too.
    none.allowedOptions &= ~ReportSystem::DestinationPreview;
    TdtSetupForm form2(&none);
    form2.FormShow();
    EXPECT_FALSE(form2.VistaPreliminar->isEnabled());
}

TEST_F(SetupForm, DestinationsFollowWhatTheReportAllows)
{
    printers();
    rs.defaultDestination = ReportSystem::Destination::File;
    // Printers exist here, yet without the DestinationPrinter and PrinterSetup bits the printer
    // choice and Configurar stay disabled.
    rs.allowedOptions =
        ReportSystem::AllOptions & ~ReportSystem::DestinationPrinter & ~ReportSystem::PrinterSetup;
    TdtSetupForm form(&rs);
    form.FormShow();
    EXPECT_EQ(form.LabelImpresora->text(), QStringLiteral("Oficina"));
    EXPECT_FALSE(form.Impresora->isEnabled());
    EXPECT_TRUE(form.Archivo->isChecked());
    EXPECT_TRUE(form.NombreArchivo->isEnabled());
    EXPECT_FALSE(form.Configurar->isEnabled());
    // The format list offers PDF in place of the formats this system cannot write.
    ASSERT_EQ(form.Formato->count(), 1);
    EXPECT_EQ(form.Formato->itemText(0), QStringLiteral("Documento PDF (PDF)"));

    // Switching to the preview disables the file name field and the copies field.
    form.VistaPreliminar->setChecked(true);
    EXPECT_FALSE(form.NombreArchivo->isEnabled());
    EXPECT_FALSE(form.Copias->isEnabled()); // copies only for the printer destination
}

TEST_F(SetupForm, FileDestinationNeedsANameAndGetsItsExtension)
{
    printers();
    // The name is trimmed and gets .pdf unless it already ends in .pdf in any case. A dot in the
    // folder, as in v1.2, does not count as an extension, and reporte.final still gets .pdf.
    struct Case
    {
        const char *typed;
        const char *written;
    } cases[] = {
        {"reporte", "reporte.pdf"},
        {"  informe  ", "informe.pdf"},
        {"reporte.PDF", "reporte.PDF"},
        {"reporte.final", "reporte.final.pdf"},
        {"/tmp/v1.2/cierre", "/tmp/v1.2/cierre.pdf"},
    };
    for (const auto &c : cases) {
        TdtSetupForm form(&rs);
        form.FormShow();
        form.Archivo->setChecked(true);
        // OK stays disabled until the file destination has a name that is not all blanks.
        EXPECT_FALSE(form.OK->isEnabled());
        form.NombreArchivo->setText(QStringLiteral("   "));
        EXPECT_FALSE(form.OK->isEnabled()) << "blanks are no name";
        form.NombreArchivo->setText(QString::fromUtf8(c.typed));
        ASSERT_TRUE(form.OK->isEnabled());
        form.OK->click();
        EXPECT_EQ(rs.destination, ReportSystem::Destination::File);
        EXPECT_EQ(rs.outputFileName.toStdString(), c.written) << c.typed;
    }
}

TEST_F(SetupForm, CopiesCollateAndDuplexAreWrittenBack)
{
    printers();
    rs.defaultDestination = ReportSystem::Destination::Printer;
    // Preset values that the form must show: 2 copies and duplex checked.
    rs.duplex = QPrinter::DuplexShortSide;
    rs.copies = 2;
    TdtSetupForm form(&rs);
    form.FormShow();
    EXPECT_EQ(form.Copias->text(), QStringLiteral("2"));
    EXPECT_TRUE(form.Duplex->isChecked());
    EXPECT_TRUE(form.Copias->isEnabled());
    form.Copias->setText(QStringLiteral("3"));
    form.Intercalar->setChecked(true);
    form.OK->click();
    EXPECT_EQ(rs.copies, 3);
    EXPECT_TRUE(rs.collate);
    EXPECT_EQ(rs.duplex, QPrinter::DuplexShortSide); // a duplex mode already set stays

    // Going from DuplexNone to a checked Duplex box writes DuplexLongSide. An empty copies field
    // is not a number, so the earlier 3 stays.
    rs.duplex = QPrinter::DuplexNone;
    TdtSetupForm form2(&rs);
    form2.FormShow();
    form2.Duplex->setChecked(true);
    form2.Copias->clear(); // not a number: copies stay
    form2.OK->click();
    EXPECT_EQ(rs.duplex, QPrinter::DuplexLongSide);
    EXPECT_EQ(rs.copies, 3);

    // Unchecking Duplex writes DuplexNone back.
    TdtSetupForm form3(&rs);
    form3.FormShow();
    form3.Duplex->setChecked(false);
    form3.OK->click();
    EXPECT_EQ(rs.duplex, QPrinter::DuplexNone);
}

TEST_F(SetupForm, RangeModeFromThePreview)
{
    printers();
    TdtSetupForm form(&rs);
    // Range mode for a 7-page report shows the range page instead of the destination page, and
    // fills the fields with 1 and 7.
    form.setRangeMode(true, 7);
    form.FormShow();
    EXPECT_FALSE(form.PaginaRango->isHidden());
    EXPECT_TRUE(form.PaginaDestino->isHidden());
    // The page fields stay hidden and the selection disabled, as the window was created.
    for (QWidget *w :
         std::initializer_list<QWidget *>{form.LabelDesde, form.Desde, form.LabelHasta, form.Hasta})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_FALSE(form.Seleccion->isEnabled());
    EXPECT_FALSE(form.TextoSeleccion->isEnabled());
    EXPECT_TRUE(form.Todas->isChecked());
    EXPECT_EQ(form.Desde->text(), QStringLiteral("1"));
    EXPECT_EQ(form.Hasta->text(), QStringLiteral("7"));
    EXPECT_EQ(form.TextoSeleccion->text(), QStringLiteral("1-7"));
    // With All checked, OK writes pages 1 to 9999 and clears the earlier selection of "3".
    rs.selection = QStringLiteral("3");
    form.OK->click();
    EXPECT_EQ(rs.firstPage, 1);
    EXPECT_EQ(rs.lastPage, 9999);
    EXPECT_TRUE(rs.selection.isEmpty());

    // "Pages" takes the range the fields hold: the whole report.
    TdtSetupForm form2(&rs);
    form2.setRangeMode(true, 7);
    form2.FormShow();
    // Pages takes the fields as they stand, 1 to 7.
    form2.Paginas->setChecked(true);
    form2.OK->click();
    EXPECT_EQ(rs.firstPage, 1);
    EXPECT_EQ(rs.lastPage, 7);
}

TEST_F(SetupForm, AReportRunsThroughTheWindowToAPdfFile)
{
    printers();
    installPrintWindows();
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("cierre"));
    // With showSetup set, execute opens the window through Modal, captioned with setupTitle.
    rs.showSetup = true;
    rs.setupTitle = QStringLiteral("Opciones");
    const auto report = [](kelvaro::print::PageCanvas &c) {
        c.printLeft(1, 1, QStringLiteral("Cierre de caja Z"));
        c.newPage();
        c.printLeft(1, 1, QStringLiteral("Segunda hoja"));
    };

    // The first answer rejects the window, so execute returns false and marks setupCancelled.
    kelvaro::ui::Modal::answer([](QDialog *) { return int(QDialog::Rejected); });
    EXPECT_FALSE(rs.execute(report));
    EXPECT_TRUE(rs.setupCancelled);

    QString caption;
    // The second answer picks the file destination, types the base name, clicks OK and returns the
    // window's own result.
    kelvaro::ui::Modal::answer([&](QDialog *d) {
        auto *form = qobject_cast<TdtSetupForm *>(d);
        caption = form->windowTitle();
        form->Archivo->setChecked(true);
        form->NombreArchivo->setText(base);
        form->OK->click();
        return d->result();
    });
    ASSERT_TRUE(rs.execute(report));
    EXPECT_EQ(caption, QStringLiteral("Opciones"));
    EXPECT_FALSE(rs.setupCancelled);
    // The base name had no extension, so the report was written to base plus .pdf.
    const QString text = kelvaro::test::pdfText(base + QStringLiteral(".pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("Cierre de caja Z")));
    EXPECT_TRUE(text.contains(QStringLiteral("Segunda hoja")));
}
