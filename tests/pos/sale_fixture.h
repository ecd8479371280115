#pragma once

#include <QDateTime>
#include <memory>

#include "platform/data/dataset.h"
#include "platform/types/clock.h"
#include "pos/tffactpos05.h"
#include "pos_fixture.h"

namespace kelvaro::test {

// The demo point of sale after the login: point 1, register 1, warehouse 01, prefix FV, price list 1,
// salesperson 1, the cash customer, on 2026/06/15 at 10:00. A ticket is built through the ticket store,
// and the sale window is opened as the "Factura" command opens it.
class SaleFixture : public PosFixture
{
protected:
    static QDate hoy() { return QDate(2026, 6, 15); }
    static constexpr const char *kContado = "222222222222";

    void SetUp() override
    {
        Clock::set(QDateTime(hoy(), QTime(10, 0)));
        PosFixture::SetUp();
        contexto();
    }

    // What the login leaves for the demo point.
    void contexto()
    {
        fprincipal->caja = QStringLiteral("1");
        fprincipal->bodega = QStringLiteral("01");
        fprincipal->prefijo = QStringLiteral("FV");
        fprincipal->lista_precios = QStringLiteral("1");
        fprincipal->fecha_trabajo = QStringLiteral("2026/06/15");
        fprincipal->vendedor = 1;
        fprincipal->cliente_contado = QString::fromLatin1(kContado);
        fdm->nombre_usuario = QStringLiteral("ADMINISTRADOR");
        fdm->color_ventana = QStringLiteral("16777215");
    }

    void TearDown() override
    {
        ventana.reset();
        PosFixture::TearDown();
        Clock::reset();
    }

    // A fresh copy of the demo databases under the same modules, with the login's context again.
    void otraBase()
    {
        ventana.reset();
        fdm->Kelvaro->close();
        company.reset();
        db = std::make_unique<TestDatabases>(QStringLiteral("demo"));
        settings::setValue(QStringLiteral("Directorio"), db->folder());
        fdm->Kelvaro->setDatabase(db->companyPath());
        ASSERT_TRUE(fdm->Kelvaro->open());
        fdm->cargue_configuracion();
        company = db->openCompany(QStringLiteral("fixture_company"));
        fdm->sucursal = 0;
        contexto();
    }

    // The sale window as the command opens it; null when its set-up refused to open it.
    Tffactpos05 *abrir()
    {
        ventana.reset();
        auto *w = new Tffactpos05;
        if (!w->abierta()) {
            delete w;
            return nullptr;
        }
        ventana.reset(w);
        return w;
    }

    // A ticket of the demo point with the given lines (article, quantity, unit price, VAT rate), stored
    // open through the ticket store; its total is the sum of the lines.
    struct Linea
    {
        const char *articulo;
        const char *cantidad;
        const char *precio;
        const char *iva;
        const char *bodega = "01";
    };
    static Money m(const char *s) { return *Money::parse(QString::fromLatin1(s)); }

    void cabecera(till::TicketStore &t, Money total)
    {
        t.nuevo();
        auto *f = t.CFactura;
        f->setValue(QStringLiteral("PTVT_ID"), 1);
        f->setValue(QStringLiteral("VEND_COD"), 1);
        f->setValue(QStringLiteral("TERC_NIT"), QString::fromLatin1(kContado));
        f->setValue(QStringLiteral("PREF_PRE"), QStringLiteral("FV"));
        f->setValue(QStringLiteral("FACT_NUMERO"), QStringLiteral("000001"));
        f->setValue(QStringLiteral("FACT_FECHA"), hoy());
        f->setValue(QStringLiteral("BODE_COD"), QStringLiteral("01"));
        f->setValue(QStringLiteral("FACT_IVAINC"), QStringLiteral("S"));
        f->setValue(QStringLiteral("FACT_FORMAP"), 1);
        f->setValue(QStringLiteral("FACT_TOTAL"), QVariant::fromValue(total));
        f->post();
    }

    void linea(till::TicketStore &t, int item, const Linea &l)
    {
        auto *d = t.CDetalle;
        d->insert();
        d->setValue(QStringLiteral("FACT_ID"), t.id());
        d->setValue(QStringLiteral("FADE_ITEM"), item);
        d->setValue(QStringLiteral("BODE_COD"), QString::fromLatin1(l.bodega));
        d->setValue(QStringLiteral("ARTI_COD"), QString::fromLatin1(l.articulo));
        const Money cant = m(l.cantidad), precio = m(l.precio), iva = m(l.iva);
        const Money total = cant.multiplied(precio);
        const Money montoIva =
            total - total.multiplied(Money::fromInt(100)).divided(Money::fromInt(100) + iva);
        d->setValue(QStringLiteral("FADE_CANT"), QVariant::fromValue(cant));
        d->setValue(QStringLiteral("FADE_FACTOR"), 1);
        d->setValue(QStringLiteral("FADE_PRUNIT"), QVariant::fromValue(precio));
        d->setValue(QStringLiteral("FADE_IVAPORC"), QVariant::fromValue(iva));
        d->setValue(QStringLiteral("FADE_IVAMONTO"), QVariant::fromValue(montoIva.rounded(0)));
        d->setValue(QStringLiteral("FADE_TOTAL"), QVariant::fromValue(total));
        d->post();
    }

    void pago(till::TicketStore &t, int item, int forma, Money monto)
    {
        auto *p = t.Cfactpago;
        p->append();
        p->setValue(QStringLiteral("FCNT_ID"), t.id());
        p->setValue(QStringLiteral("FCNP_ITEM"), item);
        p->setValue(QStringLiteral("FOPA_ID"), forma);
        p->setValue(QStringLiteral("FCNP_FECHA"), hoy());
        p->setValue(QStringLiteral("FCNP_MONTO"), QVariant::fromValue(monto));
        p->post();
    }

    // A stored open ticket with those lines (items numbered from `primero`) and, when `monto` is given,
    // one payment line of that method.
    qint64 ticketGuardado(till::TicketStore &t, const std::vector<Linea> &lineas, int primero = 1,
                          int forma = 1)
    {
        Money total;
        for (const Linea &l : lineas)
            total += m(l.cantidad).multiplied(m(l.precio));
        cabecera(t, total);
        int item = primero;
        for (const Linea &l : lineas)
            linea(t, item++, l);
        EXPECT_TRUE(t.guardar());
        if (forma > 0 && !total.isZero()) {
            pago(t, 1, forma, total);
            EXPECT_TRUE(t.guardar_pagos());
        }
        return t.id();
    }

    QVariant valor(const QString &sql, const QVariantMap &p = {}) { return company->scalar(sql, p); }
    // The rows of a statement, read through the program's own dataset.
    std::unique_ptr<data::Dataset> consulta(const QString &statement)
    {
        auto ds = std::make_unique<data::Dataset>(company.get());
        ds->setCommandText(statement);
        ds->setPacketRecords(0);
        EXPECT_TRUE(ds->open()) << statement.toStdString();
        return ds;
    }

    std::unique_ptr<Tffactpos05> ventana;
};

} // namespace kelvaro::test
