#pragma once

#include <QString>

namespace kelvaro::print {

// Prints a PDF file on a printer (the default one when the name is empty or not installed), without
// showing anything: each page becomes a picture of the PDF page on a sheet of its size. False when the
// file is no readable PDF or the printer refused the job.
bool printPdfFile(const QString &path, const QString &printerName = {});

} // namespace kelvaro::print
