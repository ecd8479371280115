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
#include <optional>

#include "core/key_modifiers.h"
#include "core/tfdm.h"
#include "core/tfprincipal.h"
#include "platform/data/dberror.h"
#include "platform/security/password.h"
#include "platform/ui/messages.h"

namespace kelvaro::till {

namespace {
const QString Preguntar = QStringLiteral("PREGUNTAR");

// The terminal's point of sale, when it names one.
std::optional<int> puntoVenta()
{
    bool ok = false;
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
    TClave->installEventFilter(this);
    TClave->setFocus();
}

bool KeyPrompt::keyMatches(const QString &typed, const QString &configured)
{
    if (configured.isEmpty())
        return false;
    if (configured.startsWith(QLatin1String("pbkdf2-sha256$")))
        return security::verifyPassword(typed, configured);
    return typed == configured;
}

QString KeyPrompt::configuredKey(const QString &setting, KeyRow row, bool askAllowed)
{
    if (!askAllowed || setting != Preguntar)
        return setting;
    const auto punto = puntoVenta();
    if (!punto || !fdm)
        return QString();
    return fdm->Kelvaro
        ->scalar(QStringLiteral("SELECT AUPO_CLAVE FROM AUTORIZACIONES_POS WHERE AUPO_PTOVTA = :punto "
                                "AND AUPO_TIPO = :tipo"),
                 {{QStringLiteral("punto"), *punto}, {QStringLiteral("tipo"), int(row)}})
        .toString();
}

QString KeyPrompt::returnsKeySetting()
{
    return fdm->configuracion(QStringLiteral("FACTURACION"), QStringLiteral("DEVOLUCIONES"),
                              QStringLiteral("CLAVE ADMINISTRADOR PARA AUTORIZAR DEVOLUCIONES EN EL POS"));
}

void KeyPrompt::ensureRow(const QString &setting, KeyRow row)
{
    const auto punto = puntoVenta();
    if (setting != Preguntar || !punto || !fdm)
        return;
    // Only a missing row is inserted: the key an administrator set is never touched, and one row per
    // point and type keeps the lookup unambiguous. Two tills of the point may insert it at once: the one
    // that comes second meets the key and finds the row there, which is all it wanted.
    std::optional<data::DbError> fallo;
    {
        const data::ErrorCapture capture;
        if (fdm->Kelvaro->exec(
                QStringLiteral("INSERT INTO AUTORIZACIONES_POS (AUPO_TIPO, AUPO_PTOVTA) "
                               "SELECT CAST(:tipo AS SMALLINT), CAST(:punto AS INTEGER) FROM RDB$DATABASE "
                               "WHERE NOT EXISTS (SELECT 1 FROM AUTORIZACIONES_POS "
                               "WHERE AUPO_PTOVTA = :punto2 AND AUPO_TIPO = :tipo2)"),
                {{QStringLiteral("tipo"), int(row)},
                 {QStringLiteral("punto"), *punto},
                 {QStringLiteral("tipo2"), int(row)},
                 {QStringLiteral("punto2"), *punto}}))
            return;
        for (const data::DbError &e : capture.errors())
            if (e.kind != data::DbError::Kind::Duplicate)
                fallo = e;
    }
    if (fallo)
        data::reportError(*fallo);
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
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    if (watched == TClave && e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        const bool ventana = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        if (!ventana && QApplication::focusWidget() != BitBtn2 && isVisible())
            keyFieldLeft();
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace kelvaro::till
