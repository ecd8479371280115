/*
 * Builds the modal error dialog: an icon beside a word-wrapped, selectable message, with copy and
 * assistant buttons on the left and the accept button on the right. The copy button puts
 * mensaje_original on the clipboard after passing it through Tfdm::Htmlencode, rather than the
 * label's text. Callers therefore set that field as well as the label.
 */
#include "core/tfmenserror.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/tfdm.h"

Tfmenserror::Tfmenserror(QWidget *parent)
    : QDialog(parent)
    , Label1(new QLabel(this))
    , BitBtn1(new QPushButton(QStringLiteral("Aceptar"), this))
    , AdvGlowButton1(new QPushButton(this))
    , AdvGlowButton2(new QPushButton(this))
{
    setObjectName(QStringLiteral("fmenserror"));
    setWindowTitle(QStringLiteral("Mensaje de error o advertencia"));
    setModal(true);

    auto *icono = new QLabel(this);
    icono->setObjectName(QStringLiteral("Image1"));
    icono->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    // Lets the user select and copy part of the shown message with the mouse.
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Label1->setMinimumWidth(360);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    AdvGlowButton1->setObjectName(QStringLiteral("AdvGlowButton1"));
    AdvGlowButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    AdvGlowButton1->setToolTip(QStringLiteral("Copiar"));
    AdvGlowButton2->setObjectName(QStringLiteral("AdvGlowButton2"));
    AdvGlowButton2->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    AdvGlowButton2->setToolTip(QStringLiteral("Asistente"));

    auto *arriba = new QHBoxLayout;
    arriba->addWidget(icono, 0, Qt::AlignTop);
    arriba->addWidget(Label1, 1);
    auto *botones = new QHBoxLayout;
    botones->addWidget(AdvGlowButton1);
    botones->addWidget(AdvGlowButton2);
    botones->addStretch(1);
    botones->addWidget(BitBtn1);
    auto *todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addLayout(botones);

    // As the default button, Aceptar answers Enter and closes the dialog as accepted.
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(AdvGlowButton1, &QPushButton::clicked, this, &Tfmenserror::AdvGlowButton1Click);
    connect(AdvGlowButton2, &QPushButton::clicked, this, &Tfmenserror::AdvGlowButton2Click);
}

void Tfmenserror::AdvGlowButton1Click()
{
    QGuiApplication::clipboard()->setText(Tfdm::Htmlencode(mensaje_original));
}

void Tfmenserror::AdvGlowButton2Click()
{
    // The assistant chat window is not part of the program yet; asking closes the dialog as it will then.
    accept();
}
