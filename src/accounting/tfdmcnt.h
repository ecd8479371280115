#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>

#include "platform/data/dataset.h"
#include "platform/types/money.h"

// The accounting data module: the working period and year of the accounting windows, the fields through
// which the accounting pickers hand their choice back, and the services on accounts (local chart CUENTAS
// and NIIF chart CUENTAS_NIIF), projects and cost centres, periods, voucher numbers, fixed assets and
// balances.
//
// Values reach the database as bound parameters. A missing row is an answer (an empty name, false);
// a database failure goes to the error handler and the service answers as if nothing was found.
class Tfdmcnt : public QObject
{
    Q_OBJECT
public:
    using Dataset = kelvaro::data::Dataset;

    explicit Tfdmcnt(QObject *parent = nullptr);
    ~Tfdmcnt() override;

    void DataModuleCreate();

    // ---- Working period --------------------------------------------------------------------------------
    int periodo = 0; // 0..11 January..December, 12 adjustments ("Ajustes")
    QString ano;     // four digits
    int dia = 1;     // day last used for a voucher
    // Period names, 1 "Enero" to 12 "Diciembre", 13 "Ajustes", 14 "Cierre": period n is meses[n + 1].
    std::array<QString, 15> meses;
    QString nombre_periodo(int p) const;

    // ---- Hand-over fields: written by a picker or a caller, read and cleared by the window that takes them
    QString cuenta_sel;
    QString texto_busqueda;
    QString proyecto_sel;
    QString centro_sel;
    QString plantilla_sel;
    QString activo_sel;
    QString consec_comprobante;
    QString cuenta_consulta;
    QString tercero_consulta;
    QString tipo_busqueda;
    QString concepto_sel;
    QString norma_sel;
    QString item_norma_sel;
    QString grupo_activo_sel;
    QString subgrupo_activo_sel;

    // The new-account windows of the two charts, opened when the user agrees to create an account typed
    // in a document (the code is in cuenta_sel).
    std::function<void()> abrir_nueva_cuenta;
    std::function<void()> abrir_nueva_cuenta_niif;
    // Accounting windows built with their own work, opened through these until then (nothing opens while
    // unset): the NIIF balances by third party and the NIIF ledger of the account in cuenta_consulta; the
    // template search on a voucher type, modal, its choice left in plantilla_sel; the fixed-asset list as a
    // modal picker, true when an asset was chosen (left in activo_sel).
    std::function<void()> abrir_saldos_tercero_niif;
    std::function<void()> abrir_auxiliar_niif;
    std::function<void(const QString &tipo_comprobante)> buscar_plantilla;
    std::function<bool()> elegir_activo;

    // ---- Services
    // ------------------------------------------------------------------------------------------ CONTABILIDAD
    // / GENERAL "ANO DE INICIO", and "MES DE INICIO" as a period (minus one); a value that is not a number
    // throws kelvaro::accounting::ErrorContable.
    int ano_inicio();
    int mes_inicio();
    // The last day of the working period as text ("28" to "31"; the adjustments period has 31); a period
    // outside 0..12 leaves the text as it was.
    void dias_periodo(QString &dias);
    // The date of a day of the working period as "yyyymmdd" (month 13 in the adjustments period), and as
    // "yyyy/mm/dd"; a day past the period's last day beeps and becomes the last day.
    void compone_fecha(int dia, QString &fecha);
    void compone_fecha_admin(int dia, QString &fecha);

    // Account names: empty when the account is missing; an inactive account is told to the user and gives
    // an empty name.
    void nom_cuenta(const QString &codigo, QString &nombre);
    void nom_cuenta_niif(const QString &codigo, QString &nombre);
    QString nom_cuenta(const QString &codigo);
    QString nom_cuenta_niif(const QString &codigo);
    // Whether a code can be posted to; a missing account may be created (with the right CONTABILIDAD 0),
    // and the other refusals are told to the user.
    bool valide_cuenta(const QString &codigo);
    bool valide_cuenta_niif(const QString &codigo);

    // Project and cost-centre names (a missing one is told to the user) and the centre check.
    void nom_centro(const QString &proyecto, QString &nombre);
    void nom_subcentro(const QString &proyecto, const QString &centro, QString &nombre);
    bool valide_centro(const QString &proyecto, const QString &centro);

    // Move the working period back or forward and store it as the user's; when it cannot be stored the
    // period stays as it was.
    void mes_menos();
    void mes_mas();

    // Whether a voucher number of a type and prefix is taken; consec_comprobante gets its ENCO_CONSEC.
    bool existe_ComContable(const QString &tico, const QString &prefijo, const QString &numero);
    // Whether the number in campo may be kept while a voucher is typed: a free number yes; a taken number
    // the user typed only when the user asks to see that voucher; a taken suggested number moves campo
    // (and the prefix's next number) to the first free one, in one unit of work (false, campo unchanged,
    // when it could not be stored).
    bool valide_NumComConta(const QString &tico, const QString &prefijo, QString &campo,
                            const QString &sugerido);

    void desc_activo(const QString &codigo, QString &descripcion);
    void padre(const QString &cuenta, QString &padre);
    // Balance of an account and its sub-accounts at the end of a "yyyymmdd" date.
    kelvaro::Money saldo_cuenta(const QString &cuenta, const QString &fecha);

    Dataset *CValidcuenta;
    Dataset *CCuentas;
    Dataset *CValidcentro;
    Dataset *CNomcent;
    Dataset *CPadre;
    Dataset *CSaldocta;
    Dataset *CActivo;

private:
    enum class Plan { Local, Niif };
    void nombre_en(Plan plan, const QString &codigo, QString &nombre);
    bool valide_en(Plan plan, const QString &codigo);
    void guarde_periodo(int periodoAntes, const QString &anoAntes);
    bool existe_en(kelvaro::data::Transaction *tx, const QString &tico, const QString &prefijo,
                   const QString &numero);
    Dataset *crear(const char *nombre);
};

extern Tfdmcnt *fdmcnt;
