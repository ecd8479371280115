#pragma once

#include <QDialog>

class QPushButton;

namespace kelvaro::data {
class Dataset;
}
namespace kelvaro::ui {
class DataGrid;
class DatasetModel;
} // namespace kelvaro::ui

// "Interfaz contable": the choice among the accounting interfaces of a document type and prefix. The
// grid shows the interfaces' names under "Interfaz a aplicar"; F2, Enter, a double click and
// "F2:Grabar" choose the row under the cursor, Esc and "Esc:Cancelar" choose none.
class Tfpreginterfaz : public QDialog
{
    Q_OBJECT
public:
    // interfaces: an open dataset of ID and NOMBRE rows.
    explicit Tfpreginterfaz(kelvaro::data::Dataset *interfaces, QWidget *parent = nullptr);

    kelvaro::ui::DataGrid *DBGrid1;
    QPushButton *BitBtn1; // "F2:Grabar"
    QPushButton *BitBtn2; // "Esc:Cancelar"

    // The ID of the row under the cursor; 0 when the list is empty.
    qint64 interfaz_elegida() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    kelvaro::data::Dataset *m_interfaces;
    kelvaro::ui::DatasetModel *m_modelo;
};
