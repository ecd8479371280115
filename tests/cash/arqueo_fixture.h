#pragma once

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <memory>

#include "accounting/tfdmcja.h"
#include "cash/arqueo_store.h"
#include "cash/tfarqueo.h"
#include "cash/tfimprarqueo.h"
#include "platform/data/dataset.h"
#include "platform/print/page_document.h"
#include "platform/print/print_output.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dataset_edit_model.h"
#include "pos/payment_fixture.h"
#include "support/external_tools.h"

namespace kelvaro::test {

// The demo company after the login on point 1, with the sale window's helpers (register 1, working date
// 2026/06/15), as an administrator unless a test says otherwise. The demo has twelve denominations (ids 1 to
// 12, $100.000 down to $50), the count prefixes '0000' and 'AR' (register 1's own) with a receipt-roll layout
// each, and no printer: the tests take what a print sends to a printer.
class ArqueoFixture : public PaymentFixture
{
protected:
    void SetUp() override
    {
        PaymentFixture::SetUp();
        if (HasFatalFailure())
            return;
        fprincipal->administrador = true;
        fdm->id_caja.clear();
        print::overrideInstalledPrinters(QStringList{QStringLiteral("Caja")}, QStringLiteral("Caja"));
        print::capturePrinting([this](const print::PageDocument &doc, const QString &) {
            impresos.push_back(doc);
            return true;
        });
    }

    void TearDown() override
    {
        ventanaArqueo.reset();
        print::capturePrinting(nullptr);
        print::overrideInstalledPrinters(std::nullopt);
        PaymentFixture::TearDown();
    }

    // A user without rights but those given here (CAJA options), and no administrator.
    void cajero(std::initializer_list<int> opciones)
    {
        fprincipal->administrador = false;
        fdm->usuario = QStringLiteral("CAJERO");
        for (int o : opciones)
            sql(QStringLiteral(
                    "INSERT INTO ACCESO_USUARIO (USER_COD, ACUS_MODULO, ACUS_OPCION, ACUS_SI) VALUES "
                    "('CAJERO', 'CAJA', %1, 'S')")
                    .arg(o));
    }

    // The count window as the command opens it; null when its set-up refused to open it.
    Tfarqueo *abrirArqueo()
    {
        ventanaArqueo.reset();
        auto *w = new Tfarqueo;
        if (!w->abierta()) {
            delete w;
            return nullptr;
        }
        ventanaArqueo.reset(w);
        return w;
    }

    // The cashier picks a register in the list, as the keys or the mouse do.
    static void elijaCaja(Tfarqueo *w, int caja)
    {
        const int i = w->CCaja->findData(caja);
        ASSERT_GE(i, 0) << "register " << caja << " is not offered";
        w->CCaja->setCurrentIndex(i);
        emit w->CCaja->activated(i);
    }

    // Pieces typed in a line's "Cantidad" cell (the model reads and writes what the cell's editor gives it).
    static bool cantidad(Tfarqueo *w, int fila, const QString &texto)
    {
        auto *d = w->arqueo->CArqueodet;
        const QModelIndex celda = w->modelo->index(fila, d->fieldIndex(QStringLiteral("ARQD_CANT")));
        return w->modelo->setData(celda, texto, Qt::EditRole);
    }
    // The line of a denomination (by its id); -1 when the count has none.
    static int fila(Tfarqueo *w, int denominacion)
    {
        auto *d = w->arqueo->CArqueodet;
        for (int i = 0; i < d->recordCount(); ++i)
            if (d->value(i, d->fieldIndex(QStringLiteral("DENO_ID"))).toInt() == denominacion)
                return i;
        return -1;
    }

    static void tecla(QWidget *destino, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                      const QString &texto = {})
    {
        QKeyEvent e(QEvent::KeyPress, key, mods, texto);
        QCoreApplication::sendEvent(destino, &e);
    }
    // Text typed key by key, as a cashier types it.
    static void pulse(QWidget *destino, const QString &texto)
    {
        for (const QChar c : texto)
            tecla(destino, c.unicode(), Qt::NoModifier, QString(c));
    }

    // The print window the save opens: the cashier prints at once (F2).
    void imprimaAlGrabar()
    {
        ui::Modal::answer([](QDialog *d) {
            auto *impresion = qobject_cast<Tfimprarqueo *>(d);
            EXPECT_NE(impresion, nullptr) << "expected the count's print window";
            if (!impresion)
                return int(QDialog::Rejected);
            tecla(impresion, Qt::Key_F2);
            return impresion->result();
        });
    }

    // The text of a printed document, through a PDF as pdftotext reads it.
    static QString textoImpreso(const print::PageDocument &doc)
    {
        QTemporaryDir carpeta;
        const QString pdf = carpeta.filePath(QStringLiteral("arqueo.pdf"));
        EXPECT_TRUE(print::writePdf(doc, pdf));
        return pdfText(pdf);
    }

    // Cash that entered register 1 on a day, as a sale's closing writes it.
    void efectivoEnCaja(const QString &fecha, const QString &valor, int forma = 1)
    {
        sql(QStringLiteral("INSERT INTO MOVIMIENTO_CAJA (CAJA_ID, MVCJ_FECHA, TIDO_COD, MVCJ_IDDOC, FOPA_ID, "
                           "MVCJ_VALOR) VALUES (1, '%1', 31, 0, %3, %2)")
                .arg(fecha, valor)
                .arg(forma));
    }

    std::vector<print::PageDocument> impresos;
    std::unique_ptr<Tfarqueo> ventanaArqueo;
};

} // namespace kelvaro::test
