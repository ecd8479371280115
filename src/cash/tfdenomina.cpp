/*
 * Edits the denominations a cash count offers. A dataset over DENOMINACIONES ordered by id feeds
 * an edit model that checks the name and the amount, shown in a grid with a popup menu and a
 * navigator. The id column is hidden once the dataset is open. Changes stay pending until
 * grabarClick posts them, checks the names and applies them together; cancelarClick discards them.
 * tecla takes F2 and Esc from both the window and the grid.
 */
#include "cash/tfdenomina.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include "cash/arqueo_rules.h"
#include "core/document_window.h"
#include "core/key_modifiers.h"
#include "core/list_window.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/data/dataset.h"
#include "platform/types/number_format.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dataset_edit_model.h"
#include "platform/ui/dataset_navigator.h"
#include "platform/ui/grid_popup_menu.h"
#include "platform/ui/messages.h"

using namespace kelvaro;

Tfdenomina::Tfdenomina(QWidget *parent)
    : QWidget(parent)
    , Cbanco(
          crear_dataset(this, "Cbanco",
                        QStringLiteral("SELECT DENO_NOMBRE, DENO_MONTO, DENO_ID FROM DENOMINACIONES ORDER BY "
                                       "DENO_ID")))
    , DBGrid1(new ui::DataGrid)
    , modelo(new ui::DatasetEditModel(Cbanco, this))
    , menu(nullptr)
    , DBNavigator1(new ui::DatasetNavigator(Cbanco, DBGrid1))
    , grabar(new QPushButton(QStringLiteral("F2: Grabar")))
    , cancelar(new QPushButton(QStringLiteral("Esc:Salir")))
{
    setObjectName(QStringLiteral("fdenomina"));
    setWindowTitle(QStringLiteral("Denominaciones"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    grabar->setObjectName(QStringLiteral("grabar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));

    modelo->setTitle(QStringLiteral("DENO_NOMBRE"), QStringLiteral("Nombre"));
    modelo->setTitle(QStringLiteral("DENO_MONTO"), QStringLiteral("Monto"));
    // The amount column is shown with 2 decimals.
    modelo->setNumeric(QStringLiteral("DENO_MONTO"), 2);
    // The 60-character limit applies to the trimmed text, and the trimmed text is what is stored.
    // An empty name passes here; grabarClick catches it.
    modelo->setEditable(QStringLiteral("DENO_NOMBRE"), [](const QString &texto, int, QString *why) {
        if (texto.trimmed().size() > 60) {
            *why = QStringLiteral("el nombre tiene a lo sumo 60 caracteres");
            return std::optional<QVariant>();
        }
        return std::optional<QVariant>(texto.trimmed());
    });
    // cash::lea_monto parses the amount and fills the reason on failure. Returning nullopt refuses
    // the edit.
    modelo->setEditable(QStringLiteral("DENO_MONTO"), [](const QString &texto, int, QString *why) {
        const std::optional<Money> monto = cash::lea_monto(texto, why);
        return monto ? std::optional<QVariant>(QVariant::fromValue(*monto)) : std::nullopt;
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
    // These settings name the popup menu's export and report for this list.
    ui::GridPopupMenu::Settings ajustes;
    ajustes.exportName = QStringLiteral("Denominaciones");
    ajustes.reportTitle = QStringLiteral("Denominaciones");
    menu = new ui::GridPopupMenu(this, ajustes);
    menu->attach(DBGrid1);
    DBGrid1->installEventFilter(this);

    auto *botones = new QWidget;
    botones->setObjectName(QStringLiteral("Panel1"));
    auto *filaBotones = new QHBoxLayout(botones);
    // The buttons neither take focus nor act as default, so keys reach the grid and tecla.
    for (QPushButton *b : {grabar, cancelar}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    filaBotones->addWidget(grabar);
    filaBotones->addStretch();
    filaBotones->addWidget(cancelar);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(DBNavigator1);
    layout->addWidget(DBGrid1);
    layout->addWidget(botones);

    // A new denomination that was never filled goes away with cancel.
    DBNavigator1->sinLlenar = [](data::Dataset &d) {
        return d.text(QStringLiteral("DENO_NOMBRE")).isEmpty() &&
               d.value(QStringLiteral("DENO_MONTO")).isNull();
    };
    connect(grabar, &QPushButton::clicked, this, &Tfdenomina::grabarClick);
    connect(cancelar, &QPushButton::clicked, this, &Tfdenomina::cancelarClick);
    FormCreate();
}

void Tfdenomina::FormCreate()
{
    fdm->ConfigurarProviders(this);
    applyListSearchTimeout();
    Cbanco->setPacketRecords(0);
    Cbanco->open();
    // The dataset's field index is used as the grid column. When DENO_ID is missing, fieldIndex is
    // negative and nothing is hidden.
    const int id = Cbanco->fieldIndex(QStringLiteral("DENO_ID"));
    if (id >= 0)
        DBGrid1->setColumnHidden(id, true);
    setFixedSize(421, 264);
    if (auto *panel = findChild<QWidget *>(QStringLiteral("Panel1")))
        core::pinte_panel(panel, fdm->color_ventana);
}

void Tfdenomina::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    core::ubique_centrada(this, 120, 120);
}

bool Tfdenomina::grabarClick()
{
    // The cell being typed is committed and the open row posted first. This way the check and
    // applyUpdates see the last edit.
    DBGrid1->commitEdit();
    if (Cbanco->state() != data::Dataset::State::Browse)
        Cbanco->post();
    // Only changed rows are checked. A name that is empty after trimming stops the save with a
    // warning, and the pending changes stay.
    for (int i = 0; i < Cbanco->recordCount(); ++i) {
        if (Cbanco->rowStatus(i) == data::Dataset::RowStatus::Unchanged)
            continue;
        if (Cbanco->value(i, Cbanco->fieldIndex(QStringLiteral("DENO_NOMBRE")))
                .toString()
                .trimmed()
                .isEmpty()) {
            ui::Messages::warning(QStringLiteral("Cada denominación necesita un nombre."));
            return false;
        }
    }
    // A nonzero result means the save was refused. The window and its changes remain, and false is
    // returned.
    if (Cbanco->applyUpdates() != 0)
        return false;
    core::cierre_documento(this);
    return true;
}

void Tfdenomina::cancelarClick()
{
    // Pending changes are dropped before closing.
    Cbanco->cancelUpdates();
    core::cierre_documento(this);
}

bool Tfdenomina::tecla(QKeyEvent *e)
{
    // Alt alone leaves the keys to the menus; Esc in a cell being typed gives the cell back first.
    const Qt::KeyboardModifiers m = e->modifiers();
    // Only Alt without Ctrl and Shift is skipped. Ctrl+F2 still saves, and Alt+Shift+F2 also
    // saves.
    const bool soloAlt = (m & Qt::AltModifier) && !(m & (Qt::ControlModifier | Qt::ShiftModifier));
    if (soloAlt)
        return false;
    if (e->key() == Qt::Key_F2) {
        grabarClick();
        return true;
    }
    // While a cell is being typed, Esc falls through to the grid, which ends the edit. A second
    // Esc then leaves the window.
    if (e->key() == Qt::Key_Escape && !DBGrid1->editing()) {
        cancelarClick();
        return true;
    }
    return false;
}

void Tfdenomina::keyPressEvent(QKeyEvent *e)
{
    if (!tecla(e))
        QWidget::keyPressEvent(e);
}

bool Tfdenomina::eventFilter(QObject *watched, QEvent *e)
{
    // The grid would take F2 to type in a cell.
    if (watched == DBGrid1 && e->type() == QEvent::KeyPress && tecla(static_cast<QKeyEvent *>(e)))
        return true;
    // Keys tecla did not take continue to the grid.
    return QWidget::eventFilter(watched, e);
}
