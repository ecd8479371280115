#pragma once

#include <QString>
#include <optional>

#include "platform/print/page_document.h"

namespace kelvaro::print {

// The pages of a PDF file as pictures of whole sheets of their own size, rendered at `dpi`; nullopt when
// the file is no readable PDF.
std::optional<PageDocument> pdfPages(const QString &path, double dpi);

// Prints a PDF file on a printer (the default one when the name is empty or not installed), without
// showing anything. False when the file is no readable PDF or the printer refused the job.
bool printPdfFile(const QString &path, const QString &printerName = {});

} // namespace kelvaro::print
