/*
 * Builds the supervisor-key dialog that concrete prompts derive from, and the database checks
 * behind it. The subclass's BitBtn1Click runs on the Autoriza button and on F2, and keyFieldLeft
 * runs when the cashier leaves the key field. keyAccepted makes two round trips: the first fetches
 * a derivation for the setting and point of sale, the second sends the typed or derived key and
 * reads a yes or no verdict. ensureRow asks the database to create the point's authorisation row.
 */
#include "pos/key_prompt.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantMap>
#include <optional>

#include "core/key_modifiers.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/security/password.h"
#include "platform/ui/messages.h"

namespace kelvaro::till {

// Each setting is sent to the database as its module, category and property text.
const KeySetting ClaveCierre{"FACTURACION", "DOCUMENTOS",
                             "CLAVE ADMINISTRADOR PARA GENERAR EL CIERRE FACTURACION DEL POS"};
const KeySetting ClavePrecio{"FACTURACION", "POS",
                             "CLAVE ADMINISTRADOR PARA MODIFICAR PRECIO DE ITEM EN EL POS"};
const KeySetting ClaveCredito{"FACTURACION", "POS", "CLAVE PARA REGISTRAR VENTAS A CREDITO EN EL POS"};
const KeySetting ClaveDevoluciones{"FACTURACION", "DEVOLUCIONES",
                                   "CLAVE ADMINISTRADOR PARA AUTORIZAR DEVOLUCIONES EN EL POS"};
const KeySetting ClaveRecibos{"CAJA", "RECIBOS", "CLAVE PARA ANULAR RECIBOS DE CAJA"};

namespace {
// The terminal's point of sale, when it names one.
std::optional<int> puntoVenta()
{
    bool ok = false;
    // With no main window, or a point-of-sale text that is not a whole number, ok stays false and
    // the result is nullopt; " 3 " gives 3.
    const int punto = fprincipal ? fprincipal->punto_venta.trimmed().toInt(&ok) : 0;
    return ok ? std::optional<int>(punto) : std::nullopt;
}
} // namespace

KeyPrompt::KeyPrompt(QWidget *parent)
    : QDialog(parent)
    , TClave(new QLineEdit)
    , BitBtn1(new QPushButton(QStringLiteral("Autoriza")))
    , BitBtn2(new QPushButton(QStringLiteral("Cancela")))
{
    TClave->setObjectName(QStringLiteral("TClave"));
    TClave->setEchoMode(QLineEdit::Password);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // With auto-default off neither button takes Enter; the event filter turns Enter in the field
    // into a move to the next widget.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    auto *grupo = new QGroupBox(QStringLiteral("Validación de acceso"));
    auto *campos = new QHBoxLayout(grupo);
    campos->addWidget(new QLabel(QStringLiteral("Clave:")));
    campos->addWidget(TClave);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grupo);
    layout->addLayout(botones);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // The filter is what lets Enter and the loss of focus on the key field reach eventFilter.
    TClave->installEventFilter(this);
    TClave->setFocus();
}

namespace {
QVariantMap parametros(const KeySetting &setting)
{
    const auto punto = puntoVenta();
    return {{QStringLiteral("modulo"), QString::fromLatin1(setting.modulo)},
            {QStringLiteral("categoria"), QString::fromLatin1(setting.categoria)},
            {QStringLiteral("propiedad"), QString::fromLatin1(setting.propiedad)},
            {QStringLiteral("punto"), punto ? QVariant(*punto) : QVariant()}};
}
} // namespace

bool KeyPrompt::keyAccepted(const KeySetting &setting, const QString &typed)
{
    // Without the data module nothing can be compared, so the key is refused.
    if (!fdm)
        return false;
    QVariantMap p = parametros(setting);
    bool ok = false;
    const QString derivacion =
        fdm->Kelvaro
            ->scalar(QStringLiteral("SELECT DERIVACION FROM DERIVACION_CLAVE_SUPERVISOR(:modulo, :categoria, "
                                    ":propiedad, :punto)"),
                     p, &ok)
            .toString();
    if (!ok)
        return false;
    QString enviada = typed;
    // An empty derivation sends the key as typed; otherwise the derived text is sent, and an empty
    // derivation result refuses.
    if (!derivacion.isEmpty()) {
        enviada = security::derivePassword(typed, derivacion);
        if (enviada.isEmpty())
            return false;
    }
    p.insert(QStringLiteral("tecleada"), enviada);
    const QVariant valida = fdm->Kelvaro->scalar(
        QStringLiteral("SELECT VALIDA FROM VALIDE_CLAVE_SUPERVISOR(:modulo, :categoria, :propiedad, :punto, "
                       ":tecleada)"),
        p, &ok);
    // Only the exact answer "S" accepts; a failed query or any other answer refuses.
    return ok && valida.toString() == QLatin1String("S");
}

void KeyPrompt::ensureRow(const KeySetting &setting)
{
    // Without a point of sale there is no row to secure, so nothing is sent.
    if (!fdm || !puntoVenta())
        return;
    // The database inserts only a missing row, and only when the setting says "PREGUNTAR": the key an
    // administrator set is never touched. A refusal reaches the error handler; the prompt still works.
    fdm->Kelvaro->exec(QStringLiteral("EXECUTE PROCEDURE ASEGURE_AUTORIZACION_POS(:modulo, :categoria, "
                                      ":propiedad, :punto)"),
                       parametros(setting));
}

void KeyPrompt::decide(bool match, const QString &mismatchMessage)
{
    // Emptied before the message box takes the focus, so leaving the field cannot authorise again.
    TClave->clear();
    if (match) {
        accept();
        return;
    }
    ui::Messages::error(mismatchMessage);
    TClave->setFocus();
}

void KeyPrompt::keyPressEvent(QKeyEvent *e)
{
    // F2 with no modifiers works like the Autoriza button; every other key, Esc among them, goes
    // to QDialog.
    if (e->key() == Qt::Key_F2 && core::withoutModifiers(e)) {
        BitBtn1Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool KeyPrompt::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == TClave && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Enter is consumed here; moving the focus on makes the field lose focus, which can run
        // keyFieldLeft.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    if (watched == TClave && e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        // Focus lost to another window or a popup, to the Cancela button or while the dialog is
        // hidden does not count as leaving the field.
        const bool ventana = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        if (!ventana && QApplication::focusWidget() != BitBtn2 && isVisible())
            keyFieldLeft();
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace kelvaro::till
