#include "printing/invoice_print_writes.h"

#include "platform/data/connection.h"
#include "platform/data/transaction.h"

namespace kelvaro::printing {

bool registre_impresion(data::Connection &db, qint64 idFactura, bool contarCopia, bool auditar,
                        const QString &codigo)
{
    // The copy counted and its audit row are stored together: a print is never counted without its audit.
    return data::runUnit(db, [&](data::Transaction &tx) {
        if (contarCopia && !db.exec(QStringLiteral("EXECUTE PROCEDURE INCREMENTE_NROCOPIA(31, :id)"),
                                    {{QStringLiteral("id"), idFactura}}, &tx))
            return false;
        return !auditar ||
               db.exec(QStringLiteral("INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER, AUDI_COD) "
                                      "VALUES (231, :id, 'I', :codigo)"),
                       {{QStringLiteral("id"), idFactura}, {QStringLiteral("codigo"), codigo.right(20)}},
                       &tx);
    });
}

} // namespace kelvaro::printing
