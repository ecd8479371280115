#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace kelvaro::test {

// Runs a program and returns what it wrote on its standard output (empty when it could not run).
QString runTool(const QString &program, const QStringList &args, int *exitCode = nullptr);

// The text of a PDF file, as pdftotext reads it with its layout kept.
QString pdfText(const QString &pdfFile);
// The symbols zbarimg decodes in a PDF page rasterised at 200 dpi, as "TYPE:data" lines
// ("CODE-128:ABC", "QR-Code:...").
QStringList decodeSymbols(const QString &pdfFile, int page = 1);
// The lines of one part of a zip package (an .xlsx), through unzip.
QString zipEntry(const QString &zipFile, const QString &entry);

} // namespace kelvaro::test

namespace kelvaro::test {

// The cells of the first table of an HTML text, row by row, as a rich-text reader sees them.
std::vector<QStringList> htmlTableRows(const QString &html);

} // namespace kelvaro::test
