/*
 * Holds the shared data module: three named connections with their datasets, and the configuration
 * table indexed by module, category and property. It also provides helpers that write amounts in
 * Spanish words, look up printer names, round and pad values, and escape HTML. Other code reaches
 * the module through the global fdm. Construction sets the fixed queries, hooks the general
 * connection's connect and disconnect signals, and then runs DataModuleCreate.
 * cargue_configuracion must run before configuracion can find any value.
 */
#include "core/tfdm.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <utility>

#include "platform/data/sqlquote.h"
#include "platform/settings/appsettings.h"
#include "platform/settings/textfiles.h"
#include "platform/types/clock.h"
#include "platform/ui/date_format.h"
#include "platform/ui/messages.h"

using namespace kelvaro;
using kelvaro::data::Connection;
using kelvaro::data::Dataset;

// Global pointer to the module in use. This constructor does not set it, and the destructor clears
// it only when it still points to the module being destroyed.
Tfdm *fdm = nullptr;

Tfdm::Tfdm(QObject *parent)
    : QObject(parent)
    , Kelvaro(new Connection(QStringLiteral("Kelvaro"), this))
    , ConGeneral(new Connection(QStringLiteral("ConGeneral"), this))
    , ConReplica(new Connection(QStringLiteral("ConReplica"), this))
    , CBorrar(new Dataset(Kelvaro, this))
    , CBorrarGen(new Dataset(ConGeneral, this))
    , CBorrarep(new Dataset(ConReplica, this))
    , CConfiguracion(new Dataset(Kelvaro, this))
    , CNomcampos(new Dataset(Kelvaro, this))
    , CCompania(new Dataset(ConGeneral, this))
    , QNumerodoc(new Dataset(Kelvaro, this))
    , TPtosventa(new Dataset(Kelvaro, this))
{
    setObjectName(QStringLiteral("fdm"));
    CConfiguracion->setCommandText(QStringLiteral("SELECT * FROM CONFIGURACION"));
    CNomcampos->setCommandText(QStringLiteral("SELECT * FROM NOMBRES_CAMPOS"));
    CCompania->setCommandText(QStringLiteral("SELECT * FROM COMPANIA"));
    TPtosventa->setCommandText(QStringLiteral("SELECT * FROM PUNTO_VENTA"));
    connect(ConGeneral, &Connection::afterConnect, this, &Tfdm::ConGeneralAfterConnect);
    connect(ConGeneral, &Connection::beforeDisconnect, this, &Tfdm::ConGeneralBeforeDisconnect);
    DataModuleCreate();
}

Tfdm::~Tfdm()
{
    if (fdm == this)
        fdm = nullptr;
    // Removes the handler whose lambda captures this module, so no data error reaches a destroyed
    // object.
    kelvaro::data::setErrorHandler(nullptr);
}

void Tfdm::DataModuleCreate()
{
    sin_mensaje_espera = false;
    static const char *const names[] = {"Enero",     "Febrero",   "Marzo",   "Abril",      "Mayo",
                                        "Junio",     "Julio",     "Agosto",  "Septiembre", "Octubre",
                                        "Noviembre", "Diciembre", "Ajustes", "Cierre"};
    // Periods are indexed from 1: 1 to 12 are the months, 13 is Ajustes and 14 is Cierre. Index 0
    // is not set here.
    for (int i = 0; i < 14; ++i)
        meses[i + 1] = QString::fromUtf8(names[i]);
    // Dates become text only as yyyy/mm/dd (kelvaro::dates), and every date field shows them so; nothing
    // here depends on the machine's locale.
    ui::installDateFormat();
    registros_paquete = 1000;
    // The value stays in registros_paquete and is passed to Dataset as the default packet size.
    Dataset::setDefaultPacketRecords(registros_paquete);
    // From here until the destructor, data errors reported through the platform layer are routed
    // to ManejarErrorDatos.
    kelvaro::data::setErrorHandler([this](const kelvaro::data::DbError &e) { ManejarErrorDatos(e); });
    error_ocurrido = false;
}

void Tfdm::ConGeneralAfterConnect()
{
    // Records the day on which this user last connected. A failure reaches the error handler and undoes
    // the connection, so the login that made it stops there.
    if (!marque_conexion(*ConGeneral))
        ConGeneral->close();
}

// Stamps FECCON with today's date on the USUARIO row whose code matches the connection's user
// name, and returns whether the statement succeeded.
bool Tfdm::marque_conexion(Connection &general)
{
    return general.exec(
        QStringLiteral("UPDATE USUARIO SET FECCON = :hoy WHERE USUA_COD = :usuario"),
        {{QStringLiteral("hoy"), Clock::today()}, {QStringLiteral("usuario"), general.userName()}});
}

namespace {
QString claveConfiguracion(const QString &modulo, const QString &categoria, const QString &propiedad)
{
    // Joins the three parts with a unit separator, so moving text from one part to the next
    // changes the key: ("AB", "C") and ("A", "BC") give different keys.
    return modulo + QChar(0x1f) + categoria + QChar(0x1f) + propiedad;
}
} // namespace

void Tfdm::cargue_configuracion()
{
    // The index is cleared first. If the table then fails to open, every later lookup misses and
    // warns.
    m_indiceConfiguracion.clear();
    if (CConfiguracion->isOpen())
        CConfiguracion->close();
    if (!CConfiguracion->open())
        return;
    // Moves to the last record before the row count is read. The loop then maps each key to its
    // row number, and a repeated key keeps the later row.
    CConfiguracion->last();
    const int m = CConfiguracion->fieldIndex(QStringLiteral("CONF_MODULO"));
    const int c = CConfiguracion->fieldIndex(QStringLiteral("CONF_CATEGORIA"));
    const int p = CConfiguracion->fieldIndex(QStringLiteral("CONF_PROPIEDAD"));
    for (int row = 0; row < CConfiguracion->recordCount(); ++row)
        m_indiceConfiguracion.insert(claveConfiguracion(CConfiguracion->value(row, m).toString(),
                                                        CConfiguracion->value(row, c).toString(),
                                                        CConfiguracion->value(row, p).toString()),
                                     row);
}

void Tfdm::configuracion(const QString &modulo, const QString &categoria, const QString &propiedad,
                         QString &valor)
{
    const auto found = m_indiceConfiguracion.constFind(claveConfiguracion(modulo, categoria, propiedad));
    // The index gives a row number, and setRecNo moves the dataset there. The value is read from
    // that current row, so a failed move counts as not found.
    if (found != m_indiceConfiguracion.constEnd() && CConfiguracion->setRecNo(*found)) {
        valor = CConfiguracion->text(QStringLiteral("CONF_VALOR"));
        return;
    }
    const QString aviso = QStringLiteral("No se encontró la configuración ") + modulo + QLatin1Char('-') +
                          categoria + QLatin1Char('-') + propiedad;
    // Outside any AvisosDiferidos scope the warning shows at once. Inside one, it is queued, and
    // each distinct text is queued only once.
    if (m_diferir_avisos == 0)
        ui::Messages::error(aviso);
    else if (!m_avisos_diferidos.contains(aviso))
        m_avisos_diferidos << aviso;
    valor.clear();
}

Tfdm::AvisosDiferidos::AvisosDiferidos()
{
    if (fdm)
        ++fdm->m_diferir_avisos;
}

Tfdm::AvisosDiferidos::~AvisosDiferidos()
{
    // Nested scopes share one counter, and only the outermost one, which brings it back to zero,
    // shows the queued warnings. exchange empties the list before the warnings are shown, so the
    // next scope starts clean.
    if (!fdm || --fdm->m_diferir_avisos > 0)
        return;
    for (const QString &aviso : std::exchange(fdm->m_avisos_diferidos, {}))
        ui::Messages::error(aviso);
}

QString Tfdm::configuracion(const QString &modulo, const QString &categoria, const QString &propiedad)
{
    QString v;
    configuracion(modulo, categoria, propiedad, v);
    return v;
}

QString Tfdm::carpeta_aplicacion() const
{
    return settings::applicationFolder();
}

// ---- amounts in words -------------------------------------------------------------------------------

void Tfdm::numero_a_letras(Money valor, QString &texto)
{
    // An amount of zero or less gives empty text.
    texto.clear();
    if (valor <= Money())
        return;
    const QString moneda =
        configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                      QStringLiteral("NOMBRE DE LA MONEDA A USAR EN LOS MONTOS EN LETRAS"));
    const QString fraccion = configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                           QStringLiteral("FRACCION DE MONEDA EN MONTOS EN LETRAS"));
    const QString final = configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                        QStringLiteral("FINAL DE LA CADENA DE MONTOS EN LETRAS"));

    // Hundredths: the fraction times 100, halves to the even neighbour.
    const int64_t centavos = int64_t(divideRounded(valor.fractionRaw(), 100, RuleRounding));

    static const char *const cientos[] = {"",
                                          "",
                                          "DOSCIENTOS ",
                                          "TRESCIENTOS ",
                                          "CUATROCIENTOS ",
                                          "QUINIENTOS ",
                                          "SEISCIENTOS ",
                                          "SETECIENTOS ",
                                          "OCHOCIENTOS ",
                                          "NOVECIENTOS "};
    static const char *const diez[] = {"DIEZ ", "ONCE ", "DOCE ", "TRECE ", "CATORCE ", "QUINCE "};
    static const char *const decenas[] = {"",           "",         "",         "TREINTA ", "CUARENTA ",
                                          "CINCUENTA ", "SESENTA ", "SETENTA ", "OCHENTA ", "NOVENTA "};
    static const char *const unidades[] = {"",       "UN ",   "DOS ",   "TRES ", "CUATRO ",
                                           "CINCO ", "SEIS ", "SIETE ", "OCHO ", "NUEVE "};

    // Groups of three digits from the highest: billions of the long scale (10^12), thousands of millions,
    // millions, thousands and units.
    int64_t resto = valor.integerPart();
    // Set by the thousands-of-millions group, so that the millions group can still add MILLONES
    // when its own digits are zero.
    bool milesDeMillones = false;
    for (int g = 4; g >= 0; --g) {
        int64_t weight = 1;
        for (int k = 0; k < g; ++k)
            weight *= 1000;
        // Splits the current group into hundreds c, tens d and units u, using the group's weight.
        const int64_t c = resto / (100 * weight);
        resto -= c * 100 * weight;
        const int64_t d = resto / (10 * weight);
        resto -= d * 10 * weight;
        const int64_t u = resto / weight;
        resto -= u * weight;
        const bool escrito = c != 0 || d != 0 || u != 0;
        if (g == 3)
            milesDeMillones = escrito;
        // Leading all-zero groups are skipped. Once text has started, a zero group adds only the
        // MILLONES that thousands of millions need.
        if (!escrito && texto.isEmpty())
            continue;
        if (c == 1)
            texto += (d != 0 || u != 0) ? QStringLiteral("CIENTO ") : QStringLiteral("CIEN ");
        else if (c >= 2)
            texto += QLatin1String(cientos[c]);
        // A ten digit of one uses DIEZ to QUINCE up to 15, and DIECI joined to the unit after
        // that: 16 gives DIECISEIS.
        if (d == 1) {
            if (u <= 5)
                texto += QLatin1String(diez[u]);
            else
                texto += QStringLiteral("DIECI");
        } else if (d == 2) {
            // Twenty alone is VEINTE; otherwise VEINTI is joined to the unit, so 21 gives
            // VEINTIUN.
            texto += u == 0 ? QStringLiteral("VEINTE ") : QStringLiteral("VEINTI");
        } else if (d >= 3) {
            texto += QLatin1String(decenas[d]);
        }
        // Y joins tens of thirty and above to a nonzero unit: 35 gives TREINTA Y CINCO.
        if (d > 2 && u != 0)
            texto += QStringLiteral("Y ");
        // Units one to five are skipped after a ten digit of one, because diez already wrote them.
        // Six to nine are always written, which completes DIECI.
        if (u >= 1 && u <= 5 && d != 1)
            texto += QLatin1String(unidades[u]);
        else if (u >= 6)
            texto += QLatin1String(unidades[u]);
        if (g == 4 && escrito)
            texto += (c == 0 && d == 0 && u == 1) ? QStringLiteral("BILLON ") : QStringLiteral("BILLONES ");
        // The thousands group always writes its number before MIL, so 1000 gives UN MIL.
        if ((g == 3 || g == 1) && escrito)
            texto += QStringLiteral("MIL ");
        // Thousands of millions read MIL MILLONES even when the group of millions is zero.
        if (g == 2 && (escrito || milesDeMillones))
            texto += (c == 0 && d == 0 && u == 1) ? QStringLiteral("MILLON ") : QStringLiteral("MILLONES ");
    }
    // DE goes before the currency when the words end on millions or billions. For example,
    // 2,000,000,000 writes DOS MIL, then MILLONES from the zero millions group, and ends as DOS
    // MIL MILLONES DE followed by the currency.
    if (texto.endsWith(QStringLiteral("MILLON ")) || texto.endsWith(QStringLiteral("MILLONES ")) ||
        texto.endsWith(QStringLiteral("BILLON ")) || texto.endsWith(QStringLiteral("BILLONES ")))
        texto += QStringLiteral("DE ");
    texto += moneda + QLatin1Char(' ');
    // Hundredths are written as digits followed by the fraction name, only when above zero; the
    // closing text always follows after a space.
    if (centavos > 0)
        texto += QString::number(centavos) + QLatin1Char(' ') + fraccion;
    texto += QLatin1Char(' ') + final;
}

QString Tfdm::numero_a_letras(Money valor)
{
    QString t;
    numero_a_letras(valor, t);
    return t;
}

// ---- printers ---------------------------------------------------------------------------------------

void Tfdm::nombre_impresora(const QString &clave, QString &nombre)
{
    // If the file cannot be read, an error is shown and nombre keeps whatever it held on entry.
    const QString path = settings::applicationFile(QStringLiteral("impresoras.cfg"));
    const auto lines = settings::readLines(path);
    if (!lines) {
        ui::Messages::error(QStringLiteral("Error abriendo el archivo") + QFileInfo(path).absoluteFilePath());
        return;
    }
    nombre.clear();
    // The key is the whole text before the first comma: key "1" must not pick the line of printer "11".
    for (const QString &line : *lines) {
        const int comma = line.indexOf(QLatin1Char(','));
        if (comma >= 0 && line.left(comma) == clave) {
            // A matching line with an empty name does not stop the search. With no match at all,
            // the name stays empty.
            nombre = line.mid(comma + 1);
            if (!nombre.isEmpty())
                break;
        }
    }
}

// ---- rounding and text ------------------------------------------------------------------------------

double Tfdm::Redondear(double valor, int digito)
{
    // Divide by the exact power of ten rather than multiply by its inexact inverse (0.01).
    const double p = std::pow(10.0, std::abs(digito));
    // digito counts powers of ten: 2 rounds 1250 to 1300, and -2 rounds 0.125 to 0.13.
    const double y = digito >= 0 ? valor / p : valor * p;
    // An exact half is pushed up before rounding, so halves go toward positive infinity (-2.5
    // becomes -2). Other fractions round to the nearest integer.
    const double r = (y - std::floor(y) == 0.5) ? std::nearbyint(y + 0.01) : std::nearbyint(y);
    return digito >= 0 ? r * p : r / p;
}

void Tfdm::Htmlencode(const QString &texto, QString &resultado)
{
    resultado = texto;
    // & is escaped first, so the entities added next are not escaped again. Line breaks become
    // single spaces, with a CR LF pair counted as one.
    resultado.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    resultado.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    resultado.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    resultado.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    resultado.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    resultado.replace(QLatin1Char('\r'), QLatin1Char(' '));
    resultado.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

void Tfdm::Htmldecode(const QString &texto, QString &resultado)
{
    resultado = texto;
    resultado.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    resultado.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    resultado.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // &amp; is decoded last, so "&amp;lt;" becomes "&lt;" and not "<".
    resultado.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

QString Tfdm::Htmlencode(const QString &texto)
{
    QString r;
    Htmlencode(texto, r);
    return r;
}

QString Tfdm::Htmldecode(const QString &texto)
{
    QString r;
    Htmldecode(texto, r);
    return r;
}

void Tfdm::complete_numero(const QString &numero, QString &resultado)
{
    // Pads with zeros to six characters when the number has five or fewer: "42" gives "000042".
    // Longer text is kept as it is.
    resultado = numero.size() > 5 ? numero : numero.rightJustified(6, QLatin1Char('0'));
}

void Tfdm::complete_numero_n(const QString &numero, int n, QString &resultado)
{
    resultado = numero.size() < n ? numero.rightJustified(n, QLatin1Char('0')) : numero;
}

void Tfdm::complete_cadena(const QString &s, int n, QString &resultado)
{
    // Cuts or pads to exactly n characters, left-aligned: ("ABC", 5) gives "ABC  ", and the
    // right-aligned version below gives "  ABC".
    resultado = s.left(n).leftJustified(n, QLatin1Char(' '));
}

void Tfdm::complete_cadena_r(const QString &s, int n, QString &resultado)
{
    resultado = s.left(n).rightJustified(n, QLatin1Char(' '));
}

kelvaro::data::Dataset *crear_dataset(QObject *dueno, const char *nombre, const QString &sql)
{
    // The dataset is bound to the Kelvaro connection when fdm exists, and to no connection
    // otherwise. dueno owns it, and an empty sql leaves the command unset.
    auto *ds = new kelvaro::data::Dataset(fdm ? fdm->Kelvaro : nullptr, dueno);
    ds->setObjectName(QString::fromLatin1(nombre));
    if (!sql.isEmpty())
        ds->setCommandText(sql);
    return ds;
}
