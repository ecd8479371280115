/*
 * Edits the table of points of sale in one grid, with pending changes held in CPuntos until F2
 * saves them together in one transaction. The warehouse, branch and register cells are picked
 * through DelegadoPuntos. They draw on three list datasets that FormCreate opens, filtered by the
 * user's branch. The colour cell is read-only and is set through a colour dialog on double click.
 * The popup menu sets the contingency or electronic-invoice-lock flag on all rows in turn. Keys
 * reach tecla both from the window and, through the event filter, from the grid.
 */
#include "cash/tfptosvta.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/document_window.h"
#include "core/list_window.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/transaction.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/key_buttons.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/record_grid.h"
#include "platform/ui/record_navigator.h"

using namespace kelvaro;
using Kind = ui::RecordModel::Column::Kind;

namespace {

// The colour column's name is shared by the grid column, the new-row default, the double-click
// test and the colour dialog.
const QString campo_color = QStringLiteral("PTVT_COLOR");

// Builds a text column whose input is limited to largo characters.
ui::RecordModel::Column texto(const char *campo, const QString &titulo, int largo)
{
    ui::RecordModel::Column c{QLatin1String(campo), titulo};
    c.maxLength = largo;
    return c;
}
// Builds a column of the given kind. The decimales value matters for amounts, as with the 4
// decimals of the scale factor.
ui::RecordModel::Column de(const char *campo, const QString &titulo, Kind kind, int decimales = 0)
{
    ui::RecordModel::Column c{QLatin1String(campo), titulo, kind};
    c.decimals = decimales;
    return c;
}

// The columns of a point as the grid shows them; a title under a common heading carries it above.
QVector<ui::RecordModel::Column> columnas()
{
    // A title that starts with one of these headings shows the heading on its first line and the
    // column's own name below it, as in "Balanza\nPuerto".
    const QString contingencia = QStringLiteral("Contingencia\n");
    const QString balanza = QStringLiteral("Balanza\n");
    const QString datafono = QStringLiteral("Datafono\n");
    // Marks a column the user cannot type into. The colour and the close date are the two
    // read-only columns.
    auto solo_lectura = [](ui::RecordModel::Column c) {
        c.readOnly = true;
        return c;
    };
    return {de("PTVT_ID", QStringLiteral("Cód"), Kind::Integer), texto("BODE_COD", QStringLiteral("Bod."), 2),
            texto("PTVT_NOM", QStringLiteral("Nombre"), 60),
            texto("PTVT_RESP", QStringLiteral("Responsable"), 60),
            de("SUCU_ID", QStringLiteral("Agencia"), Kind::Integer),
            solo_lectura(texto("PTVT_COLOR", QStringLiteral("Color (HSB)"), 20)),
            de("CAJA_ID", QStringLiteral("Caja"), Kind::Integer),
            texto("PREF_PRE", QStringLiteral("Pref. Fact"), 4),
            de("PTVT_BLOQFE", QStringLiteral("Bloq. FE"), Kind::Flag),
            texto("PTVT_PREFCNT", contingencia + QStringLiteral("Prefijo "), 4),
            de("PTVT_CONTINGENCIA", contingencia + QStringLiteral("Activa"), Kind::Flag),
            texto("PTVT_PREFCOT", QStringLiteral("Pref. Cot"), 4),
            texto("PTVT_PREFPED", QStringLiteral("Pref. Ped"), 4),
            texto("PTVT_PREFREM", QStringLiteral("Pref. Rem."), 4),
            texto("PTVT_PREFTR", QStringLiteral("Pref. Trasl."), 4),
            texto("PTVT_PREFAR", QStringLiteral("Pref. Arq"), 4),
            texto("TERC_NIT", QStringLiteral("Cliente contado"), 20),
            // The Z close writes it.
            solo_lectura(texto("PTVT_FECCIE", QStringLiteral("Cierre"), 10)),
            texto("PTVT_IDDIAN", QStringLiteral("ID Dian"), 20),
            de("PTVT_MODPREC", QStringLiteral("Mod.Precios"), Kind::Flag),
            de("PTVT_CAJACIERRE", QStringLiteral("Cj cierre"), Kind::Integer),
            de("PTVT_CAJADIF", QStringLiteral("Cj. Dif."), Kind::Integer),
            texto("PTVT_ADMIN", QStringLiteral("Administrador"), 10),
            texto("PTVT_BALPTO", balanza + QStringLiteral("Puerto"), 4),
            de("PTVT_BALPOSP", balanza + QStringLiteral("Pos.peso"), Kind::Integer),
            de("PTVT_BALLONC", balanza + QStringLiteral("Lon.dato"), Kind::Integer),
            de("PTVT_BALINVERT", balanza + QStringLiteral("Inver"), Kind::Flag),
            de("PTVT_BALFACTOR", balanza + QStringLiteral("Factor"), Kind::Amount, 4),
            texto("PTVT_BALCAR", balanza + QStringLiteral("Cadena fin"), 15),
            de("PTVT_BALLEE", balanza + QStringLiteral("Solicitar dato"), Kind::Flag),
            de("PTVT_BALLPESO", balanza + QStringLiteral("Lon.Peso"), Kind::Integer),
            de("PTVT_BALOPOS", balanza + QStringLiteral("OPOS"), Kind::Flag),
            texto("PTVT_MONPTO", QStringLiteral("Pto.Monedero"), 4),
            texto("PTVT_DATAFONO", datafono + QStringLiteral("Franquicia"), 10),
            texto("PTVT_DIRCAJAS", datafono + QStringLiteral("Directorio "), 1024),
            texto("PTVT_NOMARCHI", datafono + QStringLiteral("Arch.Entrada"), 60),
            texto("PTVT_NOMARCHO", datafono + QStringLiteral("Arch. Salida"), 60),
            de("PTVT_ACTIVO", QStringLiteral("Activo"), Kind::Flag)};
}

// The warehouse, branch and register of a point are chosen from their lists (code and name); the other
// cells are typed.
class DelegadoPuntos : public ui::RecordDelegate
{
public:
    // listas maps a grid column index to the dataset whose rows are offered for that column. A
    // column not in the map gets the ordinary editor.
    DelegadoPuntos(QHash<int, kelvaro::data::Dataset *> listas, QObject *parent)
        : ui::RecordDelegate(parent)
        , m_listas(std::move(listas))
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        kelvaro::data::Dataset *lista = m_listas.value(index.column());
        if (!lista)
            return ui::RecordDelegate::createEditor(parent, option, index);
        // The first entry is blank with a null code, so a cell can be emptied. Each other entry
        // reads "code - name" from the list's first two columns and carries the trimmed code as
        // its data.
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("lista"));
        combo->addItem(QString(), QVariant());
        for (int i = 0; i < lista->recordCount(); ++i)
            combo->addItem(QStringLiteral("%1 - %2").arg(lista->value(i, 0).toString().trimmed(),
                                                         lista->value(i, 1).toString().trimmed()),
                           lista->value(i, 0).toString().trimmed());
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // A code not in the list, or an empty cell, selects the blank first entry, because
        // findData then returns -1 and qMax turns it into 0.
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            combo->setCurrentIndex(qMax(0, combo->findData(index.data(Qt::EditRole).toString().trimmed())));
        else
            ui::RecordDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *combo = qobject_cast<QComboBox *>(editor);
        if (!combo) {
            ui::RecordDelegate::setModelData(editor, model, index);
            return;
        }
        // The write is posted to the event loop instead of being done here, so it runs after the
        // delegate has returned. The persistent index keeps naming the same cell if rows shift
        // first. Choosing the blank entry writes an empty code, since a null QVariant converts to
        // an empty string.
        const QPersistentModelIndex at(index);
        const QString codigo = combo->currentData().toString();
        QMetaObject::invokeMethod(
            model, [model, at, codigo] { model->setData(at, codigo, Qt::EditRole); }, Qt::QueuedConnection);
    }

private:
    QHash<int, kelvaro::data::Dataset *> m_listas;
};

} // namespace

// Writes a colour as "$00" followed by blue, green and red, each as two upper-case hex digits.
// Pure red (255, 0, 0) becomes "$000000FF".
QString Tfptosvta::texto_color(const QColor &c)
{
    // Blue, green and red, as the colour was always written.
    return QStringLiteral("$00%1%2%3")
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Reads "$" followed by hex digits, with the lowest byte taken as red, then green, then blue, so
// "$000000FF" gives red again. It also reads a colour name from the table, in any letter case. Bad
// hex gives an invalid QColor.
QColor Tfptosvta::color_de_texto(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.startsWith(QLatin1Char('$'))) {
        bool ok = false;
        const uint v = t.mid(1).toUInt(&ok, 16);
        return ok ? QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)) : QColor();
    }
    static const QHash<QString, QColor> nombres{{QStringLiteral("clblack"), Qt::black},
                                                {QStringLiteral("clmaroon"), QColor(128, 0, 0)},
                                                {QStringLiteral("clgreen"), QColor(0, 128, 0)},
                                                {QStringLiteral("clolive"), QColor(128, 128, 0)},
                                                {QStringLiteral("clnavy"), QColor(0, 0, 128)},
                                                {QStringLiteral("clpurple"), QColor(128, 0, 128)},
                                                {QStringLiteral("clteal"), QColor(0, 128, 128)},
                                                {QStringLiteral("clgray"), QColor(128, 128, 128)},
                                                {QStringLiteral("clsilver"), QColor(192, 192, 192)},
                                                {QStringLiteral("clred"), QColor(255, 0, 0)},
                                                {QStringLiteral("cllime"), QColor(0, 255, 0)},
                                                {QStringLiteral("clyellow"), QColor(255, 255, 0)},
                                                {QStringLiteral("clblue"), QColor(0, 0, 255)},
                                                {QStringLiteral("clfuchsia"), QColor(255, 0, 255)},
                                                {QStringLiteral("claqua"), QColor(0, 255, 255)},
                                                {QStringLiteral("clwhite"), Qt::white}};
    // A name not in the table gives a default-constructed, invalid QColor.
    return nombres.value(t.toLower());
}

// CBodegas and CCajas are created without a command; FormCreate sets theirs once the user's branch
// is known.
Tfptosvta::Tfptosvta(QWidget *parent)
    : QWidget(parent)
    , CPuntos(crear_dataset(this, "CPuntos", QStringLiteral("SELECT * FROM PUNTO_VENTA ORDER BY PTVT_ID")))
    , CBodegas(crear_dataset(this, "CBodegas"))
    , CAgencias(crear_dataset(this, "CAgencias",
                              QStringLiteral("SELECT SUCU_ID, SUCU_NOMBRE FROM SUCURSALES ORDER BY SUCU_ID")))
    , CCajas(crear_dataset(this, "CCajas"))
    , DBGrid1(new ui::DataGrid)
    , puntos(new ui::RecordGrid(DBGrid1, CPuntos, columnas(), this))
    , DBNavigator1(new ui::RecordNavigator(puntos, ui::RecordNavigator::moves() |
                                                       ui::RecordNavigator::Button::Insert |
                                                       ui::RecordNavigator::Button::Delete))
    , PopupMenu1(new QMenu(this))
    , BGrabar(new QPushButton(QStringLiteral("F2: Grabar")))
    , BSalir(new QPushButton(QStringLiteral("Esc:Salir")))
{
    setObjectName(QStringLiteral("fptosvta"));
    setWindowTitle(QStringLiteral("Puntos de venta"));
    // The window deletes itself when it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    BGrabar->setObjectName(QStringLiteral("BGrabar"));
    BSalir->setObjectName(QStringLiteral("BSalir"));
    DBGrid1->horizontalHeader()->setSectionsMovable(true);
    DBGrid1->horizontalHeader()->setDefaultSectionSize(72);
    // Each list is keyed by its column's index in the grid model, which is how the delegate finds
    // it through index.column().
    DBGrid1->setItemDelegate(
        new DelegadoPuntos({{puntos->model()->column(QStringLiteral("BODE_COD")), CBodegas},
                            {puntos->model()->column(QStringLiteral("SUCU_ID")), CAgencias},
                            {puntos->model()->column(QStringLiteral("CAJA_ID")), CCajas}},
                           DBGrid1));

    TodosContingencia = PopupMenu1->addAction(QStringLiteral("Todos &Contingencia"));
    TodosSinContingencia = PopupMenu1->addAction(QStringLiteral("Todos &Sin contingencia"));
    PopupMenu1->addSeparator();
    BloqueoFE = PopupMenu1->addAction(QStringLiteral("&Bloqueo FE todos"));
    DesbloqueoFE = PopupMenu1->addAction(QStringLiteral("&Desbloqueo FE todo"));
    const QString contingencia = QStringLiteral("PTVT_CONTINGENCIA");
    const QString bloqueo = QStringLiteral("PTVT_BLOQFE");
    connect(TodosContingencia, &QAction::triggered, this,
            [=, this] { todos(contingencia, QStringLiteral("S")); });
    connect(TodosSinContingencia, &QAction::triggered, this,
            [=, this] { todos(contingencia, QStringLiteral("N")); });
    connect(BloqueoFE, &QAction::triggered, this, [=, this] { todos(bloqueo, QStringLiteral("S")); });
    connect(DesbloqueoFE, &QAction::triggered, this, [=, this] { todos(bloqueo, QStringLiteral("N")); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    // The colour column is read-only, so a double click on it is the way to change its value.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.column() == puntos->model()->column(campo_color))
            elija_color();
    });
    // A new row starts with colour text "00000", with price changes "S" and with active "S".
    // Because "00000" has neither a "$" nor a "cl" prefix, the colour dialog opens on its own
    // default colour for such a row.
    puntos->newRow = [this] {
        CPuntos->setValue(campo_color, QStringLiteral("00000"));
        CPuntos->setValue(QStringLiteral("PTVT_MODPREC"), QStringLiteral("S"));
        CPuntos->setValue(QStringLiteral("PTVT_ACTIVO"), QStringLiteral("S"));
    };
    // The filter lets tecla see the keys while the grid has focus, before the grid handles them.
    DBGrid1->installEventFilter(this);

    auto *botones = new QWidget;
    botones->setObjectName(QStringLiteral("Panel1"));
    botones->setLayout(ui::buttonRow(BGrabar, BSalir));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(DBNavigator1);
    layout->addWidget(botones);
    connect(BGrabar, &QPushButton::clicked, this, &Tfptosvta::BGrabarClick);
    connect(BSalir, &QPushButton::clicked, this, &Tfptosvta::BSalirClick);
    FormCreate();
}

void Tfptosvta::FormCreate()
{
    fdm->ConfigurarProviders(this);
    applyListSearchTimeout();
    if (auto *panel = findChild<QWidget *>(QStringLiteral("Panel1")))
        core::pinte_panel(panel, fdm->color_ventana);
    setFixedSize(820, 376);
    // Without access the window marks itself not open and opens no dataset.
    if (!fdm->valide_acceso_avise(QStringLiteral("FACTURACION"), 123)) {
        m_abierta = false;
        return;
    }
    CAgencias->setPacketRecords(0);
    CAgencias->open();
    // A user of a branch is offered its warehouses and registers and those of no branch.
    const bool porSucursal = fdm->sucursal != 0;
    // For branch 3 each list adds "WHERE SUCU_ID = :sucursal OR SUCU_ID = 0" with :sucursal set to
    // 3. For branch 0 there is no filter, so every row is read.
    const QString deSucursal =
        porSucursal ? QStringLiteral(" WHERE SUCU_ID = :sucursal OR SUCU_ID = 0") : QString();
    CBodegas->setCommandText(QStringLiteral("SELECT BODE_COD, BODE_NOM, SUCU_ID FROM BODEGA") + deSucursal +
                             QStringLiteral(" ORDER BY BODE_COD"));
    CCajas->setCommandText(QStringLiteral("SELECT CAJA_ID, CAJA_NOMBRE, SUCU_ID FROM CAJAS") + deSucursal +
                           QStringLiteral(" ORDER BY CAJA_ID"));
    for (data::Dataset *d : {CBodegas, CCajas}) {
        // The parameter is set only when the command text names it.
        if (porSucursal)
            d->setParam(QStringLiteral("sucursal"), fdm->sucursal);
        d->setPacketRecords(0);
        d->open();
    }
    // The points open last, and the grid model then reloads from them.
    CPuntos->setPacketRecords(0);
    CPuntos->open();
    puntos->model()->reload();
}

void Tfptosvta::todos(const QString &campo, const QString &valor)
{
    // The row being edited is posted first, so its edit is not lost when the cursor moves.
    if (!puntos->post())
        return;
    // Each row becomes current, takes the value and is posted. The first row that cannot be
    // reached or posted stops the loop, leaving the cursor there and later rows unchanged. All
    // these changes stay pending in CPuntos until BGrabarClick applies them.
    for (int i = 0; i < CPuntos->recordCount(); ++i) {
        if (!puntos->setCurrentRow(i))
            return;
        puntos->setValue(campo, valor);
        if (!puntos->post())
            return;
    }
    // After a full pass the cursor returns to the first row.
    if (CPuntos->recordCount() > 0)
        puntos->setCurrentRow(0);
}

void Tfptosvta::elija_color()
{
    // With no current row the dialog is not shown.
    if (puntos->currentRow() < 0)
        return;
    QColorDialog dialogo(this);
    dialogo.setOption(QColorDialog::DontUseNativeDialog);
    const QString actual = CPuntos->text(campo_color).trimmed();
    // Only text starting with "$" or "cl" is parsed; other text leaves the dialog on its default
    // colour.
    const QColor inicial = (actual.startsWith(QLatin1Char('$')) || actual.startsWith(QLatin1String("cl")))
                               ? color_de_texto(actual)
                               : QColor();
    if (inicial.isValid()) {
        dialogo.setCurrentColor(inicial);
        // The starting colour also fills custom slot 0 of the dialog.
        QColorDialog::setCustomColor(0, inicial);
    }
    // A cancelled dialog leaves the cell as it was.
    if (ui::Modal::exec(&dialogo) != QDialog::Accepted)
        return;
    puntos->setValue(campo_color, texto_color(dialogo.currentColor()));
    // refresh shows the new text in the read-only cell.
    puntos->refresh();
}

bool Tfptosvta::BGrabarClick()
{
    // The open editor is committed and the row posted before the checks, so what is on screen is
    // what gets checked and saved.
    puntos->commitEditor();
    if (!puntos->post())
        return false;
    const QStringList requeridos{QStringLiteral("PTVT_ID"), QStringLiteral("BODE_COD"),
                                 QStringLiteral("PTVT_NOM")};
    // Only inserted or changed rows are checked. Each needs a non-blank code, warehouse and name;
    // the first row lacking one becomes current and stops the save.
    for (int i = 0; i < CPuntos->recordCount(); ++i) {
        const auto estado = CPuntos->rowStatus(i);
        if (estado == data::Dataset::RowStatus::Unchanged || estado == data::Dataset::RowStatus::Deleted)
            continue;
        for (const QString &f : requeridos)
            if (CPuntos->value(i, CPuntos->fieldIndex(f)).toString().trimmed().isEmpty()) {
                ui::Messages::warning(
                    QStringLiteral("Cada punto de venta necesita código, bodega y nombre."));
                puntos->setCurrentRow(i);
                return false;
            }
    }
    // applyUpdates writes every pending insert, change and deletion inside one unit, which counts
    // as saved only when it returns 0. Otherwise the window stays open with its changes still
    // pending.
    const bool grabado =
        data::runUnit(*fdm->Kelvaro, [&](data::Transaction &tx) { return CPuntos->applyUpdates(tx) == 0; });
    if (!grabado)
        return false;
    core::cierre_documento(this);
    return true;
}

void Tfptosvta::BSalirClick()
{
    // The current edit and every pending change are dropped, so nothing reaches the database
    // before the window closes.
    puntos->cancel();
    CPuntos->cancelUpdates();
    core::cierre_documento(this);
}

void Tfptosvta::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The window is re-centred each time it is shown.
    core::ubique_centrada(this, 140, 130);
}

bool Tfptosvta::tecla(QKeyEvent *e)
{
    // The grid's editing state is passed so the helper can treat a key differently while a cell is
    // being edited. The result is true when the key was used.
    return ui::saveOrLeaveKey(
        e, DBGrid1->editing(), [this] { BGrabarClick(); }, [this] { BSalirClick(); });
}

void Tfptosvta::keyPressEvent(QKeyEvent *e)
{
    // Keys that tecla leaves pass on to QWidget.
    if (!tecla(e))
        QWidget::keyPressEvent(e);
}

bool Tfptosvta::eventFilter(QObject *watched, QEvent *e)
{
    // A key that tecla used is consumed here, so the grid never receives it.
    if (watched == DBGrid1 && e->type() == QEvent::KeyPress && tecla(static_cast<QKeyEvent *>(e)))
        return true;
    return QWidget::eventFilter(watched, e);
}
