/*
 * Runs command-line tools through QProcess so tests can inspect generated files. runTool runs a
 * program with a one-minute limit and returns its standard output. pdfText, decodeSymbols and
 * zipEntry use it for pdftotext, for pdftoppm followed by zbarimg, and for unzip. htmlTableRows
 * instead parses HTML with QTextDocument and returns the cells of its first top-level table.
 */
#include "support/external_tools.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace kelvaro::test {

QString runTool(const QString &program, const QStringList &args, int *exitCode)
{
    QProcess p;
    p.start(program, args);
    // False both on timeout and when the program never started; the process is killed and given 10
    // s to end before QProcess is destroyed.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(10000);
        if (exitCode)
            *exitCode = -1;
        return QString();
    }
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString &pdfFile)
{
    // "-" as the output file makes pdftotext write to standard output.
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")});
}

QStringList decodeSymbols(const QString &pdfFile, int page)
{
    // The folder and the rendered image are removed when the function returns, after zbarimg has
    // read the image.
    QTemporaryDir dir;
    const QString prefix = dir.path() + QStringLiteral("/page");
    // -f and -l both set to page render that single page, and -singlefile names the image
    // prefix.png without a page suffix.
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
             QString::number(page), pdfFile, prefix});
    const QString png = prefix + QStringLiteral(".png");
    // Rendering failed, so there is nothing to scan.
    if (!QFileInfo::exists(png))
        return {};
    const QString out = runTool(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), png});
    // zbarimg prints one symbol per line.
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString zipEntry(const QString &zipFile, const QString &entry)
{
    // -p writes the entry's contents to standard output.
    return runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), zipFile, entry});
}

} // namespace kelvaro::test

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace kelvaro::test {

std::vector<QStringList> htmlTableRows(const QString &html)
{
    QTextDocument doc;
    doc.setHtml(html);
    std::vector<QStringList> rows;
    // Only frames directly under the root are scanned, so a table nested inside another one is
    // never picked.
    for (QTextFrame *frame : doc.rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        for (int r = 0; r < table->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                QTextCursor cur = cell.firstCursorPosition();
                // Selecting from the cell's first to its last position takes all of its text.
                cur.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                cells << cur.selectedText().trimmed();
            }
            rows.push_back(cells);
        }
        // Stops after the first table that is found.
        break;
    }
    return rows;
}

} // namespace kelvaro::test
