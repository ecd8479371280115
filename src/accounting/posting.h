#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

namespace kelvaro::data {
class Connection;
class Dataset;
class Transaction;
} // namespace kelvaro::data

namespace kelvaro::accounting {

// The area data modules that post documents.
enum class Area { Ventas, Inventario, CxPagar, Caja, Cartera, Importaciones, Bancos };

// One posting method of an area module: the document type it posts (under which the voucher and the
// pending posting are found), the database's posting procedure and its NIIF twin, the document types
// under which each leaves its errors in ERRORES, and the module's dataset that runs them.
struct MetodoContable
{
    Area area;
    const char *metodo;             // contabilice_entrada
    int tipo;                       // document type
    const char *procedimiento;      // contabil_entrada
    const char *procedimiento_niif; // nullptr: the method posts no NIIF step
    int errores;                    // ERRO_TIPODOC of the local errors
    int errores_niif;               // ERRO_TIPODOC of the NIIF errors
    const char *dataset;            // CContainv
    bool encabezado_niif;           // the NIIF errors come under a heading of their own
};

// Every posting method of the program, in one table.
const std::vector<MetodoContable> &metodos_contables();
// The method of that area and name; null when there is none.
const MetodoContable *metodo_contable(Area area, const QString &metodo);

// A setting a posting or a period move needs is not the number it must be. The point of sale shows
// it as "Error contabilizando:" followed by the text.
class ErrorContable : public std::runtime_error
{
public:
    explicit ErrorContable(const QString &texto);
    QString texto() const;
};

// A setting's value read as a whole number; throws ErrorContable naming the setting when it is not one.
int entero_configuracion(const QString &valor, const QString &clave);

// What one posting call left.
struct ResultadoContable
{
    qint64 idcnt = 0;     // the pending posting; 0 when nothing was posted
    bool revisar = false; // the user must review the proposal
    bool niif = false;    // the NIIF twin was run
    QString mensaje;      // the errors, as one message; empty when there were none
    QString aviso;        // why the document was not posted at all, when it is worth a warning
};

// The heading of the error message of a posting.
QString encabezado_errores(bool niif_propio);

// Posts one document inside the caller's unit of work: runs the method's procedure on `posting`
// ("select * from procedure(id, interface)"), lists the errors it left through `errores`, and, when the
// local posting had none and the year of `fecha` is at least the NIIF opening year, runs the NIIF twin on
// the same pending posting and lists its errors through `errores_niif`. `ano_niif` is asked only then
// (it may throw ErrorContable; the unit is then rolled back by whoever unwinds it). The procedures write,
// so they run in the unit: the document, its posting and its errors are stored together or not at all.
// Shows nothing: the caller shows `mensaje` once the unit has ended. The datasets must be on the unit's
// connection.
ResultadoContable contabilice(data::Transaction &tx, data::Dataset &posting, data::Dataset &errores,
                              data::Dataset &errores_niif, const MetodoContable &m, qint64 id,
                              qint64 interfaz, const QDate &fecha, const std::function<int()> &ano_niif);

// Turns a reviewed pending posting into its voucher (CONTABILIZA_PENDIENTE) inside the caller's unit: the
// voucher's id, or 0 when the database refused (a voucher that does not balance, an account that takes no
// postings...), which fails the unit and reaches the error handler when it ends.
qint64 contabilice_pendiente(data::Transaction &tx, qint64 idcnt);
// The same in a unit of its own.
qint64 contabilice_pendiente(data::Connection &conexion, qint64 idcnt);

} // namespace kelvaro::accounting
