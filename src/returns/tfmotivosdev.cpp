/*
 * Edits the codes and names in MOTIVO_DEVOLUCION in a grid backed by the TMotivodev dataset
 * through a RowsModel. Cell edits go through the model's editor callback, which posts the row
 * being typed before another row is edited. poste, vaya, inserte and borre change or move the
 * current record and refresh the model. BitBtn1Click sends every cached change in one applyUpdates
 * call and closes only if it returns 0; BitBtn2Click discards them. m_moviendo stops the grid's
 * current-row signal from calling vaya again while code moves the selection itself.
 */
#include "returns/tfmotivosdev.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/key_modifiers.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/types/clock.h"
#include "platform/ui/grid_popup_menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/named_widgets.h"
#include "returns/row_editor.h"

using kelvaro::data::Dataset;
using kelvaro::returns::RowsModel;
using kelvaro::ui::newButton;

Tfmotivosdev::Tfmotivosdev(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fmotivosdev"));
    setWindowTitle(QStringLiteral("Motivos devolución"));
    TMotivodev =
        crear_dataset(this, "TMotivodev",
                      QStringLiteral("SELECT MODV_ID, MODV_NOM FROM MOTIVO_DEVOLUCION ORDER BY MODV_ID"));
    // Names the table that the dataset's posted changes are written to.
    TMotivodev->setUpdateTable(QStringLiteral("MOTIVO_DEVOLUCION"));

    DBGridEh1 = new QTableView;
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    Modelo = new RowsModel(TMotivodev, this);
    DBGridEh1->setModel(Modelo);
    DBGridEh1->setItemDelegate(new kelvaro::returns::RowsDelegate(this, this));
    // The filter lets F2, Esc, Down and Insert reach tecla before the view handles them.
    DBGridEh1->installEventFilter(this);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
    Modelo->setColumns({{QStringLiteral("MODV_ID"), QStringLiteral("Cód."), true},
                        {QStringLiteral("MODV_NOM"), QStringLiteral("Nombre"), true}});
    DBGridEh1->setColumnWidth(1, 200);

    BPrimero = newButton("BPrimero", QStringLiteral("|<"));
    BAnterior = newButton("BAnterior", QStringLiteral("<"));
    BSiguiente = newButton("BSiguiente", QStringLiteral(">"));
    BUltimo = newButton("BUltimo", QStringLiteral(">|"));
    BInsertar = newButton("BInsertar", QStringLiteral("+"));
    BBorrar = newButton("BBorrar", QStringLiteral("-"));
    BitBtn1 = newButton("BitBtn1", QStringLiteral("F2: Grabar"));
    BitBtn2 = newButton("BitBtn2", QStringLiteral("Esc: Cancelar"));
    auto *navegador = new QHBoxLayout;
    for (QPushButton *b : {BPrimero, BAnterior, BSiguiente, BUltimo, BInsertar, BBorrar}) {
        b->setMaximumWidth(34);
        navegador->addWidget(b);
    }
    navegador->addStretch(1);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    auto *v = new QVBoxLayout(this);
    v->addLayout(navegador);
    v->addWidget(DBGridEh1, 1);
    v->addLayout(botones);

    kelvaro::ui::GridPopupMenu::Settings ajustes;
    ajustes.exportName = QStringLiteral("Motivos");
    ajustes.reportTitle = kelvaro::dates::toText(kelvaro::Clock::today());
    Menu = new kelvaro::ui::GridPopupMenu(this, ajustes);
    Menu->attach(DBGridEh1);

    connect(BPrimero, &QPushButton::clicked, this, [this] { vaya(0); });
    // Clamped at 0. Moves past the last row, and BUltimo on an empty table (-1), are rejected by
    // vaya's range check.
    connect(BAnterior, &QPushButton::clicked, this, [this] { vaya(std::max(TMotivodev->recNo() - 1, 0)); });
    connect(BSiguiente, &QPushButton::clicked, this, [this] { vaya(TMotivodev->recNo() + 1); });
    connect(BUltimo, &QPushButton::clicked, this, [this] { vaya(TMotivodev->recordCount() - 1); });
    connect(BInsertar, &QPushButton::clicked, this, &Tfmotivosdev::inserte);
    connect(BBorrar, &QPushButton::clicked, this, &Tfmotivosdev::borre);
    connect(BitBtn1, &QPushButton::clicked, this, &Tfmotivosdev::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tfmotivosdev::BitBtn2Click);
    Modelo->setEditor([this](int fila, const QString &campo, const QString &texto) {
        // The row being typed is posted before another one is edited.
        const Dataset::State estado = TMotivodev->state();
        // A row being inserted sits after the last record. With 3 records, inserting gives editada
        // 3. In Browse state editada is -1, so any edit first posts and moves to the edited row.
        const int editada = estado == Dataset::State::Insert ? TMotivodev->recordCount()
                            : estado == Dataset::State::Edit ? TMotivodev->recNo()
                                                             : -1;
        if (fila != editada) {
            poste();
            TMotivodev->setRecNo(fila);
        }
        if (campo == QLatin1String("MODV_ID")) {
            bool ok = false;
            const int codigo = texto.trimmed().toInt(&ok);
            // An empty code is allowed and stored as null, which makes poste drop the row. A value
            // such as "1a" is refused and the cell is left unchanged.
            if (!texto.trimmed().isEmpty() && !ok) {
                kelvaro::ui::Messages::info(QStringLiteral("El código debe ser un número."));
                return false;
            }
            TMotivodev->setValue(campo, texto.trimmed().isEmpty() ? QVariant() : QVariant(codigo));
        } else {
            // Names are trimmed and cut to their first 60 characters.
            TMotivodev->setValue(campo, texto.trimmed().left(60));
        }
        return true;
    });
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &actual) {
                // vaya and inserte set m_moviendo while they move the index themselves.
                if (m_moviendo || !actual.isValid())
                    return;
                const int fila = Modelo->datasetRow(actual.row());
                const bool enEdicion =
                    (TMotivodev->state() == Dataset::State::Insert && fila == TMotivodev->recordCount()) ||
                    (TMotivodev->state() == Dataset::State::Edit && fila == TMotivodev->recNo());
                // Moving between cells of the row being edited neither posts it nor moves the
                // record.
                if (!enEdicion)
                    vaya(fila);
            });
    FormCreate();
}

void Tfmotivosdev::FormCreate()
{
    fdm->ConfigurarProviders(this);
    TMotivodev->setPacketRecords(0);
    TMotivodev->open();
    refresque();
    resize(292, 350);
}

void Tfmotivosdev::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The window is positioned on its first show only.
    if (m_ubicada)
        return;
    m_ubicada = true;
    // Centred over the main window's document area.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && sub->mdiArea()) {
        const QSize cliente = sub->mdiArea()->size();
        const int alto = 350, ancho = 292;
        // With a 1000x800 area: top = (800-350-140+1)/2 = 155 and left = (1000-292-135+1)/2 = 287.
        // Negative results are clamped to 0 below.
        const int arriba = (cliente.height() - alto - 140 + 1) / 2,
                  izquierda = (cliente.width() - ancho - 135 + 1) / 2;
        sub->setGeometry(std::max(izquierda, 0), std::max(arriba, 0), ancho, alto);
    }
}

void Tfmotivosdev::refresque()
{
    Modelo->refresh();
}

void Tfmotivosdev::poste()
{
    if (TMotivodev->state() == Dataset::State::Browse)
        return;
    // A row without a code is cancelled rather than posted, so a blank inserted row disappears.
    if (TMotivodev->value(QStringLiteral("MODV_ID")).isNull())
        TMotivodev->cancel();
    else
        TMotivodev->post();
    refresque();
}

void Tfmotivosdev::vaya(int fila)
{
    poste();
    // The pending row is posted even when the target row is out of range.
    if (fila < 0 || fila >= TMotivodev->recordCount())
        return;
    TMotivodev->setRecNo(fila);
    m_moviendo = true;
    DBGridEh1->setCurrentIndex(
        Modelo->index(Modelo->gridRow(fila), std::max(DBGridEh1->currentIndex().column(), 0)));
    m_moviendo = false;
}

void Tfmotivosdev::inserte()
{
    poste();
    TMotivodev->append();
    refresque();
    m_moviendo = true;
    DBGridEh1->setCurrentIndex(Modelo->index(Modelo->rowCount() - 1, 0));
    m_moviendo = false;
    DBGridEh1->setFocus();
}

void Tfmotivosdev::borre()
{
    // An unposted insert is simply dropped. Otherwise pending edits are cancelled first and the
    // current record is removed.
    if (TMotivodev->state() == Dataset::State::Insert) {
        TMotivodev->cancel();
    } else {
        TMotivodev->cancel();
        TMotivodev->remove();
    }
    refresque();
}

void Tfmotivosdev::BitBtn1Click()
{
    poste();
    // One apply for every change; a refusal keeps them all and the window, with the handler's message.
    if (TMotivodev->applyUpdates() != 0)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void Tfmotivosdev::BitBtn2Click()
{
    // Drops the pending row, then every cached change, so nothing reaches the table.
    TMotivodev->cancel();
    TMotivodev->cancelUpdates();
    refresque();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

bool Tfmotivosdev::tecla(QKeyEvent *e, bool editando)
{
    // Keys pressed with a modifier are never handled here.
    if (!kelvaro::core::withoutModifiers(e))
        return false;
    switch (e->key()) {
    case Qt::Key_F2:
        if (editando)
            DBGridEh1->setFocus(); // the cell being typed is written first
        BitBtn1Click();
        return true;
    case Qt::Key_Escape:
        if (editando)
            return false; // the cell being typed is left as it was
        BitBtn2Click();
        return true;
    case Qt::Key_Down:
        // Down on the last grid row, when no cell is being typed, appends a new row; elsewhere it
        // moves normally.
        if (editando || DBGridEh1->currentIndex().row() != Modelo->rowCount() - 1)
            return false;
        inserte();
        return true;
    case Qt::Key_Insert:
        if (editando)
            return false;
        inserte();
        return true;
    default:
        return false;
    }
}

bool Tfmotivosdev::eventFilter(QObject *o, QEvent *e)
{
    // A key coming from any object other than the grid is treated as typing in a cell editor.
    if (e->type() == QEvent::KeyPress && tecla(static_cast<QKeyEvent *>(e), o != DBGridEh1))
        return true;
    return QWidget::eventFilter(o, e);
}

void Tfmotivosdev::keyPressEvent(QKeyEvent *e)
{
    if (!tecla(e, false))
        QWidget::keyPressEvent(e);
}

void Tfmotivosdev::closeEvent(QCloseEvent *e)
{
    // Closing never calls applyUpdates, so only BitBtn1Click writes changes to the table.
    TMotivodev->cancel();
    TMotivodev->close();
    e->accept();
}
