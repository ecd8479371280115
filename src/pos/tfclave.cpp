#include "pos/tfclave.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/tfprincipal.h"
#include "platform/ui/messages.h"

Tfclave::Tfclave(QWidget *parent)
    : QDialog(parent)
    , EClave(new QLineEdit)
    , BitBtn1(new QPushButton(QStringLiteral("Autoriza")))
    , BitBtn2(new QPushButton(QStringLiteral("Cancela")))
{
    setObjectName(QStringLiteral("fclave"));
    setWindowTitle(QStringLiteral("Clave"));
    EClave->setObjectName(QStringLiteral("EClave"));
    EClave->setEchoMode(QLineEdit::Password);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Clave:")));
    layout->addWidget(EClave);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &Tfclave::BitBtn1Click);
    connect(EClave, &QLineEdit::returnPressed, this, &Tfclave::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfclave::BitBtn1Click()
{
    const bool ok = fprincipal && fprincipal->clave_correcta(EClave->text());
    EClave->clear();
    if (ok) {
        accept();
        return;
    }
    kelvaro::ui::Messages::error(
        QStringLiteral("La clave proporcionada es incorrecta. Consulte con su administrador."));
}
