/*
 * Builds the navigator's button row and wires each button to a step on the dataset. It keeps the
 * dataset's current record and the grid's current cell in step. Every action except cancel first
 * commits any cell being typed into. Each action then sets the dataset's record to the grid's
 * current row, mapped through the grid's proxy because the grid may be sorted or filtered. Through
 * alInsertar, sinLlenar and alCambiar the window supplies defaults, decides what counts as
 * unfilled, and reacts after rows come or go.
 */
#include "platform/ui/dataset_navigator.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "platform/data/dataset.h"
#include "platform/ui/data_grid.h"

namespace kelvaro::ui {

namespace {
QToolButton *boton(QWidget *parent, const char *nombre, const char *texto, const QString &ayuda)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(nombre));
    b->setText(QLatin1String(texto));
    b->setToolTip(ayuda);
    // The buttons never take focus, so clicking one leaves the keyboard focus in the grid.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

DatasetNavigator::DatasetNavigator(data::Dataset *dataset, DataGrid *grid, QWidget *parent)
    : QWidget(parent)
    , Primero(boton(this, "Primero", "|<", QStringLiteral("Primero")))
    , Anterior(boton(this, "Anterior", "<", QStringLiteral("Anterior")))
    , Siguiente(boton(this, "Siguiente", ">", QStringLiteral("Siguiente")))
    , Ultimo(boton(this, "Ultimo", ">|", QStringLiteral("Último")))
    , Insertar(boton(this, "Insertar", "+", QStringLiteral("Insertar")))
    , Borrar(boton(this, "Borrar", "-", QStringLiteral("Borrar")))
    , Cancelar(boton(this, "Cancelar", "x", QStringLiteral("Cancelar")))
    , m_dataset(dataset)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("DBNavigator1"));
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    for (QToolButton *b : {Primero, Anterior, Siguiente, Ultimo, Insertar, Borrar, Cancelar})
        fila->addWidget(b);
    fila->addStretch();
    connect(Primero, &QToolButton::clicked, this, [this] { mueva(&data::Dataset::first); });
    connect(Anterior, &QToolButton::clicked, this, [this] { mueva(&data::Dataset::prior); });
    connect(Siguiente, &QToolButton::clicked, this, [this] { mueva(&data::Dataset::next); });
    connect(Ultimo, &QToolButton::clicked, this, [this] { mueva(&data::Dataset::last); });
    connect(Insertar, &QToolButton::clicked, this, &DatasetNavigator::inserte);
    connect(Borrar, &QToolButton::clicked, this, &DatasetNavigator::borre);
    connect(Cancelar, &QToolButton::clicked, this, &DatasetNavigator::cancele);
}

int DatasetNavigator::filaActual() const
{
    const QModelIndex actual = m_grid->currentIndex();
    // The grid's row is a proxy row, and the dataset needs the source row, which differs once the
    // grid is sorted or filtered. With no current cell this gives -1.
    return actual.isValid() ? m_grid->proxy()->mapToSource(actual).row() : -1;
}

void DatasetNavigator::mueva(bool (data::Dataset::*paso)())
{
    m_grid->commitEdit();
    const int fila = filaActual();
    // The step starts from the row the grid shows as current, not from wherever the dataset's
    // cursor last was.
    if (fila >= 0)
        m_dataset->setRecNo(fila);
    (m_dataset->*paso)();
    // The grid keeps its column; with no current cell it goes to column 0.
    const int columna = qMax(0, m_grid->currentIndex().column());
    m_grid->setCurrentIndex(
        m_grid->proxy()->mapFromSource(m_grid->sourceModel()->index(m_dataset->recNo(), columna)));
}

void DatasetNavigator::inserte()
{
    m_grid->commitEdit();
    m_dataset->append();
    if (alInsertar)
        alInsertar(*m_dataset);
    // The new row is posted at once, carrying whatever defaults alInsertar set.
    m_dataset->post();
    if (alCambiar)
        alCambiar();
    // The first cell the user may type into.
    QAbstractItemModel *modelo = m_grid->sourceModel();
    // Hidden columns and cells the model does not flag as editable are skipped; if no column
    // qualifies, no editor is opened.
    for (int c = 0; c < modelo->columnCount(); ++c) {
        const QModelIndex celda = modelo->index(m_dataset->recNo(), c);
        if (!m_grid->isColumnHidden(c) && (celda.flags() & Qt::ItemIsEditable)) {
            m_grid->setCurrentIndex(m_grid->proxy()->mapFromSource(celda));
            m_grid->edit(m_grid->currentIndex());
            break;
        }
    }
}

void DatasetNavigator::borre()
{
    m_grid->commitEdit();
    const int fila = filaActual();
    // alCambiar runs only when the row was found and actually removed.
    if (fila >= 0 && m_dataset->setRecNo(fila) && m_dataset->remove() && alCambiar)
        alCambiar();
}

void DatasetNavigator::cancele()
{
    const int fila = filaActual();
    if (fila < 0 || !m_dataset->setRecNo(fila))
        return;
    // Only a row with Inserted status is taken away, and only when sinLlenar is set and says the
    // row is unfilled; any other row is left as it is.
    if (m_dataset->rowStatus(fila) == data::Dataset::RowStatus::Inserted && sinLlenar &&
        sinLlenar(*m_dataset) && m_dataset->remove() && alCambiar)
        alCambiar();
}

} // namespace kelvaro::ui
