#include "accounting/tfcentros.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "accounting/tfdmcnt.h"
#include "core/key_modifiers.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "platform/data/dataset.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/record_grid.h"
#include "platform/ui/record_navigator.h"

using kelvaro::core::withoutModifiers;
using kelvaro::ui::Messages;
using kelvaro::ui::RecordGrid;
using kelvaro::ui::RecordModel;
using kelvaro::ui::RecordNavigator;

Tfcentros::Tfcentros(QWidget *parent)
    : VentanaContable(parent)
    , TProyectos(new kelvaro::data::Dataset(fdm->Kelvaro, this))
    , TCentros(new kelvaro::data::Dataset(fdm->Kelvaro, this))
    , DBGrid1(new kelvaro::ui::DataGrid)
    , DBGrid2(new kelvaro::ui::DataGrid)
    , BModificar(boton_de_panel(QStringLiteral("F2:Modificar"), "BModificar"))
    , BSelecciona(boton_de_panel(QStringLiteral("Selecciona"), "BSelecciona"))
    , BSalir(boton_de_panel(QStringLiteral("Esc:Salir"), "BSalir"))
    , LModificacion(new QLabel(QStringLiteral("Ult.modificación:")))
{
    setObjectName(QStringLiteral("fcentros"));
    setWindowTitle(QStringLiteral("Registro de centros de costo"));
    TProyectos->setObjectName(QStringLiteral("TProyectos"));
    TCentros->setObjectName(QStringLiteral("TCentros"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    LModificacion->setObjectName(QStringLiteral("LModificacion"));
    TProyectos->setCommandText(QStringLiteral("select * from proyectos order by proy_cod"));
    TProyectos->setUpdateTable(QStringLiteral("PROYECTOS"));
    TProyectos->setPacketRecords(0);
    TCentros->setCommandText(QStringLiteral("select * from centros order by proy_cod, cent_cod"));
    TCentros->setUpdateTable(QStringLiteral("CENTROS"));
    TCentros->setPacketRecords(0);

    using K = RecordModel::Column::Kind;
    m_proyectos =
        new RecordGrid(DBGrid1, TProyectos,
                       {{QStringLiteral("PROY_COD"), QStringLiteral("Código"), K::Text, 0, false, 4},
                        {QStringLiteral("PROY_NOM"), QStringLiteral("Nombre"), K::Text, 0, false, 60}},
                       this);
    m_centros = new RecordGrid(DBGrid2, TCentros,
                               {{QStringLiteral("CENT_COD"), QStringLiteral("Código"), K::Text, 0, false, 4},
                                {QStringLiteral("CENT_NOM"), QStringLiteral("Nombre"), K::Text, 0, false, 60},
                                {QStringLiteral("SUCU_ID"), QStringLiteral("Agencia"), K::Integer}},
                               this);
    m_centros->setRowFilter([this](int fila) { return centro_visible(fila); });
    // Code and name are required: a row without them is refused when the user leaves it.
    m_proyectos->beforePost = [this] {
        if (TProyectos->text(QStringLiteral("PROY_COD")).trimmed().isEmpty() ||
            TProyectos->text(QStringLiteral("PROY_NOM")).trimmed().isEmpty()) {
            Messages::warning(QStringLiteral("Debe indicar el código y el nombre del proyecto."));
            return false;
        }
        return true;
    };
    m_centros->beforePost = [this] {
        if (TCentros->text(QStringLiteral("CENT_COD")).trimmed().isEmpty() ||
            TCentros->text(QStringLiteral("CENT_NOM")).trimmed().isEmpty()) {
            Messages::warning(QStringLiteral("Debe indicar el código y el nombre del centro de costo."));
            return false;
        }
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
    // A new centre belongs to the project in view.
    m_centros->newRow = [this] { TCentros->setValue(QStringLiteral("PROY_COD"), proyecto_actual()); };
    m_proyectos->moved = [this](int) { m_centros->refilter(); };
    // The centres shown follow the project in view, also when projects come or go.
    connect(TProyectos, &kelvaro::data::Dataset::rowsChanged, this, [this] { m_centros->refilter(); });

    auto *separador = new QSplitter(Qt::Vertical);
    separador->addWidget(grilla_con_navegador(QStringLiteral("Proyectos"), DBGrid1, m_proyectos));
    separador->addWidget(grilla_con_navegador(QStringLiteral("Centros de costo"), DBGrid2, m_centros));
    auto *botones = new QWidget;
    botones->setObjectName(QStringLiteral("Panel1"));
    auto *fila = new QHBoxLayout(botones);
    fila->addWidget(LModificacion, 1);
    for (QPushButton *b : {BModificar, BSelecciona, BSalir})
        fila->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(separador, 1);
    layout->addWidget(botones);

    connect(BModificar, &QPushButton::clicked, this, &Tfcentros::Modificar);
    connect(BSelecciona, &QPushButton::clicked, this, &Tfcentros::Selecciona);
    connect(BSalir, &QPushButton::clicked, this, &Tfcentros::tecla_escape);
    FormCreate();
    kelvaro::core::pinte_panel(botones, fdm->color_ventana);
}

void Tfcentros::FormCreate()
{
    fdm->ConfigurarProviders(this);
    m_seleccion = std::exchange(fdm->modo_seleccion, false);
    m_filtrar =
        fdm->configuracion(QStringLiteral("CONTABILIDAD"), QStringLiteral("COMPROBANTES"),
                           QStringLiteral("FILTRAR CENTROS DE COSTO POR AGENCIA")) == QLatin1String("SI");
    resize(312, 382);
    centrada(135);
    TProyectos->open();
    TCentros->open();
    if (!TProyectos->isEmpty())
        m_proyectos->setCurrentRow(0);
    m_centros->refilter();
}

bool Tfcentros::centro_visible(int fila) const
{
    const auto valor = [this, fila](const char *c) {
        return TCentros->value(fila, TCentros->fieldIndex(QLatin1String(c)));
    };
    if (valor("PROY_COD").toString() != proyecto_actual())
        return false;
    if (!m_filtrar || fdm->sucursal == 0)
        return true;
    const int agencia = valor("SUCU_ID").toInt();
    return agencia == 0 || agencia == fdm->sucursal;
}

QString Tfcentros::proyecto_actual() const
{
    const int fila = TProyectos->recNo();
    if (fila < 0 || TProyectos->isEmpty())
        return QString();
    // The row being typed shows what is being typed.
    return TProyectos->state() == kelvaro::data::Dataset::State::Edit
               ? TProyectos->text(QStringLiteral("PROY_COD"))
               : TProyectos->value(fila, TProyectos->fieldIndex(QStringLiteral("PROY_COD"))).toString();
}

void Tfcentros::FormActivate()
{
    fdmcnt->proyecto_sel.clear();
    fdmcnt->centro_sel.clear();
}

bool Tfcentros::Modificar()
{
    if (!m_proyectos->post() || !m_centros->post())
        return false;
    if (!fdm->valide_acceso(QStringLiteral("CONTABILIDAD"), 20)) {
        Messages::warning(QStringLiteral("Acceso no permitido. NO se grabarán los cambios."));
        tecla_escape();
        return false;
    }
    if (!grabe(TProyectos, TCentros))
        return false; // the window stays with the user's edits
    cerrar();
    return true;
}

void Tfcentros::Selecciona()
{
    const QVector<int> filas = m_centros->shownRows();
    const int fila = filas.contains(TCentros->recNo()) ? TCentros->recNo() : -1;
    fdmcnt->centro_sel =
        fila < 0 ? QString()
                 : TCentros->value(fila, TCentros->fieldIndex(QStringLiteral("CENT_COD"))).toString();
    fdmcnt->proyecto_sel =
        fila < 0 ? QString()
                 : TCentros->value(fila, TCentros->fieldIndex(QStringLiteral("PROY_COD"))).toString();
    cerrar(m_seleccion ? QDialog::Accepted : QDialog::Rejected);
}

void Tfcentros::tecla_escape()
{
    cerrar();
}

bool Tfcentros::FormCloseQuery()
{
    // Whatever was not stored is dropped.
    m_proyectos->cancel();
    m_centros->cancel();
    TProyectos->cancelUpdates();
    TCentros->cancelUpdates();
    return true;
}

void Tfcentros::keyPressEvent(QKeyEvent *e)
{
    if (withoutModifiers(e)) {
        switch (e->key()) {
        case Qt::Key_F2:
            Modificar();
            return;
        case Qt::Key_F12:
            (DBGrid1->hasFocus() ? DBGrid2 : DBGrid1)->setFocus();
            return;
        default:
            break;
        }
    }
    VentanaContable::keyPressEvent(e);
}

std::optional<std::pair<QString, QString>> Tfcentros::elegir_centro(QWidget *parent)
{
    fdm->modo_seleccion = true;
    Tfcentros centros(parent);
    if (centros.elegir() != QDialog::Accepted)
        return std::nullopt;
    return std::make_pair(std::exchange(fdmcnt->proyecto_sel, QString()),
                          std::exchange(fdmcnt->centro_sel, QString()));
}
