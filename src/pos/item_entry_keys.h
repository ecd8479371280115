#pragma once

#include <QObject>

class Tffactpos05;

// The keys and exits of the sale window's item boxes: Enter in a box runs what leaving it runs and moves
// on, leaving a box by the cashier's own move (Tab, a click) runs its exit, Shift+F7 gives the free units
// of the promotion, and the line grid reports when it gets and loses the focus.
class ItemEntryKeys : public QObject
{
    Q_OBJECT
public:
    explicit ItemEntryKeys(Tffactpos05 *window);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    bool tecla(QObject *watched, int key, Qt::KeyboardModifiers mods);
    void salida(QObject *watched);
    Tffactpos05 *w;
};
