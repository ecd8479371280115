#include "pos/item_entry_keys.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QTimer>

#include "platform/ui/data_grid.h"
#include "platform/ui/select_on_focus.h"
#include "pos/tffactpos05.h"

ItemEntryKeys::ItemEntryKeys(Tffactpos05 *window)
    : QObject(window)
    , w(window)
{
    setObjectName(QStringLiteral("teclas_items"));
    for (QWidget *caja :
         std::initializer_list<QWidget *>{w->Codigo, w->Codigo2, w->Cant2, w->Uni, w->PrUnit, w->DBGridEh1})
        caja->installEventFilter(this);
}

void ItemEntryKeys::salida(QObject *watched)
{
    // The exit runs once the focus has settled, as leaving the box by Tab or a click does.
    if (watched == w->Codigo && !w->Codigo->text().trimmed().isEmpty())
        QTimer::singleShot(0, w, &Tffactpos05::CodigoExit);
    else if (watched == w->Codigo2 && !w->Codigo2->text().trimmed().isEmpty())
        QTimer::singleShot(0, w, &Tffactpos05::Codigo2Exit);
    else if (watched == w->Cant2)
        w->Cant2Exit();
    else if (watched == w->PrUnit) {
        w->PrUnitEdit();
        QTimer::singleShot(0, w, &Tffactpos05::PrUnitExit);
    } else if (watched == w->DBGridEh1)
        w->DBGridEh1Exit();
}

bool ItemEntryKeys::eventFilter(QObject *watched, QEvent *e)
{
    switch (e->type()) {
    case QEvent::FocusIn:
        if (watched == w->DBGridEh1)
            w->DBGridEh1Enter();
        break;
    case QEvent::FocusOut: {
        // A message box or another window taking the focus is not the cashier leaving the box.
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            reason != Qt::OtherFocusReason)
            salida(watched);
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, e);
}
