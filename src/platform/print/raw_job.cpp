/*
 * Sends bytes unchanged to a CUPS queue as one raw job. The destination is looked up by name, a
 * job is created, one document of CUPS_FORMAT_RAW is streamed, and the document is finished. Each
 * failing step returns Failed and, when error is given, stores the step's name and CUPS's last
 * error string there.
 */
#include "platform/print/raw_job.h"

#include <cups/cups.h>
#include <memory>

namespace kelvaro::print {

RawJobResult sendRawJob(const QString &printer, const QString &title, const QByteArray &data, QString *error)
{
    if (printer.isEmpty())
        return RawJobResult::PrinterNotFound;
    const QByteArray name = printer.toUtf8();
    const QByteArray documento = title.toUtf8();
    // The destination from cupsGetNamedDest must be freed with cupsFreeDests; the unique_ptr does
    // that on every return path.
    std::unique_ptr<cups_dest_t, void (*)(cups_dest_t *)> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr),
        [](cups_dest_t *d) { cupsFreeDests(1, d); });
    if (!dest)
        return RawJobResult::PrinterNotFound;
    auto falla = [error](const char *paso) {
        if (error)
            *error =
                QString::fromLatin1(paso) + QStringLiteral(": ") + QString::fromUtf8(cupsLastErrorString());
        return RawJobResult::Failed;
    };
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, dest->name, documento.constData(), 0, nullptr);
    if (job == 0)
        return falla("create job");
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, dest->name, job, documento.constData(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE)
        return falla("start document");
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData(), size_t(data.size())) !=
        HTTP_STATUS_CONTINUE) {
        // After a failed write, the document is closed and the job cancelled before the failure is
        // reported.
        cupsFinishDocument(CUPS_HTTP_DEFAULT, dest->name);
        cupsCancelJob2(CUPS_HTTP_DEFAULT, dest->name, job, 0);
        return falla("write");
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, dest->name) != IPP_STATUS_OK)
        return falla("finish document");
    return RawJobResult::Sent;
}

} // namespace kelvaro::print
