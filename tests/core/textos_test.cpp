/*
 * Checks the text helpers of the main data module on a TfdmFixture: amounts spelled out in words
 * from three configuration strings, rounding to a power of ten, HTML escaping, fixed-width
 * padding, printer names read from a comma-separated file in the configured folder, and
 * year/month/day date text. Other cases check that opening the general connection stamps the
 * connecting user's date, that date fields show yyyy/MM/dd, and the values the module holds right
 * after creation. Messages shown to the user are collected by Messages and compared as lists, and
 * takeShownTexts also empties that list.
 */
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/settings/appsettings.h"
#include "platform/types/clock.h"
#include "tfdm_fixture.h"

using kelvaro::Money;
using kelvaro::ui::Messages;

namespace {

// Stores the three words the speller reads and then reloads the configuration, so every case below
// ends in PESOS, uses CENTAVOS for cents and closes with M/CTE.
class NumeroALetrasTest : public TfdmFixture
{
protected:
    void SetUp() override
    {
        TfdmFixture::SetUp();
        setting(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                QStringLiteral("NOMBRE DE LA MONEDA A USAR EN LOS MONTOS EN LETRAS"),
                QStringLiteral("PESOS"));
        setting(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                QStringLiteral("FRACCION DE MONEDA EN MONTOS EN LETRAS"), QStringLiteral("CENTAVOS"));
        setting(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                QStringLiteral("FINAL DE LA CADENA DE MONTOS EN LETRAS"), QStringLiteral("M/CTE"));
        // The settings are read only here; without this call the rows written above would not
        // reach numero_a_letras.
        module->cargue_configuracion();
    }
};

// The expected texts show the layout: words, currency, then either the cents as plain digits with
// the fraction word or nothing, then the ending. With no cents the empty part leaves two spaces,
// so 100 gives CIEN PESOS  M/CTE. A zero integer part gives no words (0.05 becomes PESOS 5
// CENTAVOS M/CTE), and zero or a negative amount gives an empty string. DE appears only when the
// amount ends in whole millions: 1000001000000 takes it, 21000000000005 does not.
TEST_F(NumeroALetrasTest, SpellsAmounts)
{
    struct Case
    {
        const char *amount;
        const char *words;
    } cases[] = {
        {"100", "CIEN PESOS  M/CTE"},
        {"101", "CIENTO UN PESOS  M/CTE"},
        {"115", "CIENTO QUINCE PESOS  M/CTE"},
        {"116", "CIENTO DIECISEIS PESOS  M/CTE"},
        {"120", "CIENTO VEINTE PESOS  M/CTE"},
        {"121", "CIENTO VEINTIUN PESOS  M/CTE"},
        {"131", "CIENTO TREINTA Y UN PESOS  M/CTE"},
        {"1000", "UN MIL PESOS  M/CTE"},
        {"21000", "VEINTIUN MIL PESOS  M/CTE"},
        {"1000000", "UN MILLON DE PESOS  M/CTE"},
        {"2500000", "DOS MILLONES QUINIENTOS MIL PESOS  M/CTE"},
        {"1000000000", "UN MIL MILLONES DE PESOS  M/CTE"},
        {"1234.50", "UN MIL DOSCIENTOS TREINTA Y CUATRO PESOS 50 CENTAVOS M/CTE"},
        {"1234.00", "UN MIL DOSCIENTOS TREINTA Y CUATRO PESOS  M/CTE"},
        {"0.05", "PESOS 5 CENTAVOS M/CTE"},
        {"999999.99", "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE PESOS 99 CENTAVOS M/CTE"},
        {"0.125", "PESOS 12 CENTAVOS M/CTE"}, // a half hundredth goes to the even neighbour
        {"2001000000", "DOS MIL UN MILLON DE PESOS  M/CTE"},
        {"999999999999.99",
         "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS "
         "NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE PESOS 99 CENTAVOS M/CTE"},
        // From a million millions up, the long scale: a billion is 10^12.
        {"1000000000000", "UN BILLON DE PESOS  M/CTE"},
        {"1500000000000", "UN BILLON QUINIENTOS MIL MILLONES DE PESOS  M/CTE"},
        {"2000000000000", "DOS BILLONES DE PESOS  M/CTE"},
        {"1000001000000", "UN BILLON UN MILLON DE PESOS  M/CTE"},
        {"21000000000005", "VEINTIUN BILLONES CINCO PESOS  M/CTE"},
        {"922337203685477.5807",
         "NOVECIENTOS VEINTIDOS BILLONES TRESCIENTOS TREINTA Y SIETE MIL DOSCIENTOS TRES "
         "MILLONES SEISCIENTOS OCHENTA Y CINCO MIL CUATROCIENTOS SETENTA Y SIETE PESOS 58 "
         "CENTAVOS M/CTE"},
        {"0", ""},
        {"-5", ""},
    };
    for (const auto &c : cases) {
        // Parsing must succeed before spelling, so a malformed literal in the table fails here and
        // not as a wrong text; the four decimals of the largest case round to 58 cents.
        const auto amount = Money::parse(QString::fromLatin1(c.amount));
        ASSERT_TRUE(amount) << c.amount;
        EXPECT_EQ(module->numero_a_letras(*amount), QString::fromLatin1(c.words)) << c.amount;
    }
}

// With none of the three words configured, each missing one is left empty and reported, in the
// order currency, fraction, ending; 2 gives DOS followed by the three spaces that would have
// separated them.
TEST_F(TfdmFixture, NumeroALetrasLeavesOutAMissingWordAndSaysSo)
{
    module->cargue_configuracion();
    EXPECT_EQ(module->numero_a_letras(Money::fromInt(2)), QStringLiteral("DOS   "));
    EXPECT_EQ(
        Messages::takeShownTexts(),
        (QStringList{"No se encontró la configuración GENERAL-GENERAL-NOMBRE DE LA MONEDA A USAR EN LOS "
                     "MONTOS EN LETRAS",
                     "No se encontró la configuración GENERAL-GENERAL-FRACCION DE MONEDA EN MONTOS EN "
                     "LETRAS",
                     "No se encontró la configuración GENERAL-GENERAL-FINAL DE LA CADENA DE MONTOS EN "
                     "LETRAS"}));
}

// digito is the power of ten to round to. At 2 it rounds to hundreds, so 1250 lies halfway and
// goes up to 1300. At -2 it rounds to hundredths, so 2.125 becomes 2.13.
TEST(Redondear, GoesToTheNearestMultipleWithHalvesUp)
{
    struct Case
    {
        double valor;
        int digito;
        double expected;
    } cases[] = {{1250, 2, 1300}, {1249.99, 2, 1200}, {2.125, -2, 2.13}, {2.124, -2, 2.12},
                 {15, 1, 20},     {14.5, 0, 15},      {0, 2, 0},         {123456, 3, 123000}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(Tfdm::Redondear(c.valor, c.digito), c.expected) << c.valor << " " << c.digito;
}

// Each of CR LF, a lone CR and a lone LF becomes a single space when encoding. Decoding &amp;lt;
// gives &lt; and not <, because ampersands are restored after the other entities.
TEST(Html, EncodesForPayloadsAndDecodesAmpersandLast)
{
    EXPECT_EQ(Tfdm::Htmlencode(QStringLiteral("A&B \"x\" <y>\r\nlinea\rdos\ntres")),
              QStringLiteral("A&amp;B &quot;x&quot; &lt;y&gt; linea dos tres"));
    EXPECT_EQ(Tfdm::Htmldecode(QStringLiteral("&amp;lt;")), QStringLiteral("&lt;"));
    EXPECT_EQ(Tfdm::Htmldecode(QStringLiteral("&quot;a&quot; &lt;b&gt; &amp;")),
              QStringLiteral("\"a\" <b> &"));
}

// A captureless lambda converts to the Fill pointer, so complete_numero, which takes no width, can
// sit in the same table as the fillers that do; its n of 0 is ignored. The number fillers never
// cut. Both text fillers cut to n and keep the first characters, complete_cadena_r included, even
// though it pads on the left.
TEST(Completar, PadsAndCuts)
{
    using Fill = void (*)(const QString &, int, QString &);
    // complete_numero has no width of its own: it always pads to six.
    const Fill numero = [](const QString &s, int, QString &r) { Tfdm::complete_numero(s, r); };
    struct Case
    {
        const char *name;
        Fill fill;
        const char *input;
        int n;
        const char *expected;
    } cases[] = {
        {"numero short", numero, "12", 0, "000012"},
        {"numero empty", numero, "", 0, "000000"},
        {"numero of six kept", numero, "123456", 0, "123456"},
        {"numero long kept", numero, "1234567", 0, "1234567"},
        {"numero_n short", Tfdm::complete_numero_n, "12", 8, "00000012"},
        {"numero_n 8", Tfdm::complete_numero_n, "123456", 8, "00123456"},
        {"numero_n longer", Tfdm::complete_numero_n, "123456789", 8, "123456789"},
        {"cadena pad", Tfdm::complete_cadena, "ab", 4, "ab  "},
        {"cadena cut", Tfdm::complete_cadena, "abcdef", 4, "abcd"},
        {"cadena_r pad", Tfdm::complete_cadena_r, "ab", 4, "  ab"},
        {"cadena_r cut keeps the start", Tfdm::complete_cadena_r, "abcdef", 4, "abcd"},
    };
    for (const auto &c : cases) {
        QString r;
        c.fill(QString::fromLatin1(c.input), c.n, r);
        EXPECT_EQ(r, QString::fromLatin1(c.expected)) << c.name;
    }
}

// Points the Directorio setting at a temporary folder for each test, so nombre_impresora reads
// impresoras.cfg from there, and a test that writes no file finds it missing.
class ImpresorasTest : public TfdmFixture
{
protected:
    void SetUp() override
    {
        TfdmFixture::SetUp();
        kelvaro::settings::setValue(QStringLiteral("Directorio"), folder.path());
    }
    // Writes the bytes exactly as given, so the line endings in the content reach the reader
    // unchanged.
    void writeCfg(const QByteArray &content)
    {
        QFile f(folder.filePath(QStringLiteral("impresoras.cfg")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QTemporaryDir folder;
};

// The file mixes CRLF and LF endings. A key must equal the whole text before the first comma: 1
// does not match 11 and C does not match COC. The rest of the line, commas included, is the name.
// An unknown key and an empty name both overwrite the previous value with an empty string, and no
// message is shown.
TEST_F(ImpresorasTest, MatchesTheWholeKeyOfALine)
{
    writeCfg("11,Epson TM-T20\r\n1,Caja principal\r\nCOC,Cocina, segundo piso\nX1,\n");
    struct Case
    {
        const char *clave;
        const char *nombre;
    } cases[] = {{"1", "Caja principal"},
                 {"11", "Epson TM-T20"},
                 {"COC", "Cocina, segundo piso"},
                 {"C", ""},
                 {"X1", ""},
                 {"", ""}};
    for (const auto &c : cases) {
        QString nombre = QStringLiteral("anterior");
        module->nombre_impresora(QString::fromLatin1(c.clave), nombre);
        EXPECT_EQ(nombre, QString::fromLatin1(c.nombre)) << c.clave;
    }
    EXPECT_TRUE(Messages::shown().empty());
}

// With no file, the message joins its text and the full path with no separator between them, and
// the output argument keeps its old value, unlike an unknown key in an existing file.
TEST_F(ImpresorasTest, AMissingFileIsReportedAndLeavesTheNameAlone)
{
    QString nombre = QStringLiteral("anterior");
    module->nombre_impresora(QStringLiteral("1"), nombre);
    EXPECT_EQ(nombre, QStringLiteral("anterior"));
    EXPECT_EQ(Messages::takeShownTexts(),
              QStringList{QStringLiteral("Error abriendo el archivo") +
                          QDir(folder.path()).filePath(QStringLiteral("impresoras.cfg"))});
}

// toText and fromText accept only yyyy/MM/dd. Another order, another separator, a two-digit year,
// an impossible month or day, or empty text each give an invalid date. fromCompact reads the same
// date written without separators.
TEST(Fechas, TextIsAlwaysYearMonthDay)
{
    const QDate d(2026, 2, 7);
    EXPECT_EQ(kelvaro::dates::toText(d), QStringLiteral("2026/02/07"));
    EXPECT_EQ(kelvaro::dates::fromText(kelvaro::dates::toText(d)), d);
    for (const char *bad : {"07/02/2026", "2026-02-07", "2026/13/01", "2026/02/30", "", "26/02/07"})
        EXPECT_FALSE(kelvaro::dates::fromText(QString::fromLatin1(bad)).isValid()) << bad;
    EXPECT_EQ(kelvaro::dates::fromCompact(QStringLiteral("20260207")), d);
}

// Every date field of the process shows its date as yyyy/mm/dd once the main data module exists, with
// nothing set on the field itself.
TEST_F(TfdmFixture, DateFieldsShowYearMonthDay)
{
    // Neither field sets a format, so the yyyy/MM/dd result comes only from the module existing.
    // The second field is created after the window is shown, to cover widgets added later.
    QWidget ventana;
    auto *campo = new QDateEdit(QDate(2026, 2, 7), &ventana);
    ventana.show();
    EXPECT_EQ(campo->displayFormat(), QStringLiteral("yyyy/MM/dd"));
    EXPECT_EQ(campo->text(), QStringLiteral("2026/02/07"));
    // A field made later, in a window already shown, too.
    auto *otro = new QDateEdit(QDate(2026, 12, 31), &ventana);
    otro->show();
    EXPECT_EQ(otro->text(), QStringLiteral("2026/12/31"));
}

// The clock is fixed so the stamp has a known date. Two users exist and the connection is opened
// as CAJERO1: only that row receives FECCON, OTRO's stays null, and nothing is shown.
TEST_F(TfdmFixture, ConnectingToTheGeneralDatabaseStampsTheUsersDay)
{
    kelvaro::Clock::set(QDateTime(QDate(2026, 12, 13), QTime(9, 30)));
    {
        // The fixture's handle to the general database lives only inside this block, so it goes
        // out of scope before the module's connection opens.
        auto general = dbs.openGeneral(QStringLiteral("fixture"));
        kelvaro::test::execOrFail(
            *general,
            QStringLiteral("INSERT INTO USUARIO (USUA_COD, USUA_NOMBRE) VALUES ('CAJERO1', 'Ana')"));
        kelvaro::test::execOrFail(
            *general, QStringLiteral("INSERT INTO USUARIO (USUA_COD, USUA_NOMBRE) VALUES ('OTRO', 'Luis')"));
    }
    module->ConGeneral->setDatabase(dbs.generalPath());
    module->ConGeneral->setUserName(QStringLiteral("CAJERO1"));
    ASSERT_TRUE(module->ConGeneral->open());
    EXPECT_EQ(
        module->ConGeneral->scalar(QStringLiteral("SELECT FECCON FROM USUARIO WHERE USUA_COD = 'CAJERO1'"))
            .toDate(),
        QDate(2026, 12, 13));
    EXPECT_TRUE(
        module->ConGeneral->scalar(QStringLiteral("SELECT FECCON FROM USUARIO WHERE USUA_COD = 'OTRO'"))
            .isNull());
    EXPECT_TRUE(Messages::shown().empty()) << Messages::shownTexts().join(QLatin1Char('\n')).toStdString();
    // Puts the real clock back so that later tests read the current time.
    kelvaro::Clock::reset();
}

// Period names use indexes 1 to 12 for the months, plus 13 for adjustments and 14 for the close.
// The packet size of 1000 matches the dataset default, and both flags start false.
TEST_F(TfdmFixture, CreationLeavesPeriodNamesPacketSizeAndFlags)
{
    EXPECT_EQ(module->meses[1], QStringLiteral("Enero"));
    EXPECT_EQ(module->meses[12], QStringLiteral("Diciembre"));
    EXPECT_EQ(module->meses[13], QStringLiteral("Ajustes"));
    EXPECT_EQ(module->meses[14], QStringLiteral("Cierre"));
    EXPECT_EQ(module->registros_paquete, 1000);
    EXPECT_EQ(kelvaro::data::Dataset::defaultPacketRecords(), 1000);
    EXPECT_FALSE(module->error_ocurrido);
    EXPECT_FALSE(module->sin_mensaje_espera);
}

} // namespace
