/*
 * Tests for DataGrid over a source model: keyboard search that restarts after a time-out, numeric
 * sorting, local filters, footer sums, row colours, multi-row selection, and a grid over a
 * DatasetModel that loads its dataset in packets. The fixture builds the sample article model,
 * attaches it to the grid, pins Clock to a fixed moment and sets a 2000 ms search time-out; the
 * destructor resets Clock. Tests move time only by advance(), so the gaps between keys are exact
 * and nothing waits. The type() helper feeds characters to the grid as key presses.
 */
#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include "grid_test_model.h"
#include "platform/data/dataset.h"
#include "platform/types/clock.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dataset_model.h"
#include "support/testdb.h"

using namespace kelvaro;
using namespace kelvaro::ui;

namespace {

// Sends one KeyPress per character straight to the widget with sendEvent, so each key is handled
// before the next. The key code is 0, so only the event text carries the character, and no key
// release is sent.
void type(QWidget *w, const QString &text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}

// model is declared before grid, so it is built first and destroyed after it; the grid keeps a
// pointer to the model for its whole life.
class Grid : public ::testing::Test
{
protected:
    // Setting the fixed moment here makes every test start its search timing from the same
    // instant.
    Grid()
        : model(test::ArticleListModel::sampleRows())
    {
        grid.setSourceModel(&model);
        Clock::set(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        DataGrid::setSearchTimeout(2000);
    }
    // Without the reset, the fixed moment would leak into later tests in the same process.
    ~Grid() override { Clock::reset(); }

    // Moves the pinned clock forward. Waiting for real time would have no effect, because the
    // clock stays where it was set.
    void advance(int ms) { Clock::set(Clock::now().addMSecs(ms)); }
    // Reads column 0 of the current row whatever column the cursor is in, so a search in the name
    // column still reports the article code.
    QString currentCode() const { return grid.currentIndex().siblingAtColumn(0).data().toString(); }

    test::ArticleListModel model;
    DataGrid grid;
};

} // namespace

TEST_F(Grid, IncrementalSearchRestartsAfterTheTimeOut)
{
    // The search runs in the column of the current index, here column 1.
    grid.setCurrentIndex(grid.model()->index(0, 1)); // search in the name column
    type(&grid, QStringLiteral("le"));
    EXPECT_EQ(currentCode(), QStringLiteral("C004")); // "Leche entera"
    // 1500 ms is under the 2000 ms time-out, so "x" extends the same search to "lex".
    advance(1500);
    type(&grid, QStringLiteral("x")); // "lex" matches nothing: the key is dropped
    EXPECT_EQ(grid.searchText(), QStringLiteral("le"));
    EXPECT_EQ(currentCode(), QStringLiteral("C004"));
    // 2500 ms exceeds the 2000 ms time-out, so "c" starts a new search instead of making "lec".
    advance(2500); // longer than the time-out: a new search
    type(&grid, QStringLiteral("ca"));
    EXPECT_EQ(currentCode(), QStringLiteral("A002")); // "Café ..."
    EXPECT_EQ(grid.searchText(), QStringLiteral("ca"));
}

TEST_F(Grid, SortsAmountsAsNumbersAndFiltersLocally)
{
    // The expected order B003, A001, C004, A002 is the order of the amounts as numbers.
    grid.sortByColumn(2, Qt::AscendingOrder);
    QStringList codes;
    for (int r = 0; r < grid.model()->rowCount(); ++r)
        codes << grid.model()->index(r, 0).data().toString();
    // As text "9800.00" would sort before "1234.50"'s successor; as amounts it is the largest.
    EXPECT_EQ(codes, (QStringList{QStringLiteral("B003"), QStringLiteral("A001"), QStringLiteral("C004"),
                                  QStringLiteral("A002")}));

    // The sum over all four rows is 14584.75.
    grid.setFooterSum(2, 2);
    EXPECT_EQ(grid.footerText(2), QStringLiteral("14584.75"));
    // Lower-case "a0" keeps A001 and A002, so the filter ignores case. Their sum is 11034.50.
    grid.setFilter(0, QStringLiteral("a0"));
    EXPECT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(grid.footerText(2), QStringLiteral("11034.50")); // sums follow the rows shown
    grid.clearFilters();
    EXPECT_EQ(grid.model()->rowCount(), 4);
    // Column 1 has no sum set, so its footer stays empty after the filters are cleared.
    EXPECT_TRUE(grid.footerText(1).isEmpty());
    grid.setFooterSum(2, 2, true); // as cells with grouped thousands show theirs
    EXPECT_EQ(grid.footerText(2), QStringLiteral("14,584.75"));
}

TEST_F(Grid, RowColoursAndSeveralRowsSelected)
{
    // The callback gets a source row, so it reads the source model directly. Sorting or filtering
    // does not change which row it judges. Rows above 3000 turn yellow.
    grid.setRowColor([this](int sourceRow) {
        return model.index(sourceRow, 2).data(Qt::EditRole).value<Money>() > Money::fromInt(3000)
                   ? QColor(Qt::yellow)
                   : QColor();
    });
    // Column 3 of the yellow row is coloured too: the colour covers the whole row. An invalid
    // QColor leaves no background at all.
    EXPECT_EQ(grid.model()->index(1, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_FALSE(grid.model()->index(0, 0).data(Qt::BackgroundRole).isValid());

    // Select with the Rows flag adds row 2 to row 0 instead of replacing it, so two rows end up
    // selected.
    grid.selectRow(0);
    grid.selectionModel()->select(grid.model()->index(2, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(grid.selectionModel()->selectedRows().size(), 2);
}

// Uses a real company database: 25 rows read 10 at a time, shown through DatasetModel.
TEST(DatasetGrid, ShowsADatasetAndFetchesItsPackets)
{
    test::TestDatabases dbs;
    auto con = dbs.openCompany();
    ASSERT_TRUE(con);
    test::execOrFail(*con, QStringLiteral("CREATE TABLE LISTA (CODIGO VARCHAR(10) NOT NULL PRIMARY KEY, "
                                          "NOMBRE VARCHAR(40), VALOR NUMERIC(15,2), FECHA DATE)"));
    // arg(i, 2, 10, '0') pads codes and names to two digits (C01 … C25, "Artículo 01"). The date
    // gets i unpadded.
    for (int i = 1; i <= 25; ++i)
        test::execOrFail(
            *con, QStringLiteral("INSERT INTO LISTA VALUES ('C%1', 'Artículo %1', %1.25, '2026/12/%2')")
                      .arg(i, 2, 10, QLatin1Char('0'))
                      .arg(i));
    data::Dataset ds(con.get());
    ds.setCommandText(QStringLiteral("SELECT CODIGO, NOMBRE, VALOR, FECHA FROM LISTA ORDER BY CODIGO"));
    ds.setPacketRecords(10);
    ASSERT_TRUE(ds.open());
    DatasetModel model(&ds);
    // The lower-case "nombre" still titles column NOMBRE.
    model.setTitle(QStringLiteral("nombre"), QStringLiteral("Nombre del artículo"));
    // VALOR shown with 2 decimals gives "1.25" for display and a Money value under EditRole.
    model.setNumeric(QStringLiteral("VALOR"), 2);
    DataGrid grid;
    grid.setSourceModel(&model);
    grid.setFooterSum(2, 2);

    // Only the first packet of 10 rows is visible until more are fetched.
    EXPECT_EQ(grid.model()->rowCount(), 10); // the first packet
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nombre del artículo"));
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), QStringLiteral("Artículo 01"));
    EXPECT_EQ(grid.model()->index(0, 2).data().toString(), QStringLiteral("1.25"));
    EXPECT_EQ(grid.model()->index(0, 3).data().toString(), QStringLiteral("2026/12/01"));
    EXPECT_EQ(grid.model()->index(0, 2).data(Qt::EditRole).value<Money>(),
              *Money::parse(QStringLiteral("1.25")));

    // Searching past the loaded rows fetches the next packets.
    grid.setCurrentIndex(grid.model()->index(0, 0));
    // C23 lies beyond the first 10 rows, so the search fetches further packets until it finds it.
    // That leaves all 25 rows loaded, and the footer sums them.
    type(&grid, QStringLiteral("C23"));
    EXPECT_EQ(grid.currentIndex().data().toString(), QStringLiteral("C23"));
    EXPECT_EQ(grid.model()->rowCount(), 25);
    // 1.25 + 2.25 + ... + 25.25 = 325 + 25 * 0.25
    EXPECT_EQ(grid.footerText(2), QStringLiteral("331.25"));

    // A change in the dataset shows at once.
    ds.setRecNo(0);
    // The change is posted through the dataset, not the grid, yet the model shows it without
    // reopening.
    ds.edit();
    ds.setValue(QStringLiteral("NOMBRE"), QStringLiteral("Cambiado"));
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), QStringLiteral("Cambiado"));
}
