#pragma once

#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "accounting/tfcontabiliza.h"
#include "platform/data/dataset.h"
#include "platform/ui/modal.h"
#include "platform/ui/record_grid.h"
#include "pos/tffactpos05.h"
#include "printing/tfimprfactura.h"
#include "sale_fixture.h"

namespace kelvaro::test {

// The demo sale window with items rung up on its ticket. Item entry rings them up through the ticket
// store here: the window's pending line filled, its totals written and the ticket stored, as entry does.
class PaymentFixture : public SaleFixture
{
protected:
    void configurar(const char *categoria, const char *propiedad, const char *valor)
    {
        setting(QStringLiteral("FACTURACION"), QString::fromLatin1(categoria), QString::fromUtf8(propiedad),
                QString::fromUtf8(valor));
    }

    // One line on the window's ticket: quantity x price, the VAT inside the price.
    void timbre(Tffactpos05 *w, const Linea &l)
    {
        auto *d = w->CDetalle;
        ASSERT_NE(d->state(), data::Dataset::State::Browse) << "the window leaves a pending line";
        const Money cant = m(l.cantidad), precio = m(l.precio), iva = m(l.iva);
        const Money total = cant.multiplied(precio);
        const Money montoIva =
            (total - total.multiplied(Money::fromInt(100)).divided(Money::fromInt(100) + iva)).rounded(0);
        d->setValue(QStringLiteral("ARTI_COD"), QString::fromLatin1(l.articulo));
        d->setValue(QStringLiteral("FADE_CANT"), QVariant::fromValue(cant));
        d->setValue(QStringLiteral("FADE_PRUNIT"), QVariant::fromValue(precio));
        d->setValue(QStringLiteral("FADE_IVAPORC"), QVariant::fromValue(iva));
        d->setValue(QStringLiteral("FADE_IVAMONTO"), QVariant::fromValue(montoIva));
        d->setValue(QStringLiteral("FADE_TOTAL"), QVariant::fromValue(total));
        const int item = d->integer(QStringLiteral("FADE_ITEM"));
        ASSERT_TRUE(d->post());
        w->ultimo_item = item;
        auto *f = w->CFactura;
        f->edit();
        f->setValue(QStringLiteral("FACT_TOTAL"),
                    QVariant::fromValue(f->money(QStringLiteral("FACT_TOTAL")) + total));
        f->setValue(QStringLiteral("FACT_IVAMONTO"),
                    QVariant::fromValue(f->money(QStringLiteral("FACT_IVAMONTO")) + montoIva));
        f->post();
        ASSERT_TRUE(w->ticket->guardar());
        w->muestre_totales();
        w->inserte_linea();
    }

    // The window with a ticket of these lines.
    Tffactpos05 *ventanaCon(const std::vector<Linea> &lineas)
    {
        Tffactpos05 *w = abrir();
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        for (const Linea &l : lineas)
            timbre(w, l);
        return w;
    }

    // A key as the cashier presses it, on the box that has the focus (or the given one).
    static void tecla(QWidget *destino, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(destino, &e);
    }

    // The cashier types the tendered amount.
    static void recibido(Tffactpos05 *w, const QString &texto)
    {
        w->Recibido->setText(texto);
        w->RecibidoChange();
    }

    qint64 facturas() { return valor(QStringLiteral("SELECT COUNT(*) FROM FACTURAS")).toLongLong(); }

    // The print window the closing opens: the cashier prints at once; `entregada` gets the invoice it was
    // handed.
    static void imprimaAlCerrar(QString &entregada)
    {
        ui::Modal::answer([&entregada](QDialog *d) {
            auto *impresion = qobject_cast<Tfimprfactura *>(d);
            EXPECT_NE(impresion, nullptr);
            if (!impresion)
                return int(QDialog::Rejected);
            entregada = impresion->id_factura;
            impresion->SpeedButton1Click();
            return int(QDialog::Accepted);
        });
    }

    // F2 in the code box opens the cash panel, where the cashier types what the customer gives; false
    // when the panel did not open.
    static bool efectivo(Tffactpos05 *w, const QString &entregado)
    {
        w->Codigo2->setFocus();
        tecla(w->Codigo2, Qt::Key_F2);
        if (w->GroupBox4->isHidden())
            return false;
        recibido(w, entregado);
        return true;
    }

    // The cashier types into a box and presses Enter.
    static void teclee(QLineEdit *caja, const QString &texto)
    {
        caja->setText(texto);
        tecla(caja, Qt::Key_Return);
    }
    // One item through the quantity panel: the code (typed or scanned), the quantity when one is typed,
    // and Enter through the price as it stands.
    static void item(Tffactpos05 *w, const QString &codigo, const QString &cantidad = {})
    {
        teclee(w->Codigo2, codigo);
        teclee(w->Cant2, cantidad.isEmpty() ? w->Cant2->text() : cantidad);
        teclee(w->PrUnit, w->PrUnit->text());
    }

    // Whether the sales interface of the demo's prefix FV asks for the posting to be reviewed.
    void revision(bool si)
    {
        sql(QStringLiteral("UPDATE INTERFAZ_VENTAS SET INVE_REVISAR = '%1' WHERE INVE_ID = 1")
                .arg(si ? QLatin1Char('S') : QLatin1Char('N')));
    }

    // The posting review after a sale: the cashier moves the sales line (project COME) to `centro` and
    // stores it with F2. The window's result; `revisada` tells that it was the review that showed.
    static int corrija_centro(QDialog *d, const QString &centro, bool &revisada)
    {
        auto *r = qobject_cast<Tfcontabiliza *>(d);
        EXPECT_NE(r, nullptr);
        if (!r)
            return int(QDialog::Rejected);
        revisada = true;
        r->FormActivate();
        EXPECT_FALSE(r->Timer1->isActive()) << "a review never saves by itself";
        ui::RecordGrid *lineas = r->lineas();
        int ventas = -1;
        for (int fila : lineas->shownRows())
            if (r->CContadetalle->value(fila, r->CContadetalle->fieldIndex(QStringLiteral("CNDE_PROY")))
                    .toString() == QLatin1String("COME"))
                ventas = fila;
        EXPECT_GE(ventas, 0) << "a line of the sales centre";
        lineas->setCurrentRow(ventas);
        auto *modelo = lineas->model();
        modelo->setData(modelo->index(ventas, modelo->column(QStringLiteral("CNDE_CENTRO"))), centro,
                        Qt::EditRole);
        tecla(r, Qt::Key_F2);
        return r->result();
    }
};

} // namespace kelvaro::test
