#pragma once

#include <gtest/gtest.h>
#include <memory>

#include "articles/tfdmart.h"
#include "core/status_line.h"
#include "core/tfdm.h"
#include "platform/types/clock.h"
#include "platform/types/money.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "support/testdb.h"

// The article data module over a copy of the empty company database. The fixture holds the settings the
// services read (each test changes what it is about), a status line to read the warnings from, and a
// cashier without rights; it fails a test that left a database error or a message nobody looked at.
class ArticlesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fdm = modulo.get();
        // The data module takes the company connection of the main module when it is created.
        articulos = std::make_unique<TfdmArt>();
        fdmArt = articulos.get();
        modulo->Kelvaro->setDatabase(db.companyPath());
        ASSERT_TRUE(modulo->Kelvaro->open());
        modulo->linea_estado = &linea;
        modulo->usuario = QStringLiteral("CAJERO");
        modulo->modulo = QStringLiteral("FACTURACION");
        kelvaro::Clock::set(QDateTime(QDate(2026, 3, 14), QTime(15, 0))); // a Saturday afternoon
        static const char *const defaults[][4] = {
            {"GENERAL", "GENERAL", "DURACION DE LAS ADVERTENCIAS", "5"},
            {"FACTURACION", "DOCUMENTOS", "MOSTRAR SOLO UNIDADES MARCADAS PARA VENTA EN DOCUMENTOS", "NO"},
            {"FACTURACION", "DOCUMENTOS", "SUGERIR SOLAMENTE LAS LISTAS DE PRECIOS VIGENTES", "NO"},
            {"FACTURACION", "DOCUMENTOS", "LISTA DE PRECIOS FIJOS SIN TENER EN CUENTA LA CANTIDAD", "0"},
            {"FACTURACION", "DOCUMENTOS", "VERIFICAR CANTIDAD MINIMA EN PRECIOS SIN TRAER PRECIO MINIMO",
             "NO"},
            {"FACTURACION", "DOCUMENTOS", "INTERPRETAR DESCUENTO MAXIMO POR ARTICULO EN CERO COMO LIMITE",
             "NO"},
            {"FACTURACION", "DOCUMENTOS", "RESPONSABLE DE IMPUESTO A BEBIDAS AZUCARADAS", "NO"},
            {"FACTURACION", "DOCUMENTOS", "RESPONSABLE DE IMPUESTO A ULTRAPROCESADOS", "NO"},
            {"FACTURACION", "ARTICULOS", "REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS", "0"},
            {"FACTURACION", "ARTICULOS", "IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA",
             "NO"},
            {"INVENTARIO", "ARTICULOS", "ACTIVAR ARTICULOS POR SUCURSAL", "NO"},
            {"INVENTARIO", "ARTICULOS", "IMPOCONSUMO COMO MAYOR VALOR DEL COSTO", "NO"},
            {"INVENTARIO", "ENSAMBLES",
             "PERMITIR HACER INGRESOS AL INVENTARIO DE PRODUCTOS CON ENSAMBLE AUTOMATICO", "SI"},
            {"INVENTARIO", "EXISTENCIAS", "ACCION A TOMAR SI LA EXISTENCIA ES INSUFICIENTE", "PROHIBIR"},
            {"INVENTARIO", "EXISTENCIAS", "ACCION A TOMAR SI LA EXISTENCIA ESTA RESERVADA", ""},
            {"INVENTARIO", "EXISTENCIAS", "AVISAR SI EXISTENCIA BAJO MINIMO", "NO"},
            {"INVENTARIO", "EXISTENCIAS",
             "PERMITIR EXISTENCIAS NEGATIVAS CON BASE EN CONFIGURACION DEL SUBGRUPO/MARCA DE INVENTARIO",
             "NO"},
        };
        for (const auto &d : defaults)
            guarde_setting(QLatin1String(d[0]), QLatin1String(d[1]), QLatin1String(d[2]),
                           QLatin1String(d[3]));
        sql("INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE) VALUES (0, 0, 'EXCLUIDO')");
        sql("INSERT INTO TARIFA_IVA (TAIV_COD, TAIV_PORC, TAIV_NOMBRE) VALUES (19, 19, 'GENERAL')");
        sql("INSERT INTO BODEGA (BODE_COD, BODE_NOM, BODE_LOTES) VALUES ('01', 'PRINCIPAL', 'S')");
        sql("INSERT INTO BODEGA (BODE_COD, BODE_NOM) VALUES ('02', 'SEGUNDA')");
        modulo->cargue_configuracion();
    }

    void TearDown() override
    {
        EXPECT_FALSE(modulo->error_ocurrido) << "a database error reached the error handler";
        EXPECT_TRUE(kelvaro::ui::Messages::shown().empty())
            << "unexpected message: "
            << kelvaro::ui::Messages::shownTexts().join(QLatin1Char('|')).toStdString();
        kelvaro::ui::Modal::clear();
        kelvaro::Clock::reset();
        fdmArt = nullptr;
    }

    void sql(const QString &statement) { kelvaro::test::execOrFail(*modulo->Kelvaro, statement); }
    void sql(const char *statement) { sql(QString::fromUtf8(statement)); }

    void setting(const QString &m, const QString &c, const QString &p, const QString &v)
    {
        guarde_setting(m, c, p, v);
        modulo->cargue_configuracion();
    }

    // An article kept by warehouse in unit UND, VAT 19 %, unless the test says otherwise.
    void articulo(const QString &codigo, const QString &columnas = QString(),
                  const QString &valores = QString())
    {
        sql(QStringLiteral("INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD, TAIV_COD%1) VALUES ('%2', "
                           "'ARTICULO %2', 'UND', 19%3)")
                .arg(columnas.isEmpty() ? QString() : QStringLiteral(", ") + columnas, codigo,
                     valores.isEmpty() ? QString() : QStringLiteral(", ") + valores));
    }

    // A presentation of an article: base units it holds and its price factor.
    void unidad(const char *codigo, const char *unidad_, int cantidad, int precio)
    {
        sql(QStringLiteral(
                "INSERT INTO UNIDAD_ARTICULO (ARTI_COD, UNAR_UNIDAD, UNAR_FACCAN, UNAR_FACPRE) VALUES "
                "('%1', '%2', %3, %4)")
                .arg(QLatin1String(codigo), QLatin1String(unidad_))
                .arg(cantidad)
                .arg(precio));
    }

    // A stock movement of base units; a document type 21 row with a cost prices the article.
    void movimiento(const QString &codigo, const QString &bodega, const QDate &fecha, const char *cantidad,
                    const QString &lote = QString(), const QDate &vence = QDate())
    {
        sql(QStringLiteral(
                "INSERT INTO MOVIMIENTO_ARTICULO (MVAR_TIPODOC, MVAR_IDREF, ARTI_COD, BODE_COD, "
                "MVAR_FECHA, MVAR_CANT, MVAR_LOTE, MVAR_VENCE) VALUES (14, 1, '%1', '%2', '%3', %4, %5, %6)")
                .arg(codigo, bodega, kelvaro::dates::toText(fecha), QLatin1String(cantidad),
                     lote.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + lote + QLatin1Char('\''),
                     vence.isValid() ? QLatin1Char('\'') + kelvaro::dates::toText(vence) + QLatin1Char('\'')
                                     : QStringLiteral("NULL")));
    }

    // A third party in a role: its row with the role's flag, and the role's own row.
    void cliente(const char *nit)
    {
        tercero(nit, "TERC_CLIE");
        sql(QStringLiteral("INSERT INTO CLIENTES (TERC_NIT) VALUES ('%1')").arg(QLatin1String(nit)));
    }
    // impba / impup 'S': the supplier charges the sugary-drink / ultra-processed food tax.
    void proveedor(const char *nit, const char *impba = "N", const char *impup = "N")
    {
        tercero(nit, "TERC_PROV");
        sql(QStringLiteral(
                "INSERT INTO PROVEEDORES (TERC_NIT, GRPR_COD, PROV_IMPBA, PROV_IMPUP) VALUES ('%1', "
                "'01', '%2', '%3')")
                .arg(QLatin1String(nit), QLatin1String(impba), QLatin1String(impup)));
    }

    // The status-line warning shown, without its prefix; empty when none.
    QString advertencia() const
    {
        return linea.state() == StatusLine::State::Warning
                   ? linea.text().mid(QStringLiteral("Advertencia: ").size())
                   : QString();
    }
    // The reminder shown, without its prefix; empty when none.
    QString recordatorio() const
    {
        return linea.state() == StatusLine::State::Reminder
                   ? linea.text().mid(QStringLiteral("RECORDAR: ").size())
                   : QString();
    }
    // What was shown in boxes since the last call, and forget it.
    QStringList mensajes()
    {
        const QStringList t = kelvaro::ui::Messages::shownTexts();
        kelvaro::ui::Messages::clearShown();
        return t;
    }
    void limpie()
    {
        kelvaro::ui::Messages::clearShown();
        linea.display(StatusLine::State::Idle, QString());
    }

    static kelvaro::Money m(const char *text) { return *kelvaro::Money::parse(QLatin1String(text)); }

    kelvaro::test::TestDatabases db;
    kelvaro::ui::ScriptedMessages messages;
    StatusLine linea;
    std::unique_ptr<Tfdm> modulo = std::make_unique<Tfdm>();
    std::unique_ptr<TfdmArt> articulos;

private:
    void tercero(const char *nit, const char *rol)
    {
        sql(QStringLiteral("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, %2) VALUES ('%1', 'TERCERO %1', 'S')")
                .arg(QLatin1String(nit), QLatin1String(rol)));
    }
    void guarde_setting(const QString &m, const QString &c, const QString &p, const QString &v)
    {
        modulo->Kelvaro->exec(QStringLiteral("UPDATE OR INSERT INTO CONFIGURACION VALUES (:m, :c, :p, :v)"),
                              {{QStringLiteral("m"), m},
                               {QStringLiteral("c"), c},
                               {QStringLiteral("p"), p},
                               {QStringLiteral("v"), v}});
    }
};
