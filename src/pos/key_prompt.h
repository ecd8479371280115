#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace kelvaro::till {

// Supervisor key types of AUTORIZACIONES_POS.
enum class KeyRow { Returns = 1, Closing = 2 };

// What the key prompts share: the dialog ("Validación de acceso", "Clave:", "Autoriza", "Cancela"), its
// keys (F2 authorises, Esc cancels, Enter moves on), and the comparison with the configured key.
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

    // True when typed matches the configured key exactly. An empty configured key matches nothing, so a
    // key nobody has set never opens anything. A key stored as a password hash is checked as one.
    static bool keyMatches(const QString &typed, const QString &configured);
    // A key setting's value; "PREGUNTAR" (where allowed) reads the point of sale's AUTORIZACIONES_POS row.
    static QString configuredKey(const QString &setting, KeyRow row, bool askAllowed);
    // FACTURACION/DEVOLUCIONES "CLAVE ADMINISTRADOR PARA AUTORIZAR DEVOLUCIONES EN EL POS".
    static QString returnsKeySetting();
    // Makes sure the point of sale has its row of that type when the setting says "PREGUNTAR".
    static void ensureRow(const QString &setting, KeyRow row);

protected:
    // Closes with OK on a match; otherwise empties the field, shows the message and puts the cursor back.
    void decide(bool match, const QString &mismatchMessage);

    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    // Leaving the key field (not to the cancel button, not by the window losing focus).
    virtual void keyFieldLeft() {}
};

} // namespace kelvaro::till
