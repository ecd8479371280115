/*
 * Shows and stores one currency's exchange rate for today. The constructor builds the date,
 * currency and rate fields with the two buttons, then hands over to FormCreate. FormCreate fills
 * the currency list and opens today's rate row for the given currency, appending a pending one
 * when none exists, and copies that row into the fields. BitBtn1Click writes the fields back and
 * commits the row in one unit of work, accepting the dialog only when that succeeds. BitBtn2Click
 * drops every pending change and rejects. The keys F2, Esc and Return are mapped onto these steps
 * in keyPressEvent.
 */
#include "core/tftasacambiodia.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/key_modifiers.h"
#include "core/panel_color.h"
#include "core/tfdm.h"
#include "platform/types/clock.h"

using kelvaro::data::Dataset;

Tftasacambiodia::Tftasacambiodia(int moneda, QWidget *parent)
    : QDialog(parent)
    , TMoneda(new Dataset(fdm->Kelvaro, this))
    , CTasa(new Dataset(fdm->Kelvaro, this))
    , TFecha(new QDateEdit)
    , CMoneda(new QComboBox)
    , ETasa(new QDoubleSpinBox)
    , BitBtn1(new QPushButton(QStringLiteral("F2: Grabar")))
    , BitBtn2(new QPushButton(QStringLiteral("Esc:Salir")))
{
    setObjectName(QStringLiteral("ftasacambiodia"));
    setWindowTitle(QStringLiteral("Tasa de cambio diaria"));
    TFecha->setObjectName(QStringLiteral("TFecha"));
    TFecha->setCalendarPopup(true);
    CMoneda->setObjectName(QStringLiteral("CMoneda"));
    ETasa->setObjectName(QStringLiteral("ETasa"));
    ETasa->setDecimals(6);
    ETasa->setRange(0, 1e9);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Neither button is a default button. Together with the Return handling in keyPressEvent,
    // pressing Return only moves between fields and never stores or closes the dialog.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Fecha:"), TFecha);
    form->addRow(QStringLiteral("Moneda:"), CMoneda);
    form->addRow(QStringLiteral("Tasa de cambio:"), ETasa);
    auto *bottom = new QFrame;
    bottom->setObjectName(QStringLiteral("Panel1"));
    kelvaro::core::pinte_panel(bottom, fdm->color_ventana);
    auto *buttons = new QHBoxLayout(bottom);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(bottom);
    resize(286, 178);

    connect(BitBtn1, &QPushButton::clicked, this, &Tftasacambiodia::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tftasacambiodia::BitBtn2Click);
    // This runs last, after every widget exists and both buttons are connected.
    FormCreate(moneda);
}

void Tftasacambiodia::FormCreate(int moneda)
{
    fdm->ConfigurarProviders(this);
    TMoneda->setCommandText(QStringLiteral("SELECT * FROM TIPOS_MONEDA ORDER BY TIMO_NOMBRE"));
    // If the currencies cannot be read, the list stays empty, and the lookup further down then
    // selects nothing.
    if (TMoneda->open())
        for (TMoneda->first(); !TMoneda->eof(); TMoneda->next())
            CMoneda->addItem(TMoneda->text(QStringLiteral("TIMO_NOMBRE")),
                             TMoneda->integer(QStringLiteral("TIMO_COD")));

    // The same date is used as the query parameter and as the date of an appended row.
    const QDate hoy = kelvaro::Clock::today();
    CTasa->setCommandText(
        QStringLiteral("SELECT * FROM TASA_CAMBIO_MONEDA WHERE TIMO_COD = :moneda AND TACA_FECHA = :fecha"));
    CTasa->setUpdateTable(QStringLiteral("TASA_CAMBIO_MONEDA"));
    CTasa->setKeyFields({QStringLiteral("TACA_ID")});
    CTasa->setParam(QStringLiteral("moneda"), moneda);
    CTasa->setParam(QStringLiteral("fecha"), hoy);
    // When the query fails, CTasa stays closed and the fields keep their defaults. BitBtn1Click
    // then does nothing.
    if (!CTasa->open())
        return;
    if (CTasa->isEmpty()) {
        // The new row has key 0 and no rate, so the rate shows 0. It remains a pending update
        // until BitBtn1Click applies it or BitBtn2Click cancels it.
        CTasa->append();
        CTasa->setValue(QStringLiteral("TACA_ID"), 0);
        CTasa->setValue(QStringLiteral("TACA_FECHA"), hoy);
        CTasa->setValue(QStringLiteral("TIMO_COD"), moneda);
        CTasa->post();
    }
    TFecha->setDate(CTasa->value(QStringLiteral("TACA_FECHA")).toDate());
    // The list items carry TIMO_COD as their data. A code missing from the list gives index -1,
    // which leaves no currency selected.
    CMoneda->setCurrentIndex(CMoneda->findData(CTasa->integer(QStringLiteral("TIMO_COD"))));
    ETasa->setValue(CTasa->value(QStringLiteral("TACA_VALOR")).toDouble());
}

void Tftasacambiodia::BitBtn1Click()
{
    if (!CTasa->isOpen() || CTasa->isEmpty())
        return;
    CTasa->edit();
    CTasa->setValue(QStringLiteral("TACA_FECHA"), TFecha->date());
    // This is the code kept as item data. With no selection it is an invalid QVariant.
    CTasa->setValue(QStringLiteral("TIMO_COD"), CMoneda->currentData());
    CTasa->setValue(QStringLiteral("TACA_VALOR"), ETasa->value());
    if (!CTasa->post())
        return;
    // One unit of work, committed once; a failed store has gone to the error handler after the rollback,
    // and the row stays pending with the window open.
    if (kelvaro::data::runUnit(
            *fdm->Kelvaro, [this](kelvaro::data::Transaction &tx) { return CTasa->applyUpdates(tx) == 0; }))
        accept();
}

void Tftasacambiodia::BitBtn2Click()
{
    // This discards both an edited row and a row that FormCreate appended.
    CTasa->cancelUpdates();
    reject();
}

void Tftasacambiodia::keyPressEvent(QKeyEvent *e)
{
    const bool sinModificadores = kelvaro::core::withoutModifiers(e);
    switch (e->key()) {
    case Qt::Key_F2:
        // F2 stores only when no modifier key is held; Esc leaves with or without modifiers.
        if (sinModificadores)
            BitBtn1->click();
        return;
    case Qt::Key_Escape:
        BitBtn2->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}
