#pragma once

#include <QString>

namespace kelvaro::data {
class Connection;
}
namespace kelvaro::printing {
class PrintData;
}

namespace kelvaro::einvoice {

// The folder-drop block of the dispatch (provider code "SI"): the invoice as a keyed text file that the
// provider's own program picks up from a folder. The file is written in the application folder and copied
// into "UBICACION DEL ARCHIVO DE TEXTO PARA FACTURA ELECTRONICA"; only a copy that arrived whole (written
// under a temporary name, renamed, read back) counts as delivered: then the local file goes and the
// invoice records the file name as its CUFE.
class FolderDrop
{
public:
    FolderDrop(data::Connection &db, qint64 idFactura, const printing::PrintData &filas,
               QString carpetaAplicacion);

    // Writes and delivers the file; messages through Tfdm::mensaje_FE, write errors in ERRORES.TXT.
    void run();

    // "F E" + "000123" gives "F-E123.txt".
    static QString fileName(const QString &prefijo, const QString &numero);
    // The file's text (lines ended by CR LF), from the print rows and the lookups of the invoice.
    QString text() const;

private:
    data::Connection &m_db;
    qint64 m_id;
    const printing::PrintData &m_filas;
    QString m_carpeta;
};

} // namespace kelvaro::einvoice
