#pragma once

#include <QObject>

class Tffactpos05;

// The exits of the sale window's item boxes: leaving a box by the cashier's own move (Tab, a click) runs
// its exit, and the line grid reports when it gets and loses the focus. Keys are the key map's.
class ItemEntryKeys : public QObject
{
    Q_OBJECT
public:
    explicit ItemEntryKeys(Tffactpos05 *window);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void salida(QObject *watched);
    Tffactpos05 *w;
};
