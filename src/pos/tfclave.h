#pragma once

#include "pos/key_prompt.h"

// The key prompt of the returns window, the cash-receipt search and every screen unlock: the returns key,
// the receipt-voiding key, or (neither flag set) the logged-in user's own password.
class Tfclave : public kelvaro::till::KeyPrompt
{
    Q_OBJECT
public:
    explicit Tfclave(QWidget *parent = nullptr);

    bool clave_devoluciones = false;
    bool clave_anular_recibos = false;
    bool primera_activacion = true;

    void FormCreate();
    // On the first activation in returns mode, makes sure of the point's returns row.
    void FormActivate();
    void BitBtn1Click() override;
    // Leaving a key field with text in it authorises (or refuses) at once.
    void TClaveExit();

protected:
    void showEvent(QShowEvent *e) override;
    void keyFieldLeft() override { TClaveExit(); }
};
