#pragma once

#include <QByteArray>
#include <QString>

namespace kelvaro::print {

enum class RawJobResult { Sent, PrinterNotFound, Failed };

// One print job whose data go to the printer unchanged (printer commands rather than a page), through
// the system's print queue of that name. *error says why a job failed.
RawJobResult sendRawJob(const QString &printer, const QString &title, const QByteArray &data,
                        QString *error = nullptr);

} // namespace kelvaro::print
