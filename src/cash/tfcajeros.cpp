/*
 * Builds the cashiers window: a dataset over CAJEROS ordered by id feeds an edit model that checks
 * both columns, shown in a grid under a navigator. Edits stay pending in the dataset. BGrabarClick
 * posts the open row, checks that every changed row has a code, then applies all pending changes
 * together. BCancelarClick drops them. Keys reach tecla both from the window and, through the
 * event filter, from the grid, so the grid does not take them first.
 */
#include "cash/tfcajeros.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/document_window.h"
#include "core/list_window.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/data/dataset.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dataset_edit_model.h"
#include "platform/ui/dataset_navigator.h"
#include "platform/ui/key_buttons.h"
#include "platform/ui/messages.h"

using namespace kelvaro;

Tfcajeros::Tfcajeros(QWidget *parent)
    : QWidget(parent)
    , TCajeros(crear_dataset(this, "TCajeros",
                             QStringLiteral("SELECT CAJE_ID, CAJE_NOMBRE FROM CAJEROS ORDER BY CAJE_ID")))
    , DBGrid1(new ui::DataGrid)
    , modelo(new ui::DatasetEditModel(TCajeros, this))
    , DBNavigator1(new ui::DatasetNavigator(TCajeros, DBGrid1))
    , BGrabar(new QPushButton(QStringLiteral("F2: Grabar")))
    , BCancelar(new QPushButton(QStringLiteral("ESC:Cancelar")))
{
    setObjectName(QStringLiteral("fcajeros"));
    setWindowTitle(QStringLiteral("Cajeros"));
    setAttribute(Qt::WA_DeleteOnClose);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    BGrabar->setObjectName(QStringLiteral("BGrabar"));
    BCancelar->setObjectName(QStringLiteral("BCancelar"));

    modelo->setTitle(QStringLiteral("CAJE_ID"), QStringLiteral("Código"));
    modelo->setTitle(QStringLiteral("CAJE_NOMBRE"), QStringLiteral("Nombre"));
    // The text is trimmed and parsed as an integer. " 7 " is stored as 7, while "0", "-3" or "abc"
    // set the reason and return no value, which refuses the edit.
    modelo->setEditable(QStringLiteral("CAJE_ID"), [](const QString &texto, int, QString *why) {
        bool ok = false;
        const int codigo = texto.trimmed().toInt(&ok);
        if (!ok || codigo <= 0) {
            *why = QStringLiteral("el código es un número entero mayor que cero");
            return std::optional<QVariant>();
        }
        return std::optional<QVariant>(codigo);
    });
    // The length is measured after trimming and the trimmed text is what gets stored, so
    // surrounding spaces never count toward the 40. An empty name passes here.
    modelo->setEditable(QStringLiteral("CAJE_NOMBRE"), [](const QString &texto, int, QString *why) {
        if (texto.trimmed().size() > 40) {
            *why = QStringLiteral("el nombre tiene a lo sumo 40 caracteres");
            return std::optional<QVariant>();
        }
        return std::optional<QVariant>(texto.trimmed());
    });
    modelo->onRefused = [](const QString &why) {
        ui::Messages::warning(QStringLiteral("El valor no es válido: %1.").arg(why));
    };
    DBGrid1->setSourceModel(modelo);
    DBGrid1->setItemDelegate(new ui::TextCellDelegate(DBGrid1));
    DBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::EditKeyPressed);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->installEventFilter(this);
    // Tells the navigator which rows are still blank: no code and an empty name.
    DBNavigator1->sinLlenar = [](data::Dataset &d) {
        return d.value(QStringLiteral("CAJE_ID")).isNull() && d.text(QStringLiteral("CAJE_NOMBRE")).isEmpty();
    };

    auto *botones = new QWidget;
    botones->setObjectName(QStringLiteral("Panel1"));
    botones->setLayout(ui::buttonRow(BGrabar, BCancelar));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(DBNavigator1);
    layout->addWidget(DBGrid1);
    layout->addWidget(botones);
    connect(BGrabar, &QPushButton::clicked, this, &Tfcajeros::BGrabarClick);
    connect(BCancelar, &QPushButton::clicked, this, &Tfcajeros::BCancelarClick);
    FormCreate();
}

void Tfcajeros::FormCreate()
{
    fdm->ConfigurarProviders(this);
    applyListSearchTimeout();
    if (auto *panel = findChild<QWidget *>(QStringLiteral("Panel1")))
        core::pinte_panel(panel, fdm->color_ventana);
    TCajeros->setPacketRecords(0);
    TCajeros->open();
    setFixedSize(296, 235);
}

bool Tfcajeros::BGrabarClick()
{
    // The cell being typed is committed first, and an inserted or edited row is then posted.
    // Without this, the loop below and applyUpdates would miss the last value typed.
    DBGrid1->commitEdit();
    if (TCajeros->state() != data::Dataset::State::Browse)
        TCajeros->post();
    // Only inserted or modified rows are checked. A changed row without a code stops the save
    // before anything reaches the database, and the window keeps every pending change.
    for (int i = 0; i < TCajeros->recordCount(); ++i) {
        if (TCajeros->rowStatus(i) == data::Dataset::RowStatus::Unchanged)
            continue;
        if (TCajeros->value(i, TCajeros->fieldIndex(QStringLiteral("CAJE_ID"))).isNull()) {
            ui::Messages::warning(QStringLiteral("Cada cajero necesita un código."));
            return false;
        }
    }
    // A nonzero result from applyUpdates means the save was refused. The window stays open with
    // its pending changes, and the caller gets false.
    if (TCajeros->applyUpdates() != 0)
        return false;
    core::cierre_documento(this);
    return true;
}

void Tfcajeros::BCancelarClick()
{
    // Pending changes are discarded before closing, so nothing typed is stored.
    TCajeros->cancelUpdates();
    core::cierre_documento(this);
}

void Tfcajeros::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    core::ubique_centrada(this, 125, 120);
}

bool Tfcajeros::tecla(QKeyEvent *e)
{
    // Shared by keyPressEvent and eventFilter. It is told whether a cell is being typed, so the
    // same key can mean different things inside and outside an editor.
    return ui::saveOrLeaveKey(
        e, DBGrid1->editing(), [this] { BGrabarClick(); }, [this] { BCancelarClick(); });
}

void Tfcajeros::keyPressEvent(QKeyEvent *e)
{
    if (!tecla(e))
        QWidget::keyPressEvent(e);
}

bool Tfcajeros::eventFilter(QObject *watched, QEvent *e)
{
    // The key is swallowed only when tecla used it. Every other key goes on to the grid as usual.
    if (watched == DBGrid1 && e->type() == QEvent::KeyPress && tecla(static_cast<QKeyEvent *>(e)))
        return true;
    return QWidget::eventFilter(watched, e);
}
