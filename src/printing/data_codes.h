#pragma once

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <span>
#include <vector>

namespace kelvaro::printing {

class LayoutPrinter;
class PrintData;
struct LayoutItem;

// How a memo that does not fit continues: by the lines left on the sheet below it, or by the item
// rows left of the page (FORM_NROITEMS); or it does not continue: only the lines that fit on the sheet.
enum class MemoRule { PageLines, LayoutRows, PageLinesOnly };

// What a data code gets when its layout item is drawn: the item, its place in inches, the row it
// prints from, and the printer's output routines bound to that item and place.
struct CodeContext
{
    LayoutPrinter &printer;
    const LayoutItem &item;
    double x = 0;
    double y = 0;
    int pass = 0; // 0 header, 1 totals, 2 item rows, 3 accounting lines
    const PrintData *data = nullptr;
    int row = -1;

    QVariant column(const QString &name) const;
    QString text(const QString &name) const; // the column's text as printed (dates yyyy/mm/dd)

    // Output at the item's place with the item's settings.
    void printText(const QString &s) const;                       // cut and aligned by the item
    void printNumber(const QVariant &value, bool currency) const; // decimals from DAFO_FORMATO
    void printPercent(const QVariant &value) const;
    // A wrapped text between x and x + DAFO_LONG tens of layout x units, continued on new pages.
    void printMemo(const QString &s, MemoRule rule) const;
    // A picture stretched into a rectangle in inches; `what` names it when it cannot be drawn.
    void printPicture(const QImage &image, const QRectF &rect, const QString &what) const;
    // First column of the first row of a statement, with its parameters bound: ":ID" is the document
    // id, any other ":NAME" the column NAME of the row. Null when there is no row; a database error
    // stops the print (the error handler has told the user).
    QVariant lookup(const QString &sql) const;
    // Every row of such a statement, its columns in order; a database error stops the print.
    std::vector<QVariantList> rows(const QString &sql) const;

private:
    QVariantMap parameters(const QString &sql) const;
};

using CodeProvider = std::function<void(const CodeContext &)>;

// How a column code prints its value.
enum class ValueKind {
    Text,     // the column's text, cut and aligned by the item
    Amount,   // number in the currency format
    Quantity, // number without currency symbol
    Percent,  // fixed decimals followed by "%"
};

// One line of a vocabulary's table: the code prints a column of the current row.
struct ColumnCode
{
    const char *code;
    const char *column;
    ValueKind kind;
};

// A code that prints the first column of a statement (see CodeContext::lookup); when `onlyWhen` names a
// column, only while that column is not empty.
struct LookupCode
{
    const char *code;
    const char *sql;
    const char *onlyWhen = nullptr;
};

// The sets of codes a layout is drawn with. Header codes serve the header and totals passes, item codes
// the item-row pass; the accounting codes are the printer's own.
enum class CodeSet { Header, Item };

// Hooks of the item-row pass, for vocabularies that keep state from row to row.
struct ItemPassHooks
{
    std::function<void()> started;                                   // the pass begins
    std::function<void(const PrintData &data, int row)> rowPrinting; // a row is about to be drawn
    std::function<void(const PrintData &data, int row)>
        rowVisited; // printed, skipped, or found the page full
};

// A vocabulary: data code (DAFO_DATO, exact text) -> what it prints. A code nobody registered prints
// nothing. Later registrations replace earlier ones, so a window can adjust a shared table.
class DataCodes
{
public:
    void add(CodeSet set, const QString &code, CodeProvider provider);
    void addColumns(CodeSet set, std::span<const ColumnCode> table);
    void addLookups(CodeSet set, std::span<const LookupCode> table);
    const CodeProvider *find(CodeSet set, const QString &code) const;
    bool contains(CodeSet set, const QString &code) const { return find(set, code) != nullptr; }
    // Every code of a set, sorted.
    QStringList codes(CodeSet set) const;

    ItemPassHooks itemHooks;

private:
    QHash<QString, CodeProvider> m_header;
    QHash<QString, CodeProvider> m_item;
};

} // namespace kelvaro::printing
