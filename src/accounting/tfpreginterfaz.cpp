/*
 * Lists the interfaces of an open dataset in a read-only, single-row-selection grid and gives back
 * the ID of the row under the cursor once the dialog is accepted. The dataset is shown through a
 * model and the grid's proxy, so interfaz_elegida maps the current proxy row back to the dataset
 * row before reading ID. keyPressEvent and the grid's event filter both turn F2, Enter and Return
 * without modifiers into accept. Esc rejects.
 */
#include "accounting/tfpreginterfaz.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/key_modifiers.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "platform/data/dataset.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dataset_model.h"

using kelvaro::core::withoutModifiers;

Tfpreginterfaz::Tfpreginterfaz(kelvaro::data::Dataset *interfaces, QWidget *parent)
    : QDialog(parent)
    , DBGrid1(new kelvaro::ui::DataGrid)
    , BitBtn1(new QPushButton(QStringLiteral("F2:Grabar")))
    , BitBtn2(new QPushButton(QStringLiteral("Esc:Cancelar")))
    , m_interfaces(interfaces)
    , m_modelo(new kelvaro::ui::DatasetModel(interfaces, this))
{
    setObjectName(QStringLiteral("fpreginterfaz"));
    setWindowTitle(QStringLiteral("Interfaz contable"));
    resize(271, 172);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // With auto-default off no button takes Enter as the dialog's default, which leaves Enter to
    // keyPressEvent and the event filter.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);

    m_modelo->setTitle(QStringLiteral("NOMBRE"), QStringLiteral("Interfaz a aplicar"));
    DBGrid1->setSourceModel(m_modelo);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // Hidden only when the dataset has an ID field; a negative index hides nothing.
    const int id = interfaces->fieldIndex(QStringLiteral("ID"));
    if (id >= 0)
        DBGrid1->setColumnHidden(id, true);
    // White on grey for the chosen row, yellow on blue while the grid has the focus.
    DBGrid1->setStyleSheet(
        QStringLiteral("QTableView { selection-background-color: gray; selection-color: white; }"
                       "QTableView:focus { selection-background-color: blue; selection-color: yellow; }"));
    // The first row starts under the cursor so a plain Enter picks it. When ID is the first,
    // hidden, column the cursor goes to column 1 instead; for example, fields ID, NOMBRE give id 0
    // and column 1.
    if (m_modelo->rowCount() > 0)
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(0, id == 0 ? 1 : 0));
    DBGrid1->installEventFilter(this);

    auto *botones = new QWidget;
    botones->setObjectName(QStringLiteral("Panel1"));
    // The panel keeps its default colour when fdm is null.
    if (fdm)
        kelvaro::core::pinte_panel(botones, fdm->color_ventana);
    auto *filaBotones = new QHBoxLayout(botones);
    filaBotones->addWidget(BitBtn1);
    filaBotones->addWidget(BitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid1);
    layout->addWidget(botones);

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // A double click chooses the row just as F2 does.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
}

qint64 Tfpreginterfaz::interfaz_elegida() const
{
    const QModelIndex actual = DBGrid1->currentIndex();
    if (!actual.isValid())
        return 0;
    // The grid's rows are proxy rows, so the row is mapped to the dataset's own row before ID is
    // read from it.
    const int fila = DBGrid1->proxy()->mapToSource(actual).row();
    return m_interfaces->value(fila, m_interfaces->fieldIndex(QStringLiteral("ID"))).toLongLong();
}

void Tfpreginterfaz::keyPressEvent(QKeyEvent *event)
{
    // Only keys pressed without modifiers are taken here; any other key, such as Shift+F2, goes on
    // to QDialog.
    if (withoutModifiers(event)) {
        switch (event->key()) {
        case Qt::Key_F2:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            accept();
            return;
        case Qt::Key_Escape:
            reject();
            return;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(event);
}

bool Tfpreginterfaz::eventFilter(QObject *watched, QEvent *event)
{
    // The grid would take Enter and F2 for itself.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        if (withoutModifiers(tecla) &&
            (tecla->key() == Qt::Key_F2 || tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)) {
            // Returning true after accepting keeps the key from reaching the grid.
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
