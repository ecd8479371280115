#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <memory>

#include "core/window_hooks.h"
#include "platform/types/clock.h"
#include "platform/ui/messages.h"
#include "pos/pos_fixture.h"
#include "returns/tfdevolucion.h"

namespace kelvaro::test {

// The demo company after the login at point of sale 1 on 2026/06/15, with the return prefix DV and the
// posting interface the save will ask for. The entry window is created as the "Devolución" command
// creates it; the windows of other subsystems it opens are played by the test through their hooks.
class ReturnFixture : public PosFixture
{
protected:
    static QDate hoy() { return QDate(2026, 6, 15); }

    void SetUp() override
    {
        Clock::set(QDateTime(hoy(), QTime(10, 0)));
        PosFixture::SetUp();
        fdm->modulo = QStringLiteral("FACTURACION");
        fdm->color_ventana = QStringLiteral("16777215");
        fprincipal->administrador = true;
        sql(QStringLiteral(
            "INSERT INTO INTERFAZ_VENTAS (INVE_ID, INVE_NOMBRE, TIDO_COD, PREF_PRE, TICO_COD, "
            "PRCO_PREF, INVE_REVISAR) VALUES (90, 'DEVOLUCIONES', 33, 'DV', 'FV', 'FV', 'N')"));
    }

    void TearDown() override
    {
        ventana.reset();
        core::olvidar_ventanas();
        PosFixture::TearDown();
        Clock::reset();
    }

    // The window as the command opens it.
    Tfdevolucion *abrir()
    {
        ventana.reset();
        ventana = std::make_unique<Tfdevolucion>();
        return ventana.get();
    }

    static QStringList mensajes() { return ui::Messages::takeShownTexts(); }

    // Lets returns of goods not invoiced be entered (the demo asks for the invoice).
    void sinFactura()
    {
        setting("FACTURACION", "DEVOLUCIONES", "PERMITIR DEVOLVER ITEMS NO FACTURADOS", "SI");
    }

    void setting(const char *m, const char *c, const char *p, const QString &v)
    {
        PosFixture::setting(QLatin1String(m), QLatin1String(c), QLatin1String(p), v);
    }

    // The window's return against an invoice that the search of returned documents accepted.
    static void conFactura(Tfdevolucion *w, qint64 id)
    {
        w->id_factura = QString::number(id);
        w->CFactura->setValue(QStringLiteral("DEVT_FACTID"), id);
    }
    static void conRemision(Tfdevolucion *w, qint64 id)
    {
        w->id_remision = QString::number(id);
        w->CFactura->setValue(QStringLiteral("DEVT_REMID"), id);
    }

    // The customer of the return, as typed.
    static void cliente(Tfdevolucion *w, const QString &nit) { w->asigne(QStringLiteral("TERC_NIT"), nit); }

    // A new line; its code and then its quantity typed into the grid.
    static int linea(Tfdevolucion *w, const QString &codigo, const QString &cantidad = QString())
    {
        w->nueva_linea();
        const int fila = w->CDetalle->recordCount();
        w->edite_celda(fila, QStringLiteral("DVDE_CODBAR"), codigo);
        if (!cantidad.isEmpty())
            w->edite_celda(fila, QStringLiteral("DVDE_CANT"), cantidad);
        return fila;
    }

    // What the current line holds.
    static QString de(Tfdevolucion *w, const char *campo) { return w->vi(QLatin1String(campo)).toString(); }
    static Money din(Tfdevolucion *w, const char *campo) { return w->mi(QLatin1String(campo)); }
    static Money m(const char *s) { return *Money::parse(QString::fromLatin1(s)); }
    // A column of a posted line.
    static QVariant en(Tfdevolucion *w, int fila, const char *campo)
    {
        return w->CDetalle->value(fila, w->CDetalle->fieldIndex(QLatin1String(campo)));
    }

    // An invoice of the demo customer with the given lines (code, quantity, returned, price, warehouse).
    struct LineaFactura
    {
        const char *codbar;
        const char *articulo;
        const char *cantidad;
        const char *devuelto;
        const char *precio;
        const char *bodega = "01";
        const char *unidad = "UND";
    };
    void factura(qint64 id, const std::vector<LineaFactura> &lineas, const char *nit = "900555123")
    {
        sql(QStringLiteral(
                "INSERT INTO FACTURAS (FACT_ID, PREF_PRE, FACT_NUMERO, TERC_NIT, FACT_FECHA, FACT_TRM, "
                "FACT_IVAINC) VALUES (%1, 'FV', '%2', '%3', '2026-06-10', 1, 'S')")
                .arg(id)
                .arg(id, 8, 10, QLatin1Char('0'))
                .arg(QLatin1String(nit)));
        int item = 1;
        for (const LineaFactura &l : lineas)
            sql(QStringLiteral(
                    "INSERT INTO FACTURAS_DETALLE (FACT_ID, FADE_ITEM, ARTI_COD, BODE_COD, FADE_CODBAR, "
                    "FADE_CANT, FADE_UNIDAD, FADE_FACTOR, FADE_DEVUELTO, FADE_PRUNIT, FADE_IVAPORC, "
                    "FADE_IVAMONTO, FADE_TOTAL, FADE_DESC, LIPR_COD) VALUES (%1, %2, '%3', '%4', '%5', "
                    "%6, '%7', 1, %8, %9, 19, 0, 0, 'LINEA %2', 1)")
                    .arg(id)
                    .arg(item++)
                    .arg(QLatin1String(l.articulo), QLatin1String(l.bodega), QLatin1String(l.codbar),
                         QLatin1String(l.cantidad), QLatin1String(l.unidad), QLatin1String(l.devuelto),
                         QLatin1String(l.precio)));
    }

    QVariant valor(const QString &statement, const QVariantMap &p = {})
    {
        return company->scalar(statement, p);
    }

    std::unique_ptr<Tfdevolucion> ventana;
};

} // namespace kelvaro::test
