#pragma once

#include <QString>

namespace kelvaro::data {
class Connection;
}

namespace kelvaro::printing {

// Records one print of a sales invoice: one more copy on its copy counter (INCREMENTE_NROCOPIA, when the
// copies are counted) and the audit row of the print (document type 231 "invoice printed", with the
// PDF name's last 20 characters as its code), in that order. One unit of work.
bool registre_impresion(data::Connection &db, qint64 idFactura, bool contarCopia, bool auditar,
                        const QString &codigo);

} // namespace kelvaro::printing
