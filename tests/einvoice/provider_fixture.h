#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <optional>
#include <vector>

#include "einvoice/dispatch.h"
#include "fakes/hka_service.h"
#include "printing/invoice_print_data.h"
#include "support/einvoice_fixture.h"

namespace kelvaro::test {

// The demo invoice FV 00000123 (id 7001) ready for a web-service provider: its print rows as the dispatch
// loads them, changed by the case (`cambios`), and the dispatch's context with the company's data.
class ProvidersFixture : public EinvoiceFixture
{
protected:
    void SetUp() override
    {
        EinvoiceFixture::SetUp();
        insertDemoInvoice();
        sql(QStringLiteral("UPDATE CIUDADES SET CIUD_CODPT = '149' WHERE CIUD_COD = '11001'"));
        autorizacion.encontrada = true;
        autorizacion.token_empresa = QString::fromLatin1(Token);
        autorizacion.token_clave = QString::fromLatin1(Password);
        autorizacion.url_proveedor = QStringLiteral("https://fe.example.co/api/ubl2.1/invoice");
    }

    einvoice::DispatchContext contexto()
    {
        printing::InvoiceRowsQuery q;
        q.skipBlankArticles = true;
        filas = printing::loadInvoicePrintData(*modulo->Kelvaro, InvoiceId, false, QString(), false, q);
        EXPECT_TRUE(filas.has_value());
        for (const auto &c : cambios)
            c(*filas);
        einvoice::DispatchContext c;
        c.db = modulo->Kelvaro;
        c.id_factura = InvoiceId;
        c.filas = &*filas;
        c.modo_debug = debug;
        c.carpeta_aplicacion = appFolder();
        c.nit_compania = QStringLiteral("900123456");
        c.nombre_compania = QStringLiteral("Comercializadora Demo S.A.S.");
        c.direccion_compania = QStringLiteral("Calle 10 # 20-30, Bogotá");
        return c;
    }

    // A header column in every row, an item column in one.
    void header(const char *column, const QVariant &value)
    {
        cambios.push_back([column, value](printing::PrintData &d) {
            for (int r = 0; r < d.rowCount(); ++r)
                d.setValue(r, QLatin1String(column), value);
        });
    }
    void item(int row, const char *column, const QVariant &value)
    {
        cambios.push_back(
            [row, column, value](printing::PrintData &d) { d.setValue(row, QLatin1String(column), value); });
    }

    std::optional<printing::PrintData> filas;
    std::vector<std::function<void(printing::PrintData &)>> cambios;
    bool debug = false;
    einvoice::Authorisation autorizacion;
};

// A value of a JSON document by its path of member names and indexes ("invoice/items/0/sku"), as text: a
// string as it reads, a number in its shortest form, true/false, "[n]" for an array of n, "-" when there is
// none.
inline QString jsonAt(const QJsonValue &root, const QString &path)
{
    QJsonValue v = root;
    for (const QString &k : path.split(QLatin1Char('/'))) {
        bool index = false;
        const int i = k.toInt(&index);
        if (v.isArray() && index && i < v.toArray().size())
            v = v.toArray().at(i);
        else if (v.isObject() && v.toObject().contains(k))
            v = v.toObject().value(k);
        else
            return QStringLiteral("-");
    }
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    if (v.isArray())
        return QStringLiteral("[%1]").arg(v.toArray().size());
    if (v.isNull())
        return QStringLiteral("null");
    return QStringLiteral("{}");
}

inline QJsonObject parseJson(const QString &text)
{
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(text.toUtf8(), &e);
    EXPECT_EQ(e.error, QJsonParseError::NoError) << e.errorString().toStdString() << "\n"
                                                 << text.toStdString();
    return d.object();
}

// The texts of the elements at a path, joined by "|"; "-" when there is none.
inline QString xmlAt(const XmlNode &root, const QString &path)
{
    const QStringList t = root.texts(path);
    return t.isEmpty() ? QStringLiteral("-") : t.join(QLatin1Char('|'));
}

} // namespace kelvaro::test
