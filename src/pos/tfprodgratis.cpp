/*
 * Lets the cashier choose a free article that must belong to the group and subgroup given at
 * construction, and on acceptance stores its code in fdmfact->articulo_gratis. Typing a code and
 * leaving the field checks it against the database and fills the read-only description. The F2
 * button, the F2 key and leaving the description all run the same acceptance. An article already
 * chosen in fdm->articulo_sel is taken over each time the dialog is shown.
 */
#include "pos/tfprodgratis.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounting/tfdmfact.h"
#include "core/key_modifiers.h"
#include "core/tfdm.h"
#include "platform/data/dataset.h"
#include "platform/ui/messages.h"

using kelvaro::data::Dataset;
using kelvaro::ui::Messages;

Tfprodgratis::Tfprodgratis(const QString &grupo, const QString &subgrupo, QWidget *parent)
    : QDialog(parent)
    , CodGratis(new QLineEdit)
    , Desc(new QLineEdit)
    , SpeedButton9(new QPushButton(QStringLiteral("F2:Continuar")))
    , m_grupo(grupo)
    , m_subgrupo(subgrupo)
{
    setObjectName(QStringLiteral("fprodgratis"));
    setWindowTitle(QStringLiteral("Prod. gratis"));
    CodGratis->setObjectName(QStringLiteral("CodGratis"));
    CodGratis->setMaxLength(50);
    Desc->setObjectName(QStringLiteral("Desc"));
    Desc->setReadOnly(true);
    SpeedButton9->setObjectName(QStringLiteral("SpeedButton9"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Artículo:"), CodGratis);
    form->addRow(QStringLiteral("Descripción:"), Desc);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(SpeedButton9, 0, Qt::AlignRight);
    Desc->setMinimumWidth(320);
    connect(SpeedButton9, &QPushButton::clicked, this, &Tfprodgratis::SpeedButton9Click);
    // Both fields are filtered so that Return moves focus and losing focus runs the field's exit
    // step (see eventFilter).
    CodGratis->installEventFilter(this);
    Desc->installEventFilter(this);
}

void Tfprodgratis::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Runs on every show, not only the first, so a dialog reused for a later free line picks up a
    // new selection.
    FormActivate();
}

void Tfprodgratis::FormActivate()
{
    if (!fdm->articulo_sel.isEmpty()) {
        CodGratis->setText(fdm->articulo_sel);
        // Cleared once used, so the same selection is not put in again at the next show.
        fdm->articulo_sel.clear();
    }
}

void Tfprodgratis::CodGratisExit()
{
    const QString codigo = CodGratis->text().trimmed();
    // An empty field is left alone: no query and no message.
    if (codigo.isEmpty())
        return;
    Dataset valida(fdm->Kelvaro);
    valida.setCommandText(QStringLiteral("SELECT TIPO, ID FROM VALIDE_ARTICULO(:texto)"));
    valida.setParam(QStringLiteral("texto"), codigo);
    // A failed query leaves the field and the description untouched.
    if (!valida.open())
        return;
    // No row, or a TIPO of 0, means the text names no article; the code is cleared so acceptance
    // cannot go through with it.
    if (valida.isEmpty() || valida.integer(QStringLiteral("TIPO")) == 0) {
        Messages::warning(QStringLiteral("Código no encontrado"));
        CodGratis->clear();
        return;
    }
    // The typed text is replaced by the ID the query returned, so the code looked up next, and the
    // one later stored, is that ID rather than what was typed.
    const QString articulo = valida.text(QStringLiteral("ID")).trimmed();
    CodGratis->setText(articulo);
    Dataset art(fdm->Kelvaro);
    art.setCommandText(
        QStringLiteral("SELECT ARTI_DES, GRUP_COD, SUBG_COD FROM ARTICULO WHERE ARTI_COD = :codigo"));
    art.setParam(QStringLiteral("codigo"), articulo);
    if (!art.open() || art.isEmpty())
        return;
    // The article's trimmed group and subgroup must equal exactly the values given to the
    // constructor; e.g. an article of another subgroup of the same group is refused and both
    // fields are cleared.
    if (art.text(QStringLiteral("GRUP_COD")).trimmed() != m_grupo ||
        art.text(QStringLiteral("SUBG_COD")).trimmed() != m_subgrupo) {
        Messages::warning(QStringLiteral("Debe indicar un artículo del mismo grupo."));
        CodGratis->clear();
        Desc->clear();
        return;
    }
    Desc->setText(art.text(QStringLiteral("ARTI_DES")).trimmed());
}

void Tfprodgratis::SpeedButton9Click()
{
    // A free line needs an article of the family: nothing is accepted until one is shown.
    CodGratisExit();
    // Both must be non-empty: a code that failed the check has been cleared, and a description is
    // only filled by a lookup that passed the group check.
    if (CodGratis->text().trimmed().isEmpty() || Desc->text().isEmpty()) {
        CodGratis->setFocus();
        return;
    }
    fdmfact->articulo_gratis = CodGratis->text().trimmed();
    accept();
}

void Tfprodgratis::DescExit()
{
    // Leaving the description with a code present tries to accept; with no code it does nothing.
    if (!CodGratis->text().trimmed().isEmpty())
        SpeedButton9Click();
}

void Tfprodgratis::keyPressEvent(QKeyEvent *e)
{
    // Only unmodified F2 and Escape are handled here; every other key, and these keys with a
    // modifier, go to QDialog.
    if (kelvaro::core::withoutModifiers(e)) {
        if (e->key() == Qt::Key_F2) {
            SpeedButton9Click();
            return;
        }
        if (e->key() == Qt::Key_Escape) {
            reject();
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

bool Tfprodgratis::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(e);
        // Consumed so that QDialog does not treat Return as pressing its default button.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    } else if (e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        // Focus lost to another window or to a popup does not count as leaving the field, so no
        // check or acceptance runs then.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == CodGratis)
                CodGratisExit();
            else if (watched == Desc)
                DescExit();
        }
    }
    return QDialog::eventFilter(watched, e);
}
