/*
 * Accounting helpers the windows share. They cover the user's working period (periodo zero-based,
 * ano as text) and the dates built from it, the names and validation of accounts on the local and
 * NIIF charts, project and cost-centre names, voucher-number checks and fixed-asset descriptions.
 * Each lookup runs on one of the scratch datasets made in the constructor and closes it
 * afterwards, so the next call queries again. Keys longer than their database width are answered
 * without a query. A period move is written to the user's row, and the fields roll back when that
 * write fails.
 */
#include "accounting/tfdmcnt.h"

#include <QApplication>
#include <QDate>

#include "accounting/posting.h"
#include "accounting/tfnvacuenta.h"
#include "accounting/tfnvacuentaniif.h"
#include "core/tfdm.h"
#include "platform/data/lookup.h"
#include "platform/data/transaction.h"
#include "platform/ui/messages.h"

using kelvaro::Money;
using kelvaro::data::Dataset;
using kelvaro::ui::Messages;

// Global instance; the destructor clears it only when it still points at this one.
Tfdmcnt *fdmcnt = nullptr;

namespace {

// Widths of the keys in the database: a longer value names no row (and bound as a parameter the engine
// would refuse it instead of finding nothing).
constexpr int anchoCuenta = 20;
constexpr int anchoProyecto = 4;
constexpr int anchoTipo = 3;
constexpr int anchoPrefijo = 4;
constexpr int anchoNumero = 6;
constexpr int anchoActivo = 15;

// The answer of VALIDE_CUENTA_C for a code too long to be any account.
constexpr int codigoIncompleto = 2;

// Zero-pads to two digits: 3 gives "03" and 12 gives "12"; used for the month and the day in
// compone_fecha.
QString dos(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

Tfdmcnt::Tfdmcnt(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("fdmcnt"));
    CValidcuenta = crear("CValidcuenta");
    CCuentas = crear("CCuentas");
    CValidcentro = crear("CValidcentro");
    CNomcent = crear("CNomcent");
    CPadre = crear("CPadre");
    CSaldocta = crear("CSaldocta");
    CActivo = crear("CActivo");
    // The new-account windows are opened through these function objects; valide_en calls the one
    // for the chart in use when the user agrees to create a missing account.
    abrir_nueva_cuenta = [] { VentanaContable::abrir(new Tfnvacuenta); };
    abrir_nueva_cuenta_niif = [] { VentanaContable::abrir(new Tfnvacuentaniif); };
    DataModuleCreate();
}

Tfdmcnt::~Tfdmcnt()
{
    if (fdmcnt == this)
        fdmcnt = nullptr;
}

Dataset *Tfdmcnt::crear(const char *nombre)
{
    return crear_dataset(this, nombre);
}

void Tfdmcnt::DataModuleCreate()
{
    static const char *const nombres[] = {"Enero",     "Febrero",   "Marzo",   "Abril",      "Mayo",
                                          "Junio",     "Julio",     "Agosto",  "Septiembre", "Octubre",
                                          "Noviembre", "Diciembre", "Ajustes", "Cierre"};
    // meses is filled from index 1, so period p has its name at p + 1: period 0 is "Enero", 12 is
    // "Ajustes", 13 is "Cierre".
    for (int i = 0; i < 14; ++i)
        meses[size_t(i) + 1] = QString::fromUtf8(nombres[i]);
    dia = 1;
    if (fdm)
        fdm->ConfigurarProviders(this);
}

QString Tfdmcnt::nombre_periodo(int p) const
{
    // Outside 0 to 13 the name is empty.
    return p >= 0 && p < 14 ? meses[size_t(p) + 1] : QString();
}

// ---- Periods ------------------------------------------------------------------------------------------

int Tfdmcnt::ano_inicio()
{
    return kelvaro::accounting::entero_configuracion(fdm->configuracion(QStringLiteral("CONTABILIDAD"),
                                                                        QStringLiteral("GENERAL"),
                                                                        QStringLiteral("ANO DE INICIO")),
                                                     QStringLiteral("CONTABILIDAD-GENERAL-ANO DE INICIO"));
}

int Tfdmcnt::mes_inicio()
{
    // The setting counts months from 1 and periodo counts from 0, hence the subtraction: a start
    // month of 1 compares as period 0.
    return kelvaro::accounting::entero_configuracion(fdm->configuracion(QStringLiteral("CONTABILIDAD"),
                                                                        QStringLiteral("GENERAL"),
                                                                        QStringLiteral("MES DE INICIO")),
                                                     QStringLiteral("CONTABILIDAD-GENERAL-MES DE INICIO")) -
           1;
}

void Tfdmcnt::dias_periodo(QString &dias)
{
    // Periods are zero-based, so case 1 is February, and 3, 5, 8 and 10 are April, June, September
    // and November.
    switch (periodo) {
    case 1:
        // Gregorian leap years: 2100 is not one, 2000 was.
        dias = QDate::isLeapYear(ano.toInt()) ? QStringLiteral("29") : QStringLiteral("28");
        break;
    case 3:
    case 5:
    case 8:
    case 10:
        dias = QStringLiteral("30");
        break;
    default:
        // For periods above 12 dias keeps what the caller passed in; compone_fecha starts it at
        // "31".
        if (periodo >= 0 && periodo <= 12)
            dias = QStringLiteral("31");
        break;
    }
}

void Tfdmcnt::compone_fecha(int d, QString &fecha)
{
    QString ultimo = QStringLiteral("31");
    dias_periodo(ultimo);
    // A day past the month's end beeps and is clamped: in a non-leap year, period 1 with d 31
    // becomes day 28.
    if (d > ultimo.toInt()) {
        QApplication::beep();
        d = ultimo.toInt();
    }
    // The result is ano followed by the month as periodo + 1 and the day, each two digits: period
    // 1, day 28 appends "02" and "28".
    fecha = ano + dos(periodo + 1) + dos(d);
}

void Tfdmcnt::compone_fecha_admin(int d, QString &fecha)
{
    compone_fecha(d, fecha);
    // Slashes go before the last four and the last two characters, splitting year, month and day.
    fecha = fecha.left(fecha.size() - 4) + QLatin1Char('/') + fecha.mid(fecha.size() - 4, 2) +
            QLatin1Char('/') + fecha.right(2);
}

void Tfdmcnt::mes_menos()
{
    const int periodoAntes = periodo;
    const QString anoAntes = ano;
    const int a = ano.toInt();
    // Any working year at or before the starting year is held to the starting year's lower bound.
    if (ano_inicio() >= a) {
        // No period before the one the books start in.
        if (periodo > mes_inicio())
            --periodo;
        else
            QApplication::beep();
    } else if (periodo == 0) {
        // Going back from period 0 lands on period 12 of the year before, not on period 11.
        periodo = 12;
        ano = QString::number(a - 1);
    } else {
        --periodo;
    }
    guarde_periodo(periodoAntes, anoAntes);
}

void Tfdmcnt::mes_mas()
{
    const int periodoAntes = periodo;
    const QString anoAntes = ano;
    // Periods 12 and 13 both wrap to period 0 of the next year; period 11 moves on to 12.
    if (periodo > 11) {
        periodo = 0;
        ano = QString::number(ano.toInt() + 1);
    } else {
        ++periodo;
    }
    guarde_periodo(periodoAntes, anoAntes);
}

void Tfdmcnt::guarde_periodo(int periodoAntes, const QString &anoAntes)
{
    // The working period is the user's row: when it cannot be stored (the error has been shown), the
    // windows keep the period the database still holds.
    if (!fdm->Kelvaro->exec(QStringLiteral("update usuario set user_anocnt = :ano, user_percnt = :periodo "
                                           "where user_cod = :usuario"),
                            {{QStringLiteral("ano"), ano.toInt()},
                             {QStringLiteral("periodo"), periodo},
                             {QStringLiteral("usuario"), fdm->usuario}})) {
        // Both fields go back together, so period and year are never left half changed.
        periodo = periodoAntes;
        ano = anoAntes;
    }
}

// ---- Accounts -----------------------------------------------------------------------------------------

void Tfdmcnt::nombre_en(Plan plan, const QString &codigo, QString &nombre)
{
    // Cleared first, so a too-long code, a missing account and an inactive one all leave the name
    // empty.
    nombre.clear();
    if (codigo.size() > anchoCuenta)
        return;
    const bool niif = plan == Plan::Niif;
    const bool hay = kelvaro::data::lookup(
        CCuentas,
        niif ? QStringLiteral(
                   "select cuen_cod, cuen_nom, cuen_activa from cuentas_niif where cuen_cod = :codigo")
             : QStringLiteral("select cuen_cod, cuen_nom, cuen_activa from cuentas where cuen_cod = :codigo"),
        {{QStringLiteral("codigo"), codigo}});
    if (hay) {
        // An inactive account is reported and its name withheld, so the result matches a missing
        // account.
        if (CCuentas->text(QStringLiteral("CUEN_ACTIVA")) == QLatin1String("N"))
            Messages::warning((niif ? QStringLiteral("La cuenta NIIF ") : QStringLiteral("La cuenta ")) +
                              codigo + QStringLiteral(" está inactiva."));
        else
            nombre = CCuentas->text(QStringLiteral("CUEN_NOM"));
    }
    CCuentas->close();
}

void Tfdmcnt::nom_cuenta(const QString &codigo, QString &nombre)
{
    nombre_en(Plan::Local, codigo, nombre);
}

void Tfdmcnt::nom_cuenta_niif(const QString &codigo, QString &nombre)
{
    nombre_en(Plan::Niif, codigo, nombre);
}

QString Tfdmcnt::nom_cuenta(const QString &codigo)
{
    QString nombre;
    nom_cuenta(codigo, nombre);
    return nombre;
}

QString Tfdmcnt::nom_cuenta_niif(const QString &codigo)
{
    QString nombre;
    nom_cuenta_niif(codigo, nombre);
    return nombre;
}

bool Tfdmcnt::valide_en(Plan plan, const QString &codigo)
{
    const bool niif = plan == Plan::Niif;
    // Starts as the too-long answer, so a code over the width reaches case 2 without any query.
    int nerror = codigoIncompleto;
    if (codigo.size() <= anchoCuenta) {
        // Stays -1 when the function gives no row, which falls to the default case: false with no
        // message.
        nerror = -1;
        if (kelvaro::data::lookup(CValidcuenta,
                                  niif ? QStringLiteral("select nerror from valide_cuenta_niif_c(:codigo)")
                                       : QStringLiteral("select nerror from valide_cuenta_c(:codigo)"),
                                  {{QStringLiteral("codigo"), codigo}}))
            nerror = CValidcuenta->integer(QStringLiteral("NERROR"));
        CValidcuenta->close();
    }
    const QString cuenta = niif ? QStringLiteral("La cuenta NIIF") : QStringLiteral("La cuenta");
    const QString codigoCuenta =
        niif ? QStringLiteral("El código de cuenta NIIF") : QStringLiteral("El código de cuenta");
    switch (nerror) {
    case 0:
        return true;
    case 1:
        // Creating an account needs the CONTABILIDAD right 0; without it the answer is false.
        if (!fdm->valide_acceso_avise(QStringLiteral("CONTABILIDAD"), 0))
            return false;
        if (!Messages::confirm(cuenta + QStringLiteral(" especificada no existe. Desea Crearla?")))
            return false;
        // The code is left in cuenta_sel before the new-account window opens.
        cuenta_sel = codigo;
        // An unset function object opens nothing; in either case the answer is true, whatever
        // happens in the window.
        if (const auto &abrir = niif ? abrir_nueva_cuenta_niif : abrir_nueva_cuenta)
            abrir();
        return true;
    case 2:
        Messages::warning(codigoCuenta + QStringLiteral(" está incompleto o demasiado largo."));
        return false;
    case 3:
        Messages::warning(cuenta + QStringLiteral(" es de nivel inferior al mínimo afectable."));
        return false;
    case 4:
        Messages::warning(cuenta + QStringLiteral(" indicada tiene auxiliares definidos."));
        return false;
    default:
        return false;
    }
}

bool Tfdmcnt::valide_cuenta(const QString &codigo)
{
    return valide_en(Plan::Local, codigo);
}

bool Tfdmcnt::valide_cuenta_niif(const QString &codigo)
{
    return valide_en(Plan::Niif, codigo);
}

void Tfdmcnt::padre(const QString &cuenta, QString &resultado)
{
    // Too-long codes and rowless answers give an empty result; CPadre is closed in every case.
    resultado = cuenta.size() <= anchoCuenta &&
                        kelvaro::data::lookup(CPadre, QStringLiteral("select * from padre(:cuenta)"),
                                              {{QStringLiteral("cuenta"), cuenta}})
                    ? CPadre->value(0, 0).toString()
                    : QString();
    CPadre->close();
}

Money Tfdmcnt::saldo_cuenta(const QString &cuenta, const QString &fecha)
{
    // fecha is held to eight characters, the length compone_fecha builds; a too-long key or a
    // missing row gives the default Money.
    const Money saldo =
        cuenta.size() <= anchoCuenta && fecha.size() <= 8 &&
                kelvaro::data::lookup(CSaldocta,
                                      QStringLiteral("select saldo from saldo_cuenta(:cuenta, :fecha)"),
                                      {{QStringLiteral("cuenta"), cuenta}, {QStringLiteral("fecha"), fecha}})
            ? CSaldocta->money(QStringLiteral("SALDO"))
            : Money();
    CSaldocta->close();
    return saldo;
}

// ---- Projects and centres ---------------------------------------------------------------------------------

void Tfdmcnt::nom_centro(const QString &proyecto, QString &nombre)
{
    // The warning follows from an empty name, so a project that exists with an empty name is
    // reported as not found too.
    nombre =
        proyecto.size() <= anchoProyecto &&
                kelvaro::data::lookup(
                    CNomcent, QStringLiteral("select proy_nom from proyectos where proy_cod = :proyecto"),
                    {{QStringLiteral("proyecto"), proyecto}})
            ? CNomcent->text(QStringLiteral("PROY_NOM"))
            : QString();
    CNomcent->close();
    if (nombre.isEmpty())
        Messages::warning(QStringLiteral("Proyecto no encontrado."));
}

void Tfdmcnt::nom_subcentro(const QString &proyecto, const QString &centro, QString &nombre)
{
    nombre = proyecto.size() <= anchoProyecto && centro.size() <= anchoProyecto &&
                     kelvaro::data::lookup(
                         CNomcent,
                         QStringLiteral("select cent_nom from centros where proy_cod = :proyecto and "
                                        "cent_cod = :centro"),
                         {{QStringLiteral("proyecto"), proyecto}, {QStringLiteral("centro"), centro}})
                 ? CNomcent->text(QStringLiteral("CENT_NOM"))
                 : QString();
    CNomcent->close();
    if (nombre.isEmpty())
        Messages::warning(QStringLiteral("Centro de costos ") + proyecto + QLatin1Char('-') + centro +
                          QStringLiteral(" no encontrado."));
}

bool Tfdmcnt::valide_centro(const QString &proyecto, const QString &centro)
{
    // True only when existe_centro answers "S"; any other answer, no row or a too-long code shows
    // the warning and gives false.
    const bool ok = proyecto.size() <= anchoProyecto && centro.size() <= anchoProyecto &&
                    kelvaro::data::lookup(
                        CValidcentro, QStringLiteral("select ok from existe_centro(:proyecto, :centro)"),
                        {{QStringLiteral("proyecto"), proyecto}, {QStringLiteral("centro"), centro}}) &&
                    CValidcentro->text(QStringLiteral("OK")) == QLatin1String("S");
    CValidcentro->close();
    if (!ok)
        Messages::warning(QStringLiteral("Proyecto-Centro ") + proyecto + QLatin1Char('-') + centro +
                          QStringLiteral(" no encontrado."));
    return ok;
}

// ---- Vouchers and assets -------------------------------------------------------------------------------

bool Tfdmcnt::existe_ComContable(const QString &tico, const QString &prefijo, const QString &numero)
{
    return existe_en(nullptr, tico, prefijo, numero);
}

bool Tfdmcnt::existe_en(kelvaro::data::Transaction *tx, const QString &tico, const QString &prefijo,
                        const QString &numero)
{
    // An empty number matches no voucher, and consec_comprobante is left as it was.
    if (numero.isEmpty())
        return false;
    QString completo;
    // Normalised by Tfdm::complete_numero before the width check and before the query.
    Tfdm::complete_numero(numero, completo);
    // Cleared on every lookup past this point, so it holds only the consecutive of the voucher
    // just found.
    consec_comprobante.clear();
    if (tico.size() > anchoTipo || prefijo.size() > anchoPrefijo || completo.size() > anchoNumero)
        return false;
    bool ok = false;
    // With tx the query runs inside that unit and sees its uncommitted updates; with nullptr it
    // runs on its own.
    const QVariant consec = fdm->Kelvaro->scalar(
        QStringLiteral(
            "select enco_consec from comprobante_encabezado where tico_cod = :tico and prco_pref = "
            ":prefijo and enco_numero = :numero"),
        {{QStringLiteral("tico"), tico},
         {QStringLiteral("prefijo"), prefijo},
         {QStringLiteral("numero"), completo}},
        &ok, tx);
    // A failed query counts as not found, the same as a missing row.
    if (!ok || consec.isNull())
        return false;
    consec_comprobante = consec.toString();
    return true;
}

bool Tfdmcnt::valide_NumComConta(const QString &tico, const QString &prefijo, QString &campo,
                                 const QString &sugerido)
{
    // An empty field, or a number no voucher uses, is accepted as it stands.
    if (campo.isEmpty())
        return true;
    consec_comprobante.clear();
    if (!existe_ComContable(tico, prefijo, campo))
        return true;
    // For a taken number the user typed, answering yes keeps consec_comprobante on the existing
    // voucher for the caller; answering no clears it and rejects the number.
    if (campo != sugerido) {
        if (Messages::confirm(QStringLiteral("Comprobante ") + campo +
                              QStringLiteral(" previamente registrado. Consultar?")))
            return true;
        consec_comprobante.clear();
        return false;
    }
    // The suggestion was taken meanwhile: move it, and the prefix's next number, past the taken ones. The
    // prefix row stays locked while the search runs, so another till moving it waits, and the numbers it
    // passes are stored all together or not at all.
    QString numero;
    const bool movido = kelvaro::data::runUnit(*fdm->Kelvaro, [&](kelvaro::data::Transaction &tx) {
        numero = sugerido;
        // Each pass writes the next number as the prefix's next number and then checks it in the
        // same unit. With suggestion 41 and 42 also taken, it writes 42, then 43, and stops at 43
        // if 43 is free.
        qint64 n = sugerido.toLongLong();
        // Ends at the first number not in use, or once the completed number is wider than six
        // characters.
        do {
            Tfdm::complete_numero(QString::number(++n), numero);
            // A failed update ends the body with false.
            if (!fdm->Kelvaro->exec(
                    QStringLiteral("update prefijos_conta set pref_numero = :numero where tico_cod = :tico "
                                   "and prco_pref = :prefijo"),
                    {{QStringLiteral("numero"), numero},
                     {QStringLiteral("tico"), tico},
                     {QStringLiteral("prefijo"), prefijo}},
                    &tx))
                return false;
        } while (numero.size() <= anchoNumero && existe_en(&tx, tico, prefijo, numero));
        // A failure recorded on tx during the existence checks also makes the body give false.
        return !tx.failed();
    });
    // When nothing was moved the field keeps the suggestion and false is returned.
    if (!movido) {
        consec_comprobante.clear();
        return false;
    }
    // The field takes the first free number found.
    campo = numero;
    return true;
}

void Tfdmcnt::desc_activo(const QString &codigo, QString &descripcion)
{
    // An empty or too-long code gives an empty description without a query; CActivo is closed
    // either way.
    descripcion =
        !codigo.isEmpty() && codigo.size() <= anchoActivo &&
                kelvaro::data::lookup(
                    CActivo, QStringLiteral("select acfj_desc from activos_fijos where acfj_cod = :codigo"),
                    {{QStringLiteral("codigo"), codigo}})
            ? CActivo->text(QStringLiteral("ACFJ_DESC"))
            : QString();
    CActivo->close();
}
