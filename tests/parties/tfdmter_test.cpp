/*
 * Tests the lookup and validation services of Tfdmter against a private copy of the database. The
 * services cover names by role, existence and role checks, and copying withholdings, salesperson
 * and collector into a document row. They also cover stored amounts, overdue receivables at a date
 * and supplier costs from agreements or quantity scales. Further tests cover the hand-over fields,
 * generator IDs, and the database's own audit, cascade, foreign key and default rules. Services
 * seeds third parties in each state and role. Many cases pass quotes or injected conditions to
 * check that keys are matched exactly.
 */
#include <functional>

#include "parties/tfdmcrm.h"
#include "parties_fixture.h"

using kelvaro::Money;
using kelvaro::data::Dataset;
using kelvaro::data::FieldRef;

namespace {

Money m(const char *text)
{
    // The parse result is used without a check, so only text that parses may be passed. The tables
    // use decimal points, as in "5000000.75".
    return *Money::parse(QString::fromLatin1(text));
}

// Third parties in every state and role the services tell apart.
class Services : public PartiesFixture
{
protected:
    void SetUp() override
    {
        PartiesFixture::SetUp();
        sql("INSERT INTO VENDEDORES (VEND_COD, VEND_NOMBRE) VALUES (7, 'VENDEDORA SIETE')");
        sql("INSERT INTO COBRADORES (COBR_COD, COBR_NOM, COBR_ESTADO) VALUES (1, 'COBRADOR ACTIVO', 'S')");
        sql("INSERT INTO COBRADORES (COBR_COD, COBR_NOM, COBR_ESTADO) VALUES (2, 'COBRADOR RETIRADO', 'N')");
        tercero("800", "CLIENTE ACTIVO", "TERC_CLIE = 'S'");
        cliente("800", "A",
                "CLIE_RTEFTE = 2.5, CLIE_RTEIVA = 15, CLIE_RTEICA = 9.66, CLIE_RTCREE = 0.4, VEND_COD = 7, "
                "COBR_COD = 1, CLIE_RTFTEBASE = 1344000, CLIE_DTOMAX = 12.5, CLIE_CUPO = 5000000.75");
        tercero("801", "CLIENTE INACTIVO", "TERC_CLIE = 'S', TERC_ESTADO = 'N'");
        // Collector 2 has COBR_ESTADO 'N', and the receivables services clear the collector field
        // for this customer.
        cliente("801", "I", "CLIE_RTEFTE = 1, VEND_COD = 7, COBR_COD = 2, CLIE_CUPO = 10");
        tercero("806", "CLIENTE NO VENDER", "TERC_CLIE = 'S'");
        // A customer in state N is still a customer for valide_cliente but is refused by
        // valide_cliente_fac.
        cliente("806", "N", "CLIE_RTEFTE = 3, VEND_COD = 7, CLIE_DTOMAX = 4");
        // A customer row whose role flag is off is no customer for the services.
        tercero("807", "ROL APAGADO", "TERC_CLIE = 'N'");
        cliente("807", "A", "CLIE_CUPO = 99");
        tercero("802", "PROVEEDOR ACTIVO", "TERC_PROV = 'S'");
        proveedor("802", "PROV_RETEFTE = 2.5, PROV_RTEIVA = 15, PROV_RTEICA = 6.9, PROV_RTCREE = 0.8, "
                         "PROV_RTFTEBASE = 1344000, PROV_RTICABASE = 500000, PROV_SIMPLIFICADO = 'N'");
        tercero("803", "PROVEEDOR INACTIVO", "TERC_PROV = 'S', TERC_ESTADO = 'N'");
        proveedor("803", "PROV_RETEFTE = 1, PROV_RTFTEBASE = 100, PROV_RTICABASE = 200");
        tercero("804", "EMPLEADO", "TERC_EMPL = 'S'");
        sql("INSERT INTO EMPLEADOS (TERC_NIT) VALUES ('804')");
        tercero("805", "CONDUCTOR", "TERC_CONDUCTOR = 'S', TERC_ESTADO = 'N'");
        // A NIT and a name with quotes in them, stored exactly through bound parameters, so that
        // lookups can be checked to find it as written.
        tercero("80'9", "D'ANGELO", "TERC_CLIE = 'S'");
        cliente("80'9", "A", "CLIE_CUPO = 7");
        // Articles the supplier costs and the commissions name.
        for (const char *codigo : {"A1", "A2"})
            sql(QStringLiteral("INSERT INTO ARTICULO (ARTI_COD, ARTI_DES, ARTI_UNIDAD) VALUES ('%1', "
                               "'ARTICULO %1', 'UND')")
                    .arg(QLatin1String(codigo)));
    }

    // The NIT and name are bound as parameters. extra is pasted into the SQL text as written, so
    // it must be plain column assignments.
    void tercero(const char *nit, const char *nombre, const char *extra)
    {
        const QVariantMap p{{QStringLiteral("n"), QString::fromLatin1(nit)},
                            {QStringLiteral("nom"), QString::fromLatin1(nombre)}};
        ASSERT_TRUE(modulo->Kelvaro->exec(
            QStringLiteral("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM) VALUES (:n, :nom)"), p));
        ASSERT_TRUE(modulo->Kelvaro->exec(
            QStringLiteral("UPDATE TERCEROS SET %1 WHERE TERC_NIT = :n").arg(QLatin1String(extra)), p));
    }
    void cliente(const char *nit, const char *estado, const char *extra)
    {
        const QVariantMap p{{QStringLiteral("n"), QString::fromLatin1(nit)},
                            {QStringLiteral("e"), QString::fromLatin1(estado)}};
        ASSERT_TRUE(modulo->Kelvaro->exec(
            QStringLiteral("INSERT INTO CLIENTES (TERC_NIT, CLIE_ESTADO) VALUES (:n, :e)"), p));
        ASSERT_TRUE(modulo->Kelvaro->exec(
            QStringLiteral("UPDATE CLIENTES SET %1 WHERE TERC_NIT = :n").arg(QLatin1String(extra)), p));
    }
    // Unlike tercero and cliente, this pastes the NIT into the SQL text, so it is only called with
    // NITs that contain no quote.
    void proveedor(const char *nit, const char *extra)
    {
        sql(QStringLiteral("INSERT INTO PROVEEDORES (TERC_NIT, GRPR_COD) VALUES ('%1', '01')")
                .arg(QLatin1String(nit)));
        sql(QStringLiteral("UPDATE PROVEEDORES SET %1 WHERE TERC_NIT = '%2'")
                .arg(QLatin1String(extra), QLatin1String(nit)));
    }

    // A one-row dataset standing for the document a service writes into; every column starts at -1 so
    // that an untouched column shows.
    std::unique_ptr<Dataset> documento()
    {
        // The dataset has one row from Firebird's single-row RDB$DATABASE table. Columns A to D
        // are NUMERIC(15,4), E is INTEGER and F is VARCHAR(10), matching what the services write:
        // percentages, salesperson code and a code or flag.
        auto ds = std::make_unique<Dataset>(modulo->Kelvaro);
        ds->setCommandText(QStringLiteral(
            "SELECT CAST(-1 AS NUMERIC(15,4)) AS A, CAST(-1 AS NUMERIC(15,4)) AS B, CAST(-1 AS "
            "NUMERIC(15,4)) AS C, "
            "CAST(-1 AS NUMERIC(15,4)) AS D, CAST(-1 AS INTEGER) AS E, CAST('-1' AS VARCHAR(10)) AS F FROM "
            "RDB$DATABASE"));
        EXPECT_TRUE(ds->open());
        return ds;
    }
    // A FieldRef names one column of the dataset, and the services write their results through it.
    static FieldRef campo(const std::unique_ptr<Dataset> &ds, const char *f)
    {
        return FieldRef{ds.get(), QString::fromLatin1(f)};
    }
    static QString texto(const std::unique_ptr<Dataset> &ds, const char *f)
    {
        // Null reads as "<null>". Money values and other numbers are printed through
        // Money::toPlainString, so the expected strings can be written as "2.5" or "-1".
        const QVariant v = ds->value(QString::fromLatin1(f));
        if (v.isNull())
            return QStringLiteral("<null>");
        return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toPlainString()
                                                            : Money::fromVariant(v).toPlainString();
    }
};

struct NameCase
{
    const char *name;
    // Each name service takes the key and writes the name it finds, or an empty string, into the
    // out-parameter.
    void (Tfdmter::*service)(const QString &, QString &);
    const char *key;
    const char *expected;
};
void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << c.name;
}

// nom_tercero names only an active third party. nombre_cliente and nombre_conductor name one in
// any state, but need the role flag. nombre_vendedor trims the code and finds nothing for a code
// that is not a number. Keys with injected conditions, or keys longer than the column, find
// nothing.
const NameCase nameCases[] = {
    {"ActiveThirdParty", &Tfdmter::nom_tercero, "800", "CLIENTE ACTIVO"},
    {"InactiveThirdPartyHasNoName", &Tfdmter::nom_tercero, "801", ""},
    {"UnknownThirdParty", &Tfdmter::nom_tercero, "999", ""},
    {"InactiveCustomerStillNamed", &Tfdmter::nombre_cliente, "801", "CLIENTE INACTIVO"},
    {"SupplierIsNoCustomer", &Tfdmter::nombre_cliente, "802", ""},
    {"CustomerRowWithoutRoleFlag", &Tfdmter::nombre_cliente, "807", ""},
    {"ActiveSupplier", &Tfdmter::nombre_proveedor, "802", "PROVEEDOR ACTIVO"},
    {"InactiveSupplier", &Tfdmter::nombre_proveedor, "803", ""},
    {"CustomerIsNoSupplier", &Tfdmter::nombre_proveedor, "800", ""},
    {"Employee", &Tfdmter::nombre_empleado, "804", "EMPLEADO"},
    {"CustomerIsNoEmployee", &Tfdmter::nombre_empleado, "800", ""},
    {"InactiveDriverStillNamed", &Tfdmter::nombre_conductor, "805", "CONDUCTOR"},
    {"CustomerIsNoDriver", &Tfdmter::nombre_conductor, "800", ""},
    {"Salesperson", &Tfdmter::nombre_vendedor, "7", "VENDEDORA SIETE"},
    {"SalespersonCodeWithBlanks", &Tfdmter::nombre_vendedor, " 7 ", "VENDEDORA SIETE"},
    {"UnknownSalesperson", &Tfdmter::nombre_vendedor, "8", ""},
    {"NonNumericSalespersonCode", &Tfdmter::nombre_vendedor, "7 OR 1=1", ""},
    {"EmptySalespersonCode", &Tfdmter::nombre_vendedor, "", ""},
    {"NitWithAQuoteIsFoundExactly", &Tfdmter::nombre_cliente, "80'9", "D'ANGELO"},
    {"InjectedConditionFindsNothing", &Tfdmter::nom_tercero, "999' OR '1'='1", ""},
    {"InjectedConditionOnCustomers", &Tfdmter::nombre_cliente, "x' OR t.terc_clie = 'S' OR 'a'='b", ""},
    {"CommentInNit", &Tfdmter::nombre_proveedor, "802'--", ""},
    {"NitLongerThanTheColumn", &Tfdmter::nom_tercero, "800000000000000000000000000000' OR ''='", ""},
    {"LongNitOfACustomer", &Tfdmter::nombre_cliente, "8000000000000000000000000000000000000000", ""},
};

class Names : public Services, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(Names, AnswerTheNameOrNothing)
{
    // Starting from "previo" shows that a service which finds nothing clears the name rather than
    // leaving it as it was.
    QString nombre = QStringLiteral("previo");
    (ter.get()->*GetParam().service)(QString::fromLatin1(GetParam().key), nombre);
    EXPECT_EQ(nombre, QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Services, Names, ::testing::ValuesIn(nameCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Services, ExistenceAndRoleChecks)
{
    EXPECT_TRUE(ter->existe_nit(QStringLiteral("801"))); // any state
    EXPECT_FALSE(ter->existe_nit(QStringLiteral("999")));
    // The quote is part of the key, so this NIT matches no row.
    EXPECT_FALSE(ter->existe_nit(QStringLiteral("800' OR '1'='1")));
    EXPECT_TRUE(ter->existe_nit(QStringLiteral("80'9")));

    EXPECT_TRUE(ter->valide_conductor(QStringLiteral("805")));
    EXPECT_FALSE(ter->valide_conductor(QStringLiteral("800")));

    QString marca = QStringLiteral("x");
    // valide_solocliente writes S for a customer in any state, N for a third party that is no
    // customer, and an empty string for an unknown NIT.
    ter->valide_solocliente(QStringLiteral("801"), marca);
    EXPECT_EQ(marca, QStringLiteral("S"));
    ter->valide_solocliente(QStringLiteral("802"), marca);
    EXPECT_EQ(marca, QStringLiteral("N"));
    ter->valide_solocliente(QStringLiteral("999"), marca);
    EXPECT_EQ(marca, QString());

    ter->valide_proveedor(QStringLiteral("802"), marca);
    EXPECT_EQ(marca, QStringLiteral("S"));
    ter->valide_proveedor(QStringLiteral("803"), marca); // inactive
    EXPECT_EQ(marca, QString());
    ter->valide_proveedor(QStringLiteral("800"), marca); // no supplier row
    EXPECT_EQ(marca, QString());
}

TEST_F(Services, ValideTerceroTellsTheUserOfAnInactiveOrUnknownThirdParty)
{
    // Only an active third party passes. Each refusal shows "Tercero <nit> Inactivo o no
    // encontrado." with the key exactly as passed, trailing quote included.
    EXPECT_TRUE(ter->valide_tercero(QStringLiteral("800")));
    EXPECT_TRUE(tomarMensajes().isEmpty());
    EXPECT_FALSE(ter->valide_tercero(QStringLiteral("801")));
    EXPECT_FALSE(ter->valide_tercero(QStringLiteral("999")));
    EXPECT_FALSE(ter->valide_tercero(QStringLiteral("800'")));
    EXPECT_EQ(tomarMensajes(),
              (QStringList{"Tercero 801 Inactivo o no encontrado.", "Tercero 999 Inactivo o no encontrado.",
                           "Tercero 800' Inactivo o no encontrado."}));
}

struct CustomerCheckCase
{
    const char *name;
    bool invoicing; // valide_cliente_fac rather than valide_cliente
    const char *nit;
    const char *expectedName;
    bool told;   // the user is told the customer is inactive
    bool copied; // the percentages and salesperson reach the document
};
void PrintTo(const CustomerCheckCase &c, std::ostream *os)
{
    *os << c.name;
}

// Tfdmter::inactivo is the name written for a refused customer. A third party that is no customer,
// or an unknown one, gives an empty name, and neither case shows a message.
const CustomerCheckCase customerCheckCases[] = {
    {"ActiveCustomer", false, "800", "CLIENTE ACTIVO", false, true},
    {"ActiveCustomerForInvoicing", true, "800", "CLIENTE ACTIVO", false, true},
    {"DoNotSellIsStillACustomer", false, "806", "CLIENTE NO VENDER", false, true},
    {"DoNotSellIsInactiveForInvoicing", true, "806", Tfdmter::inactivo, true, false},
    {"InactiveCustomer", false, "801", Tfdmter::inactivo, true, false},
    {"InactiveCustomerForInvoicing", true, "801", Tfdmter::inactivo, true, false},
    {"NotACustomer", false, "802", "", false, false},
    {"Unknown", true, "999", "", false, false},
    {"QuoteInNit", false, "800' OR '1'='1", "", false, false},
};

class CustomerCheck : public Services, public ::testing::WithParamInterface<CustomerCheckCase>
{
};

TEST_P(CustomerCheck, CopiesOrRefuses)
{
    const auto &c = GetParam();
    auto doc = documento();
    QString nombre;
    const QString nit = QString::fromLatin1(c.nit);
    if (c.invoicing)
        ter->valide_cliente_fac(nit, campo(doc, "A"), campo(doc, "B"), campo(doc, "C"), campo(doc, "D"),
                                campo(doc, "E"), nombre);
    else
        ter->valide_cliente(nit, campo(doc, "A"), campo(doc, "B"), campo(doc, "C"), campo(doc, "D"),
                            campo(doc, "E"), nombre);
    EXPECT_EQ(nombre, QString::fromLatin1(c.expectedName));
    const QStringList told{QStringLiteral("Cliente ") + nit +
                           QStringLiteral(" inactivo o bloqueado. consulte el estado del cliente.")};
    EXPECT_EQ(tomarMensajes(), c.told ? told : QStringList());
    // A refusal leaves every column at -1. Otherwise A to E get CLIE_RTEFTE, CLIE_RTEIVA,
    // CLIE_RTEICA, CLIE_RTCREE and VEND_COD. Customer 806 sets only CLIE_RTEFTE = 3 and
    // salesperson 7, so its unset percentages arrive as 0.
    const QStringList esperado = !c.copied ? QStringList{"-1", "-1", "-1", "-1", "-1"}
                                 : QLatin1String(c.nit) == "800"
                                     ? QStringList{"2.5", "15", "9.66", "0.4", "7"}
                                     : QStringList{"3", "0", "0", "0", "7"};
    EXPECT_EQ(
        (QStringList{texto(doc, "A"), texto(doc, "B"), texto(doc, "C"), texto(doc, "D"), texto(doc, "E")}),
        esperado);
}

INSTANTIATE_TEST_SUITE_P(Services, CustomerCheck, ::testing::ValuesIn(customerCheckCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct AmountCase
{
    const char *name;
    Money (Tfdmter::*service)(const QString &);
    const char *nit;
    const char *expected;
};
void PrintTo(const AmountCase &c, std::ostream *os)
{
    *os << c.name;
}

// Credit limit and customer base need the role flag but not an active state: 801 gives 10 and 807
// gives 0. Supplier bases are read in any state. An unset amount or an unknown NIT reads as 0.
const AmountCase amountCases[] = {
    {"CreditLimit", &Tfdmter::cupo_credito, "800", "5000000.75"},
    {"CreditLimitOfInactiveCustomer", &Tfdmter::cupo_credito, "801", "10"},
    {"NoCreditLimitIsZero", &Tfdmter::cupo_credito, "806", "0"},
    {"CreditLimitOfNoCustomer", &Tfdmter::cupo_credito, "802", "0"},
    {"CreditLimitWithoutRoleFlag", &Tfdmter::cupo_credito, "807", "0"},
    {"CreditLimitOfQuotedNit", &Tfdmter::cupo_credito, "80'9", "7"},
    {"CustomerWithholdingBase", &Tfdmter::base_rtfte_cli, "800", "1344000"},
    {"CustomerWithholdingBaseUnset", &Tfdmter::base_rtfte_cli, "806", "0"},
    {"LargestDiscount", &Tfdmter::descuento_max, "806", "4"},
    {"LargestDiscountUnknown", &Tfdmter::descuento_max, "999", "0"},
    {"SupplierWithholdingBase", &Tfdmter::base_rtfte, "802", "1344000"},
    {"SupplierWithholdingBaseAnyState", &Tfdmter::base_rtfte, "803", "100"},
    {"SupplierIcaBase", &Tfdmter::base_rtica, "802", "500000"},
    {"SupplierIcaBaseAnyState", &Tfdmter::base_rtica, "803", "200"},
    {"SupplierBaseOfACustomer", &Tfdmter::base_rtica, "800", "0"},
};

class Amounts : public Services, public ::testing::WithParamInterface<AmountCase>
{
};

TEST_P(Amounts, ReadExactly)
{
    // The expected text goes through the same Money parse, so values are compared as Money and not
    // as strings.
    EXPECT_EQ((ter.get()->*GetParam().service)(QString::fromLatin1(GetParam().nit)), m(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Services, Amounts, ::testing::ValuesIn(amountCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Services, CollectorOfACustomer)
{
    // 0 stands for no collector, whether none is set or the NIT is no customer.
    EXPECT_EQ(ter->cobrador_cliente(QStringLiteral("800")), 1);
    EXPECT_EQ(ter->cobrador_cliente(QStringLiteral("806")), 0); // none
    EXPECT_EQ(ter->cobrador_cliente(QStringLiteral("802")), 0); // no customer

    auto doc = documento();
    QString nombre;
    // An active collector's code is written into F as text. An inactive one clears F to null,
    // while an unknown customer leaves F untouched and clears the name.
    ter->valide_clientCartera(QStringLiteral("800"), campo(doc, "F"), nombre);
    EXPECT_EQ(nombre, QStringLiteral("CLIENTE ACTIVO"));
    EXPECT_EQ(doc->value(QStringLiteral("F")).toString(), QStringLiteral("1"));
    // An inactive collector is not handed on: the field is cleared.
    ter->valide_clientCartera(QStringLiteral("801"), campo(doc, "F"), nombre);
    EXPECT_EQ(nombre, QStringLiteral("CLIENTE INACTIVO"));
    EXPECT_TRUE(doc->value(QStringLiteral("F")).isNull());
    doc->setValue(QStringLiteral("F"), QStringLiteral("-1"));
    ter->valide_clientCartera(QStringLiteral("999"), campo(doc, "F"), nombre);
    EXPECT_EQ(nombre, QString());
    EXPECT_EQ(doc->value(QStringLiteral("F")).toString(), QStringLiteral("-1"));
}

TEST_F(Services, ReceivablesWithholdingsOfACustomerInAnyState)
{
    auto doc = documento();
    QString nombre;
    // The columns come in a different order from valide_cliente: A is CLIE_RTEFTE, B CLIE_RTCREE,
    // C CLIE_RTEIVA and D CLIE_RTEICA. F gets the collector. An inactive customer still gets its
    // percentages.
    ter->valide_retenCartera(QStringLiteral("800"), campo(doc, "A"), campo(doc, "B"), campo(doc, "C"),
                             campo(doc, "D"), campo(doc, "F"), nombre);
    EXPECT_EQ(nombre, QStringLiteral("CLIENTE ACTIVO"));
    EXPECT_EQ((QStringList{texto(doc, "A"), texto(doc, "B"), texto(doc, "C"), texto(doc, "D")}),
              (QStringList{"2.5", "0.4", "15", "9.66"}));
    EXPECT_EQ(doc->value(QStringLiteral("F")).toString(), QStringLiteral("1"));

    ter->valide_retenCartera(QStringLiteral("801"), campo(doc, "A"), campo(doc, "B"), campo(doc, "C"),
                             campo(doc, "D"), campo(doc, "F"), nombre);
    EXPECT_EQ(nombre, QStringLiteral("CLIENTE INACTIVO"));
    EXPECT_EQ(texto(doc, "A"), QStringLiteral("1"));
    EXPECT_TRUE(doc->value(QStringLiteral("F")).isNull());
}

TEST_F(Services, SupplierWithholdings)
{
    auto doc = documento();
    QString nombre;
    // The supplier's order is A PROV_RETEFTE, B PROV_RTCREE, C PROV_RTEIVA and D PROV_RTEICA. An
    // inactive supplier gets nothing written and an empty name.
    ter->valide_retenciones(QStringLiteral("802"), campo(doc, "A"), campo(doc, "B"), campo(doc, "C"),
                            campo(doc, "D"), nombre);
    EXPECT_EQ(nombre, QStringLiteral("PROVEEDOR ACTIVO"));
    EXPECT_EQ((QStringList{texto(doc, "A"), texto(doc, "B"), texto(doc, "C"), texto(doc, "D")}),
              (QStringList{"2.5", "0.8", "15", "6.9"}));

    auto otro = documento();
    ter->valide_retenciones(QStringLiteral("803"), campo(otro, "A"), campo(otro, "B"), campo(otro, "C"),
                            campo(otro, "D"), nombre);
    EXPECT_EQ(nombre, QString());
    EXPECT_EQ(texto(otro, "A"), QStringLiteral("-1"));
}

class SimplifiedRegime : public Services
{
protected:
    void SetUp() override
    {
        Services::SetUp();
        sql("UPDATE PROVEEDORES SET PROV_SIMPLIFICADO = 'S' WHERE TERC_NIT = '802'");
    }
    void ajuste(const char *valor)
    {
        sql(QStringLiteral(
                "INSERT INTO CONFIGURACION VALUES ('COMPRAS', 'FACTURAS', 'PORCENTAJE DE RETENCION DE "
                "IVA PARA REGIMEN SIMPLIFICADO', '%1')")
                .arg(QLatin1String(valor)));
        // Reloading the configuration lets the service see the row just inserted.
        modulo->cargue_configuracion();
    }
    QString llame(std::unique_ptr<Dataset> &doc)
    {
        QString nombre;
        // For valide_proveedor_ret, A is PROV_RETEFTE, B PROV_RTEIVA, C PROV_RTEICA and D
        // PROV_RTCREE, and F gets PROV_SIMPLIFICADO.
        ter->valide_proveedor_ret(QStringLiteral("802"), campo(doc, "A"), campo(doc, "B"), campo(doc, "C"),
                                  campo(doc, "D"), campo(doc, "F"), nombre);
        return nombre;
    }
};

TEST_F(SimplifiedRegime, TheSettingReplacesTheVatWithholding)
{
    // The decimal comma is accepted: "7,5" becomes 7.5 and replaces the supplier's own 15 in B.
    ajuste("7,5");
    auto doc = documento();
    EXPECT_EQ(llame(doc), QStringLiteral("PROVEEDOR ACTIVO"));
    EXPECT_EQ((QStringList{texto(doc, "A"), texto(doc, "B"), texto(doc, "C"), texto(doc, "D")}),
              (QStringList{"2.5", "7.5", "6.9", "0.8"}));
    EXPECT_EQ(doc->value(QStringLiteral("F")).toString(), QStringLiteral("S"));
}

TEST_F(SimplifiedRegime, ASettingThatIsNoNumberIsReportedAndGivesNoSupplier)
{
    ajuste("quince");
    auto doc = documento();
    EXPECT_EQ(llame(doc), QString());
    // An unparsable setting is reported once as an error quoting the text, and the supplier's name
    // comes back empty.
    const auto e = tomarErrores();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].message,
              QStringLiteral("El porcentaje de retención de IVA para régimen simplificado \"quince\" "
                             "no es un número válido."));
}

TEST_F(Services, OrdinaryRegimeKeepsTheSuppliersOwnVatWithholding)
{
    auto doc = documento();
    QString nombre;
    // No setting is read at all for a supplier outside the simplified regime.
    ter->valide_proveedor_ret(QStringLiteral("802"), campo(doc, "A"), campo(doc, "B"), campo(doc, "C"),
                              campo(doc, "D"), campo(doc, "F"), nombre);
    EXPECT_EQ(nombre, QStringLiteral("PROVEEDOR ACTIVO"));
    EXPECT_EQ(texto(doc, "B"), QStringLiteral("15"));
    EXPECT_EQ(doc->value(QStringLiteral("F")).toString(), QStringLiteral("N"));
}

// ---- Overdue receivables -------------------------------------------------------------------------------

class OverdueReceivables : public Services
{
protected:
    void movimiento(const char *nit, int iddoc, const char *fecha, const char *vence, const char *db,
                    const char *cr)
    {
        // Each movement is a CARTERA row of document type 31 for one document. Payments pass no
        // due date, which is stored as NULL.
        sql(QStringLiteral(
                "INSERT INTO CARTERA (TERC_NIT, TIDO_COD, CART_IDDOC, CART_FECHA, CART_VENCE, CART_DB, "
                "CART_CR) VALUES ('%1', 31, %2, '%3', %4, %5, %6)")
                .arg(QLatin1String(nit))
                .arg(iddoc)
                .arg(QLatin1String(fecha),
                     vence ? QStringLiteral("'%1'").arg(QLatin1String(vence)) : QStringLiteral("NULL"),
                     QLatin1String(db), QLatin1String(cr)));
    }
};

TEST_F(OverdueReceivables, SumsTheBalancesAlreadyDueAtTheDate)
{
    // Due before the cut-off, part paid before it and part after it: 1000 - 300 owed at the date.
    movimiento("800", 1, "2026-01-01", "2026-01-31", "1000", "0");
    movimiento("800", 1, "2026-01-20", nullptr, "0", "300");
    movimiento("800", 1, "2026-02-20", nullptr, "0", "700");
    // Another overdue invoice with cents.
    movimiento("800", 2, "2026-01-05", "2026-02-04", "250.55", "0");
    // Due on the cut-off day itself: not overdue yet.
    movimiento("800", 3, "2026-01-15", "2026-02-15", "5000", "0");
    // Paid in full.
    movimiento("800", 4, "2025-12-01", "2025-12-31", "800", "0");
    movimiento("800", 4, "2026-01-10", nullptr, "0", "800");
    // Raised after the cut-off.
    movimiento("800", 5, "2026-02-20", "2026-01-01", "900", "0");
    // Another customer's.
    movimiento("806", 6, "2026-01-01", "2026-01-02", "4000", "0");

    // At 15 Feb the balance is 1000 - 300 + 250.55 = 950.55. The 700 credit is later, invoice 3
    // falls due that day, invoice 4 is paid and invoice 5 is raised later. At 16 Feb invoice 3's
    // 5000 is added, giving 5950.55. At 31 Jan invoice 1 is only just due, so the balance is 0.
    EXPECT_EQ(ter->cartera_vencida_cliente(QStringLiteral("800"), QDate(2026, 2, 15)), m("950.55"));
    EXPECT_EQ(ter->cartera_vencida_cliente(QStringLiteral("800"), QDate(2026, 2, 16)), m("5950.55"));
    EXPECT_EQ(ter->cartera_vencida_cliente(QStringLiteral("800"), QDate(2026, 1, 31)), m("0"));
    EXPECT_EQ(ter->cartera_vencida_cliente(QStringLiteral("801"), QDate(2026, 2, 15)), m("0"));
    EXPECT_EQ(ter->cartera_vencida_cliente(QStringLiteral("800' OR '1'='1"), QDate(2026, 2, 15)), m("0"));
}

TEST_F(OverdueReceivables, EmptyNitIsZeroWithoutAQuery)
{
    EXPECT_EQ(ter->cartera_vencida_cliente(QString(), QDate(2026, 2, 15)), m("0"));
    // An empty NIT returns 0 before any command text is put on CCartera.
    EXPECT_TRUE(ter->CCartera->commandText().isEmpty());
}

// ---- Supplier costs ------------------------------------------------------------------------------------

class SupplierCosts : public Services
{
protected:
    void SetUp() override
    {
        Services::SetUp();
        // A1 has a dated agreement in UND. A2 has one with neither date nor unit, which the cases
        // show matches any date and unit.
        sql("INSERT INTO PROVEEDOR_ARTICULO (TERC_NIT, ARTI_COD, PVAR_COSTO, PVAR_FECHA, PVAR_UNIDAD) "
            "VALUES ('802', 'A1', 1234.5678, '2026-01-01', 'UND')");
        sql("INSERT INTO PROVEEDOR_ARTICULO (TERC_NIT, ARTI_COD, PVAR_COSTO) VALUES ('802', 'A2', 10)");
        // Scale 1 applies from January in currency 0, with steps at minimums 0, 10 and 100. Scale
        // 2 applies from March in currency 0. Scale 3 is in currency 2 with a single step at
        // minimum 1.
        escala(1, "2026-01-01", 0, {{"0", "100"}, {"10", "90"}, {"100", "80.25"}});
        escala(2, "2026-03-01", 0, {{"0", "95"}});
        escala(3, "2026-01-01", 2, {{"1", "25.5"}});
    }
    void escala(int id, const char *desde, int moneda,
                std::initializer_list<std::pair<const char *, const char *>> pasos)
    {
        sql(QStringLiteral(
                "INSERT INTO COSTOS_PROVEEDOR (COPR_ID, TERC_NIT, ARTI_COD, COPR_FECHA, COPR_MONEDA) "
                "VALUES (%1, '802', 'A1', '%2', %3)")
                .arg(id)
                .arg(QLatin1String(desde))
                .arg(moneda));
        // Steps are numbered from 1 within each scale, in the order given.
        int item = 0;
        for (const auto &[minimo, costo] : pasos)
            sql(QStringLiteral(
                    "INSERT INTO COSTOS_PROVEEDOR_ESCALAS (COPR_ID, CPES_ITEM, COPR_CANTMIN, COPR_COSTO) "
                    "VALUES (%1, %2, %3, %4)")
                    .arg(id)
                    .arg(++item)
                    .arg(QLatin1String(minimo), QLatin1String(costo)));
    }
};

struct CostCase
{
    const char *name;
    bool scale;
    const char *supplier;
    const char *article;
    const char *unit;
    QDate date;
    const char *quantity;
    int currency;
    const char *expected;
};
void PrintTo(const CostCase &c, std::ostream *os)
{
    *os << c.name;
}

// The step used is the one with the largest minimum not above the quantity. 99.9999 takes the
// minimum 10 step, giving 90; 150 gives 80.25. From 15 March, scale 2 replaces scale 1 and gives
// 95. A quantity of 0.5 is below currency 2's only minimum, giving 0.
const CostCase costCases[] = {
    {"AgreedCost", false, "802", "A1", "", QDate(2026, 2, 1), "1", 0, "1234.5678"},
    {"AgreedCostInItsUnit", false, "802", "A1", "UND", QDate(2026, 2, 1), "1", 0, "1234.5678"},
    {"AgreedCostInAnotherUnit", false, "802", "A1", "CAJA", QDate(2026, 2, 1), "1", 0, "0"},
    {"AgreedLaterThanTheDate", false, "802", "A1", "", QDate(2025, 12, 31), "1", 0, "0"},
    {"AgreementWithoutDateOrUnit", false, "802", "A2", "CAJA", QDate(2020, 1, 1), "1", 0, "10"},
    {"NoAgreement", false, "802", "A9", "", QDate(2026, 2, 1), "1", 0, "0"},
    {"EmptySupplierAsksNothing", false, "", "A1", "", QDate(2026, 2, 1), "1", 0, "0"},
    {"EmptyArticleAsksNothing", true, "802", "", "", QDate(2026, 2, 1), "1", 0, "0"},
    {"QuoteInArticle", false, "802", "A1' OR '1'='1", "", QDate(2026, 2, 1), "1", 0, "0"},
    {"ArticleLongerThanAnyCode", true, "802", "A1' OR 'x'='x' OR ''='", "", QDate(2026, 2, 1), "5", 0, "0"},
    {"UnitLongerThanAnyUnit", false, "802", "A1", "UNIDADES' --", QDate(2026, 2, 1), "1", 0, "0"},
    {"FirstStep", true, "802", "A1", "", QDate(2026, 2, 1), "5", 0, "100"},
    {"StepAtItsMinimum", true, "802", "A1", "", QDate(2026, 2, 1), "10", 0, "90"},
    {"StepBetweenMinimums", true, "802", "A1", "", QDate(2026, 2, 1), "99.9999", 0, "90"},
    {"TopStep", true, "802", "A1", "", QDate(2026, 2, 1), "150", 0, "80.25"},
    {"LaterScaleReplacesTheEarlier", true, "802", "A1", "", QDate(2026, 3, 15), "150", 0, "95"},
    {"NoScaleYet", true, "802", "A1", "", QDate(2025, 12, 1), "5", 0, "0"},
    {"ScaleOfAnotherCurrency", true, "802", "A1", "", QDate(2026, 2, 1), "5", 2, "25.5"},
    {"QuantityBelowEveryStep", true, "802", "A1", "", QDate(2026, 2, 1), "0.5", 2, "0"},
};

class Costs : public SupplierCosts, public ::testing::WithParamInterface<CostCase>
{
};

TEST_P(Costs, ComeFromTheAgreementOrTheScaleInForce)
{
    const auto &c = GetParam();
    // Both services share one signature, so a single member pointer can call either.
    const auto service = c.scale ? &Tfdmter::precio_proveedor_escala : &Tfdmter::precio_proveedor;
    EXPECT_EQ((ter.get()->*service)(QString::fromLatin1(c.supplier), QString::fromLatin1(c.article),
                                    QString::fromLatin1(c.unit), c.date, m(c.quantity), c.currency),
              m(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Services, Costs, ::testing::ValuesIn(costCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Hand-over fields and the module's own state -------------------------------------------------------

TEST_F(PartiesFixture, HandOverFieldsAreClearedByTheirReader)
{
    ter->nit_seleccionado = QStringLiteral("900555123");
    // tomar returns the value and empties the field, so a second reader gets nothing.
    // DataModuleCreate also resets desde_pos.
    EXPECT_EQ(Tfdmter::tomar(ter->nit_seleccionado), QStringLiteral("900555123"));
    EXPECT_TRUE(ter->nit_seleccionado.isEmpty());
    EXPECT_EQ(Tfdmter::tomar(ter->nit_seleccionado), QString()); // a later reader finds nothing stale

    ter->desde_pos = true;
    EXPECT_TRUE(Tfdmter::tomar(ter->desde_pos));
    EXPECT_FALSE(ter->desde_pos);

    ter->desde_pos = true;
    ter->DataModuleCreate();
    EXPECT_FALSE(ter->desde_pos);
}

TEST_F(PartiesFixture, RedemptionIdsNeverRepeat)
{
    // Each open of the generator dataset yields a new ID, so b must exceed a.
    const auto siguiente = [](Dataset *ds) {
        EXPECT_TRUE(ds->open());
        return ds->integer(QStringLiteral("ID"));
    };
    const int a = siguiente(ter->SIdpuntos);
    const int b = siguiente(ter->SIdpuntos);
    EXPECT_GT(b, a);
    EXPECT_GT(siguiente(ter->SId_redptosv), 0);
}

// ---- Records ---------------------------------------------------------------------------------------------

TEST_F(Services, ThirdPartyOpensWithItsRoleAndDetailRows)
{
    sql("INSERT INTO CLIENTE_SUCURSALES (TERC_NIT, CLCU_COD, CLSU_NOMBRE) VALUES ('800', '01', 'PRINCIPAL')");
    sql("INSERT INTO CLIENTE_SUCURSALES (TERC_NIT, CLCU_COD, CLSU_NOMBRE) VALUES ('800', '02', 'NORTE')");
    sql("INSERT INTO TERCEROS_CONTACTOS (TERC_NIT, TECC_ITEM, TECC_NOMBRE) VALUES ('800', 1, 'ANA')");
    sql("INSERT INTO CLIENTE_SUCURSALES (TERC_NIT, CLCU_COD) VALUES ('806', '01')");
    // Only the role and detail rows of 800 load: one customer row, its two branches and one
    // contact. The branch of 806 and any supplier rows are left out.
    ASSERT_TRUE(ter->abrir_tercero(QStringLiteral("800")));
    EXPECT_EQ(ter->TTercero->text(QStringLiteral("TERC_NOM")), QStringLiteral("CLIENTE ACTIVO"));
    EXPECT_EQ(ter->TClientes->recordCount(), 1);
    EXPECT_EQ(ter->TSucursal->recordCount(), 2);
    EXPECT_EQ(ter->TContactos->recordCount(), 1);
    EXPECT_EQ(ter->TProveedores->recordCount(), 0);
}

TEST_F(Services, ChangesOfAThirdPartyAreAudited)
{
    sql("UPDATE TERCEROS SET TERC_DIR = 'CALLE 1' WHERE TERC_NIT = '800'");
    // The audit rows are those with document type 102 whose code is the NIT. Each must name a
    // user.
    auto q = consulta(QStringLiteral("SELECT AUDI_OPER, AUDI_USUARIO FROM AUDITORIA WHERE TIDO_COD = 102 AND "
                                     "AUDI_COD = '800' ORDER BY AUDI_ID"));
    QStringList ops;
    for (q->first(); !q->eof(); q->next()) {
        ops << q->text(QStringLiteral("AUDI_OPER")).trimmed();
        EXPECT_FALSE(q->text(QStringLiteral("AUDI_USUARIO")).trimmed().isEmpty());
    }
    // The insert, the role flag set right after it by the fixture, and the address change.
    EXPECT_EQ(ops, (QStringList{"I", "U", "U"}));
}

TEST_F(Services, DeletingAThirdPartyTakesItsRoleRowsAlong)
{
    sql("INSERT INTO CLIENTE_SUCURSALES (TERC_NIT, CLCU_COD) VALUES ('800', '01')");
    sql("INSERT INTO COMISIONES_CLIENTE_ARTICULO (TERC_NIT, CLSU_COD, ARTI_COD, CCAR_COMVTA) "
        "VALUES ('800', '01', 'A1', 1.5)");
    // Deleting the third party must remove its customer, branch and commission rows; the loop
    // checks each table.
    sql("DELETE FROM TERCEROS WHERE TERC_NIT = '800'");
    for (const char *tabla : {"CLIENTES", "CLIENTE_SUCURSALES", "COMISIONES_CLIENTE_ARTICULO"}) {
        EXPECT_EQ(modulo->Kelvaro
                      ->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE TERC_NIT = '800'")
                                   .arg(QLatin1String(tabla)))
                      .toInt(),
                  0)
            << tabla;
    }
}

// A supplier's code and costs and a branch's commissions belong to an article: they follow its code when
// it changes, go with it when it is deleted, and cannot name an article that does not exist.
TEST_F(Services, RowsOfAnArticleFollowTheArticle)
{
    sql("INSERT INTO CLIENTE_SUCURSALES (TERC_NIT, CLCU_COD) VALUES ('800', '01')");
    sql("INSERT INTO PROVEEDOR_ARTICULO (TERC_NIT, ARTI_COD, PVAR_COD) VALUES ('802', 'A1', 'REF-1')");
    sql("INSERT INTO COSTOS_PROVEEDOR (COPR_ID, TERC_NIT, ARTI_COD, COPR_FECHA) VALUES (1, '802', 'A1', "
        "'2026-01-01')");
    sql("INSERT INTO COSTOS_PROVEEDOR_ESCALAS (COPR_ID, CPES_ITEM, COPR_CANTMIN, COPR_COSTO) VALUES (1, 1, "
        "0, "
        "10)");
    sql("INSERT INTO COMISIONES_CLIENTE_ARTICULO (TERC_NIT, CLSU_COD, ARTI_COD, CCAR_COMVTA) VALUES ('800', "
        "'01', 'A1', 1.5)");
    const auto filas = [this](const char *articulo) {
        QStringList cuentas;
        for (const char *tabla : {"PROVEEDOR_ARTICULO", "COSTOS_PROVEEDOR", "COMISIONES_CLIENTE_ARTICULO"})
            cuentas << modulo->Kelvaro
                           ->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ARTI_COD = :a")
                                        .arg(QLatin1String(tabla)),
                                    {{QStringLiteral("a"), QString::fromLatin1(articulo)}})
                           .toString();
        return cuentas.join(QLatin1Char(','));
    };
    const auto escalas = [this] {
        return modulo->Kelvaro->scalar(QStringLiteral("SELECT COUNT(*) FROM COSTOS_PROVEEDOR_ESCALAS"))
            .toInt();
    };

    // Renaming A1 moves the rows of all three tables to A1N. The scale step hangs on COPR_ID, so
    // it stays.
    sql("UPDATE ARTICULO SET ARTI_COD = 'A1N' WHERE ARTI_COD = 'A1'");
    EXPECT_EQ(filas("A1"), QStringLiteral("0,0,0"));
    EXPECT_EQ(filas("A1N"), QStringLiteral("1,1,1"));
    EXPECT_EQ(escalas(), 1);

    // Deleting the article removes its rows and, with the cost header, its scale step.
    sql("DELETE FROM ARTICULO WHERE ARTI_COD = 'A1N'");
    EXPECT_EQ(filas("A1N"), QStringLiteral("0,0,0"));
    EXPECT_EQ(escalas(), 0);

    const char *const huerfanas[] = {
        "INSERT INTO PROVEEDOR_ARTICULO (TERC_NIT, ARTI_COD) VALUES ('802', 'NO-EXISTE')",
        "INSERT INTO COSTOS_PROVEEDOR (COPR_ID, TERC_NIT, ARTI_COD, COPR_FECHA) VALUES (2, '802', "
        "'NO-EXISTE', "
        "'2026-01-01')",
        "INSERT INTO COMISIONES_CLIENTE_ARTICULO (TERC_NIT, CLSU_COD, ARTI_COD) VALUES ('800', '01', "
        "'NO-EXISTE')",
    };
    for (const char *insercion : huerfanas) {
        SCOPED_TRACE(insercion);
        // Each insert naming a missing article fails with one FOREIGN KEY error. tomarErrores
        // takes it, so the next insert is checked alone.
        EXPECT_FALSE(modulo->Kelvaro->exec(QString::fromLatin1(insercion)));
        const auto e = tomarErrores();
        ASSERT_EQ(e.size(), 1u);
        EXPECT_TRUE(e[0].message.contains(QLatin1String("FOREIGN KEY"))) << e[0].message.toStdString();
    }
    EXPECT_EQ(filas("NO-EXISTE"), QStringLiteral("0,0,0"));
}

TEST_F(PartiesFixture, ACustomerCreatedWithoutCodeTakesItsNit)
{
    // Inserting only the NITs must leave the database to fill the customer code from the NIT,
    // along with the other defaults checked below.
    sql("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_CLIE) VALUES ('123', 'NUEVO', 'S')");
    sql("INSERT INTO CLIENTES (TERC_NIT) VALUES ('123')");
    auto q = consulta(QStringLiteral("SELECT CLIE_COD, CLIE_ESTADO, T.TERC_TIPOID, T.PAIS_ID, T.TERC_ESTADO "
                                     "FROM CLIENTES C JOIN TERCEROS T ON T.TERC_NIT = C.TERC_NIT"));
    ASSERT_EQ(q->recordCount(), 1);
    EXPECT_EQ(q->rowValues(0), (QVariantMap{{"CLIE_COD", "123"},
                                            {"CLIE_ESTADO", "A"},
                                            {"TERC_TIPOID", "J"},
                                            {"PAIS_ID", "169"},
                                            {"TERC_ESTADO", "S"}}));
}

TEST_F(PartiesFixture, ProspectsOfCustomerRelations)
{
    sql("INSERT INTO CRM_CLIENTES (CRCL_NIT, CRCL_NOM) VALUES ('55', 'PROSPECTO')");
    sql("INSERT INTO CRM_ESTADO_TRATOS (CRET_ID, CRET_NOMBRE) VALUES (3, 'GANADO')");
    Tfdmcrm crm;
    EXPECT_TRUE(crm.existe_nit(QStringLiteral("55")));
    EXPECT_FALSE(crm.existe_nit(QStringLiteral("55' OR '1'='1")));
    QString nombre = QStringLiteral("x");
    // An unknown state clears the name instead of keeping "x".
    crm.nombre_estado_trato(3, nombre);
    EXPECT_EQ(nombre, QStringLiteral("GANADO"));
    crm.nombre_estado_trato(4, nombre);
    EXPECT_EQ(nombre, QString());
}

// ---- Demo company ----------------------------------------------------------------------------------------

class DemoParties : public PartiesFixture
{
protected:
    // This fixture uses the "demo" template database instead of the empty one.
    DemoParties()
        : PartiesFixture(QStringLiteral("demo"))
    {}
};

TEST_F(DemoParties, CashCustomerOfThePointOfSaleIsACustomer)
{
    auto q = consulta(QStringLiteral("SELECT TERC_NIT FROM PUNTO_VENTA"));
    ASSERT_GT(q->recordCount(), 0);
    // Every point of sale's NIT must be a named customer that also passes valide_tercero.
    for (q->first(); !q->eof(); q->next()) {
        const QString nit = q->text(QStringLiteral("TERC_NIT"));
        EXPECT_FALSE(ter->nombre_cliente(nit).isEmpty()) << nit.toStdString();
        EXPECT_TRUE(ter->valide_tercero(nit));
    }
}

TEST_F(DemoParties, StoredCheckDigitsAreRight)
{
    auto q = consulta(QStringLiteral("SELECT TERC_NIT, TERC_DV FROM TERCEROS"));
    ASSERT_GT(q->recordCount(), 0);
    for (q->first(); !q->eof(); q->next()) {
        const QString nit = q->text(QStringLiteral("TERC_NIT"));
        // Every stored TERC_DV must equal the digit computed from its NIT.
        const auto d = kelvaro::parties::digito_verificacion(nit);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(QString::number(*d), q->text(QStringLiteral("TERC_DV"))) << nit.toStdString();
    }
}

TEST_F(DemoParties, HasASupplierAndActiveSalespeople)
{
    auto q = consulta(QStringLiteral("SELECT TERC_NIT FROM PROVEEDORES"));
    ASSERT_GT(q->recordCount(), 0);
    EXPECT_FALSE(ter->nombre_proveedor(q->text(QStringLiteral("TERC_NIT"))).isEmpty());
    // The dataset's command is replaced so that it lists only salespeople in state A, and at least
    // two must be found.
    ter->TVendedor->setCommandText(QStringLiteral("SELECT * FROM VENDEDORES WHERE VEND_ESTADO = 'A'"));
    ASSERT_TRUE(ter->TVendedor->open());
    EXPECT_GE(ter->TVendedor->recordCount(), 2);
}

} // namespace
