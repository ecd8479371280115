/*
 * Builds the About dialog: two pictures side by side above the program's name and version, in a
 * fixed size placed over the parent by posicion. The second picture is the company logo from the
 * main window, scaled into 96 by 64; when there is no logo, the drawn emblem is used again.
 */
#include "core/tfacercade.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "core/tfprincipal.h"

namespace {

// Gives the ceiling of n/2 for either sign: 7 gives 4, and -7 gives -3, because integer division
// of a negative value already truncates toward zero.
int techo_mitad(int n)
{
    return n >= 0 ? (n + 1) / 2 : n / 2;
}

} // namespace

QPixmap Tfacercade::emblema(int lado)
{
    QPixmap p(lado, lado);
    // The transparent fill lets the corners outside the rounded square show whatever lies behind
    // the picture.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(0x1f, 0x4e, 0x79));
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(QRectF(0, 0, lado, lado), lado / 6.0, lado / 6.0);
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(lado * 2 / 3);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRectF(0, 0, lado, lado), Qt::AlignCenter, QStringLiteral("K"));
    return p;
}

Tfacercade::Tfacercade(QWidget *parent)
    : QDialog(parent)
    , Image1(new QLabel)
    , Image2(new QLabel)
    , Label1(new QLabel(QStringLiteral("Sistema Integrado Administrativo y Contable")))
    , Label2(new QLabel(QStringLiteral("Versión  2003")))
{
    setObjectName(QStringLiteral("facercade"));
    setWindowTitle(QStringLiteral("Acerca de"));
    // Closing does not delete the dialog; whoever created it deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image2->setObjectName(QStringLiteral("Image2"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Image1->setPixmap(emblema(64));
    const QImage logo = fprincipal ? fprincipal->logo_compania : QImage();
    Image2->setPixmap(logo.isNull() ? emblema(64)
                                    : QPixmap::fromImage(logo.scaled(96, 64, Qt::KeepAspectRatio,
                                                                     Qt::SmoothTransformation)));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    QFont f = Label1->font();
    f.setBold(true);
    Label1->setFont(f);
    Label2->setAlignment(Qt::AlignCenter);

    auto *fotos = new QHBoxLayout;
    fotos->addWidget(Image1, 0, Qt::AlignCenter);
    fotos->addWidget(Image2, 0, Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fotos);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    setFixedSize(296, 205);
    if (parent)
        move(parent->mapToGlobal(posicion(parent->size())));
}

QPoint Tfacercade::posicion(const QSize &area)
{
    // Centres the fixed 296 by 205 window in the area less 125 pixels across and 120 down,
    // rounding halves up. For 1024 by 768 the point is (302, 222), relative to the parent.
    return {techo_mitad(area.width() - 125 - 296), techo_mitad(area.height() - 120 - 205)};
}
