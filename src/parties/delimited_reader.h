#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>

namespace kelvaro::parties {

// The comma-separated files that several windows import (points, supplier costs, commissions,
// delivered invoices), read byte by byte so that memory stays the same whatever the file's size.
//
// Bytes are taken as ISO 8859-1 characters, untrimmed. A double quote switches quoting on and off and is
// never kept (so "" adds nothing); a comma outside quotes ends a field; CR, LF or CR LF end a row, inside
// quotes too. Every row reaches the action as 51 slots, those the row did not fill empty; a field is cut
// at 255 bytes and fields past the 51st are dropped. An empty line gives a row whose first field is
// empty. A last row without its line end is handed over as well.
class DelimitedReader
{
public:
    static constexpr int maxFields = 51;
    static constexpr int maxFieldBytes = 255;

    // Gets the slots of one row; false stops the reading there.
    using RowAction = std::function<bool(const QStringList &fields)>;
    // Called once per hundredth of the file read.
    using Step = std::function<void()>;

    enum class Outcome { Finished, CannotOpen, Stopped };

    static Outcome read(QIODevice &device, const RowAction &action, const Step &step = {});
    static Outcome readFile(const QString &path, const RowAction &action, const Step &step = {});
};

} // namespace kelvaro::parties
