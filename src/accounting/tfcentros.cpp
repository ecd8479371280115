/*
 * Builds the two-level window of projects and their cost centres over two datasets, and installs
 * the checks run before a row of either level is stored. The constructor sets the queries and
 * columns, hands both datasets to disponga and then calls FormCreate, which reads the picker flag
 * and the branch-filter setting and opens the window. detalle_visible hides the centres of other
 * branches when that filter is on. Selecciona writes the current codes into the shared fields of
 * fdmcnt, and elegir_centro reads them back and empties them.
 */
#include "accounting/tfcentros.h"

#include <QLabel>

#include "accounting/tfdmcnt.h"
#include "core/tfdm.h"
#include "platform/data/dataset.h"
#include "platform/ui/messages.h"
#include "platform/ui/record_grid.h"

using kelvaro::ui::Messages;
using kelvaro::ui::RecordModel;

Tfcentros::Tfcentros(QWidget *parent)
    : VentanaDosNiveles(parent)
    , TProyectos(new kelvaro::data::Dataset(fdm->Kelvaro, this))
    , TCentros(new kelvaro::data::Dataset(fdm->Kelvaro, this))
    , LModificacion(new QLabel(QStringLiteral("Ult.modificación:")))
{
    setObjectName(QStringLiteral("fcentros"));
    setWindowTitle(QStringLiteral("Registro de centros de costo"));
    TProyectos->setObjectName(QStringLiteral("TProyectos"));
    TCentros->setObjectName(QStringLiteral("TCentros"));
    LModificacion->setObjectName(QStringLiteral("LModificacion"));
    TProyectos->setCommandText(QStringLiteral("select * from proyectos order by proy_cod"));
    TProyectos->setUpdateTable(QStringLiteral("PROYECTOS"));
    TProyectos->setPacketRecords(0);
    TCentros->setCommandText(QStringLiteral("select * from centros order by proy_cod, cent_cod"));
    TCentros->setUpdateTable(QStringLiteral("CENTROS"));
    TCentros->setPacketRecords(0);

    using K = RecordModel::Column::Kind;
    // The centres query is ordered by PROY_COD first, and PROY_COD is the field handed to disponga
    // along with both column sets, with LModificacion placed last.
    disponga(QStringLiteral("Proyectos"), TProyectos,
             {{QStringLiteral("PROY_COD"), QStringLiteral("Código"), K::Text, 0, false, 4},
              {QStringLiteral("PROY_NOM"), QStringLiteral("Nombre"), K::Text, 0, false, 60}},
             QStringLiteral("Centros de costo"), TCentros,
             {{QStringLiteral("CENT_COD"), QStringLiteral("Código"), K::Text, 0, false, 4},
              {QStringLiteral("CENT_NOM"), QStringLiteral("Nombre"), K::Text, 0, false, 60},
              {QStringLiteral("SUCU_ID"), QStringLiteral("Agencia"), K::Integer}},
             QStringLiteral("PROY_COD"), LModificacion);
    // Code and name are required: a row without them is refused when the user leaves it.
    proyectos()->beforePost = [this] {
        // trimmed() makes a code or name of only spaces count as missing, the same as an empty
        // one.
        if (TProyectos->text(QStringLiteral("PROY_COD")).trimmed().isEmpty() ||
            TProyectos->text(QStringLiteral("PROY_NOM")).trimmed().isEmpty()) {
            Messages::warning(QStringLiteral("Debe indicar el código y el nombre del proyecto."));
            return false;
        }
        return true;
    };
    centros()->beforePost = [this] {
        if (TCentros->text(QStringLiteral("CENT_COD")).trimmed().isEmpty() ||
            TCentros->text(QStringLiteral("CENT_NOM")).trimmed().isEmpty()) {
            Messages::warning(QStringLiteral("Debe indicar el código y el nombre del centro de costo."));
            return false;
        }
        // A null or 0 SUCU_ID skips the lookup; detalle_visible shows such a centre to every
        // branch. Example: agencia 7 with no row in sucursales makes scalar return null, so the
        // row is refused with "La agencia 7 no existe.".
        const QVariant agencia = TCentros->value(QStringLiteral("SUCU_ID"));
        if (!agencia.isNull() && agencia.toInt() != 0 &&
            fdm->Kelvaro
                ->scalar(QStringLiteral("select sucu_id from sucursales where sucu_id = :s"),
                         {{QStringLiteral("s"), agencia}})
                .isNull()) {
            Messages::warning(QStringLiteral("La agencia %1 no existe.").arg(agencia.toInt()));
            return false;
        }
        return true;
    };
    // FormCreate runs last, after both beforePost hooks are in place.
    FormCreate();
}

void Tfcentros::FormCreate()
{
    fdm->ConfigurarProviders(this);
    // std::exchange reads the flag elegir_centro sets and resets it at once, so a later plain
    // opening of this window is not taken for a picker.
    m_seleccion = std::exchange(fdm->modo_seleccion, false);
    // Only the exact value "SI" turns the filter on; any other value, empty included, leaves every
    // centre visible.
    m_filtrar =
        fdm->configuracion(QStringLiteral("CONTABILIDAD"), QStringLiteral("COMPROBANTES"),
                           QStringLiteral("FILTRAR CENTROS DE COSTO POR AGENCIA")) == QLatin1String("SI");
    resize(312, 382);
    centrada(135);
    abra();
}

bool Tfcentros::detalle_visible(int fila) const
{
    // With the filter off, or for a user whose sucursal is 0, every centre is shown.
    if (!m_filtrar || fdm->sucursal == 0)
        return true;
    const int agencia = TCentros->value(fila, TCentros->fieldIndex(QStringLiteral("SUCU_ID"))).toInt();
    // A null SUCU_ID reads as 0. Example: a user of branch 3 sees centres with SUCU_ID 0 or 3 but
    // not 5.
    return agencia == 0 || agencia == fdm->sucursal;
}

void Tfcentros::FormActivate()
{
    // Each activation starts with empty hand-over fields, so codes left from an earlier choice are
    // not read back as a fresh one.
    fdmcnt->proyecto_sel.clear();
    fdmcnt->centro_sel.clear();
}

bool Tfcentros::puede_grabar()
{
    // The right checked is number 20 of CONTABILIDAD; with it the store goes ahead.
    if (fdm->valide_acceso(QStringLiteral("CONTABILIDAD"), 20))
        return true;
    Messages::warning(QStringLiteral("Acceso no permitido. NO se grabarán los cambios."));
    // After the warning the window takes the same path as the Escape key.
    tecla_escape();
    return false;
}

void Tfcentros::Selecciona()
{
    // The current record counts only when it is among the rows the grid shows; a centre hidden by
    // the branch filter, or no current record, gives empty codes.
    const QVector<int> filas = centros()->shownRows();
    const int fila = filas.contains(TCentros->recNo()) ? TCentros->recNo() : -1;
    fdmcnt->centro_sel =
        fila < 0 ? QString()
                 : TCentros->value(fila, TCentros->fieldIndex(QStringLiteral("CENT_COD"))).toString();
    fdmcnt->proyecto_sel =
        fila < 0 ? QString()
                 : TCentros->value(fila, TCentros->fieldIndex(QStringLiteral("PROY_COD"))).toString();
    // The result is Accepted only in picker mode; a window opened plainly closes as Rejected.
    cerrar(m_seleccion ? QDialog::Accepted : QDialog::Rejected);
}

std::optional<std::pair<QString, QString>> Tfcentros::elegir_centro(QWidget *parent)
{
    // The flag must be set before the window is built, because FormCreate, called from the
    // constructor, reads and clears it.
    fdm->modo_seleccion = true;
    Tfcentros centros(parent);
    if (centros.elegir() != QDialog::Accepted)
        return std::nullopt;
    // Both shared fields are read and emptied in one step. Example: project "P01" and centre "C02"
    // come back as the pair ("P01", "C02"), and the fields are left empty.
    return std::make_pair(std::exchange(fdmcnt->proyecto_sel, QString()),
                          std::exchange(fdmcnt->centro_sel, QString()));
}
