/*
 * Tests DelimitedReader on in-memory bytes through QBuffer and on paths through readFile. It
 * covers how rows and fields are split, quoting, line ends, Latin-1 decoding, the cut of long
 * fields, the drop of extra fields and stopping when the row action returns false. It also covers
 * progress steps and failure to open. readAll gathers what the row action receives and hands back
 * the Outcome for tests that check it.
 */
#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

#include "parties/delimited_reader.h"
#include "support/testdb.h"

using kelvaro::parties::DelimitedReader;

namespace {

using Rows = std::vector<QStringList>;

// Every row as the action saw it, each cut after its last non-empty slot, so that a slot a row left
// empty but that kept an earlier row's value shows up.
Rows readAll(const QByteArray &bytes, DelimitedReader::Outcome *outcome = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    Rows rows;
    // Each call must get exactly maxFields entries, padded with empty strings. Trimming the
    // trailing empties keeps expected rows short: "a,\n" becomes {"a"}. Stopping at one entry lets
    // an empty line show as {""}.
    const auto o = DelimitedReader::read(buffer, [&](const QStringList &fields) {
        EXPECT_EQ(fields.size(), DelimitedReader::maxFields);
        QStringList row = fields;
        while (row.size() > 1 && row.constLast().isEmpty())
            row.removeLast();
        rows.push_back(row);
        // True tells the reader to go on with the next row.
        return true;
    });
    if (outcome)
        *outcome = o;
    return rows;
}

struct ReaderCase
{
    const char *name;
    QByteArray bytes;
    Rows rows;
};
void PrintTo(const ReaderCase &c, std::ostream *os)
{
    *os << c.name;
}

// In these cases quotes only switch quoting on and off and are not kept, so "\"12\"3" gives 123
// and a doubled quote adds nothing. Any line end, even inside quotes or a lone CR, ends the row.
// Each row starts with all slots empty, as ShortRowLeavesNoEarlierValue shows.
const std::vector<ReaderCase> readerCases = {
    {"QuotedCommaIsText", "123,\"1,500\"\r\n", {{"123", "1,500"}}},
    {"QuotesOnlySwitchQuoting", "\"12\"3,45\r\n", {{"123", "45"}}},
    {"DoubledQuoteAddsNothing", "a\"\"b,c\n", {{"ab", "c"}}},
    {"LineFeedRows", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
    {"CarriageReturnLineFeedRows", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
    {"LastRowWithoutLineEnd", "a,1\r\nb,2", {{"a", "1"}, {"b", "2"}}},
    {"LastRowOfOneQuotedField", "a\n\"b,c\"", {{"a"}, {"b,c"}}},
    {"EmptyLineGivesAnEmptyRow", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
    {"EmptyLineBetweenPairs", "a\r\n\r\nb\r\n", {{"a"}, {""}, {"b"}}},
    {"LoneCarriageReturnKeepsTheNextByte", "a,1\rb,2\r\n", {{"a", "1"}, {"b", "2"}}},
    {"LoneCarriageReturnBeforeDigit", "10\r20\r", {{"10"}, {"20"}}},
    {"LineEndInsideQuotesEndsTheRow", "\"a\nb\",c\n", {{"a"}, {"b,c"}}},
    {"ShortRowLeavesNoEarlierValue", "a,b,c\nd\n,e\n", {{"a", "b", "c"}, {"d"}, {"", "e"}}},
    {"BlanksAreKept", " a , b \n", {{" a ", " b "}}},
    {"BytesAreLatin1", "Jos\xe9,\xd1\xfa\n", {{"José", "Ñú"}}},
    {"TrailingSeparatorGivesAnEmptyField", "a,\n", {{"a"}}},
    {"EmptyFile", "", {}},
    {"OnlyLineEnds", "\r\n\n", {{""}, {""}}},
};

class Reader : public ::testing::TestWithParam<ReaderCase>
{
};

TEST_P(Reader, SplitsRowsAndFields)
{
    DelimitedReader::Outcome outcome{};
    EXPECT_EQ(readAll(GetParam().bytes, &outcome), GetParam().rows);
    // Each case, including the empty file, must end with Finished rather than Stopped.
    EXPECT_EQ(outcome, DelimitedReader::Outcome::Finished);
}

INSTANTIATE_TEST_SUITE_P(Cases, Reader, ::testing::ValuesIn(readerCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ReaderLimits, LongFieldsAreCutAndExtraFieldsDropped)
{
    // The row has 300 x's, then fields 1 to 59, then "last": 61 fields in all. The first field is
    // cut to maxFieldBytes and fields past maxFields are dropped. The newline still ends the row,
    // so "next" arrives as the second row. Field i sits at index i, so index 50 holds "50".
    QByteArray row = QByteArray(300, 'x') + ',';
    for (int i = 1; i < 60; ++i)
        row += QByteArray::number(i) + ',';
    row += "last\nnext\n";
    const Rows rows = readAll(row);
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].size(), DelimitedReader::maxFields);
    EXPECT_EQ(rows[0][0], QString(DelimitedReader::maxFieldBytes, QLatin1Char('x')));
    EXPECT_EQ(rows[0][50], QStringLiteral("50"));
    EXPECT_EQ(rows[1], QStringList{QStringLiteral("next")});
}

TEST(ReaderStop, AFalseRowActionStopsTheReading)
{
    QBuffer buffer;
    buffer.setData("1\n2\n3\n");
    buffer.open(QIODevice::ReadOnly);
    QStringList seen;
    const auto outcome = DelimitedReader::read(buffer, [&](const QStringList &f) {
        seen << f[0];
        // Returning false on "2" ends the read there: "3" is never passed on and the outcome is
        // Stopped.
        return f[0] != QLatin1String("2");
    });
    EXPECT_EQ(outcome, DelimitedReader::Outcome::Stopped);
    EXPECT_EQ(seen, (QStringList{"1", "2"}));
}

struct ProgressCase
{
    const char *name;
    int size;
    int steps;
};
void PrintTo(const ProgressCase &c, std::ostream *os)
{
    *os << c.name;
}

// One step per hundredth of the file; a file under 100 bytes steps once per byte.
const ProgressCase progressCases[] = {
    {"ThousandBytes", 1000, 100},
    {"UnevenSize", 1050, 105},
    {"SmallFile", 42, 42},
};

class Progress : public ::testing::TestWithParam<ProgressCase>
{
};

TEST_P(Progress, StepsByHundredthsOfTheFile)
{
    QByteArray bytes;
    // The 5-byte row is repeated and then cut to the exact size. With 1050 bytes that gives 105
    // steps, one per hundredth of the file. The last row may be cut short, which does not change
    // the step count.
    while (bytes.size() < GetParam().size)
        bytes += "a,1\r\n";
    bytes.truncate(GetParam().size);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    int steps = 0;
    DelimitedReader::read(
        buffer, [](const QStringList &) { return true; }, [&] { ++steps; });
    EXPECT_EQ(steps, GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Progress, ::testing::ValuesIn(progressCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ReaderFile, UnopenableOrUnnamedFile)
{
    QTemporaryDir dir;
    const auto never = [](const QStringList &) {
        ADD_FAILURE() << "no row expected";
        return true;
    };
    // A missing file, an empty name and a directory all give CannotOpen, and the row action is
    // never called; never would fail the test if it were.
    EXPECT_EQ(DelimitedReader::readFile(dir.filePath(QStringLiteral("no-existe.csv")), never),
              DelimitedReader::Outcome::CannotOpen);
    EXPECT_EQ(DelimitedReader::readFile(QString(), never), DelimitedReader::Outcome::CannotOpen);
    EXPECT_EQ(DelimitedReader::readFile(dir.path(), never), DelimitedReader::Outcome::CannotOpen);
}

} // namespace
