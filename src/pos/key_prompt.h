#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace kelvaro::till {

// A setting that holds a supervisor key, by its module, category and property.
struct KeySetting
{
    const char *modulo;
    const char *categoria;
    const char *propiedad;
};
extern const KeySetting ClaveCierre;       // FACTURACION/DOCUMENTOS, "PREGUNTAR": the point's closing key
extern const KeySetting ClavePrecio;       // FACTURACION/POS
extern const KeySetting ClaveCredito;      // FACTURACION/POS
extern const KeySetting ClaveDevoluciones; // FACTURACION/DEVOLUCIONES, "PREGUNTAR": the point's returns key
extern const KeySetting ClaveRecibos;      // CAJA/RECIBOS

// What the key prompts share: the dialog ("Validación de acceso", "Clave:", "Autoriza", "Cancela"), its
// keys (F2 authorises, Esc cancels, Enter moves on), and the check of a typed key.
// A key never leaves the prompt: it is not logged, shown or kept after the comparison.
class KeyPrompt : public QDialog
{
    Q_OBJECT
public:
    explicit KeyPrompt(QWidget *parent = nullptr);

    QLineEdit *TClave;
    QPushButton *BitBtn1; // "Autoriza"
    QPushButton *BitBtn2; // "Cancela"

    virtual void BitBtn1Click() = 0;

    // True when the typed key is the key in force for the setting at this point of sale. The till never
    // reads a key: the database compares it (VALIDE_CLAVE_SUPERVISOR) and answers yes or no; a key kept
    // as a password hash is compared as the typed key derived with the hash's own salt. A key nobody has
    // set opens nothing. A failing database reaches the error handler and refuses.
    static bool keyAccepted(const KeySetting &setting, const QString &typed);
    // Makes sure the point of sale has its AUTORIZACIONES_POS row when the setting says "PREGUNTAR".
    static void ensureRow(const KeySetting &setting);

protected:
    // Closes with OK on a match; otherwise empties the field, shows the message and puts the cursor back.
    void decide(bool match, const QString &mismatchMessage);

    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    // Leaving the key field (not to the cancel button, not by the window losing focus).
    virtual void keyFieldLeft() {}
};

} // namespace kelvaro::till
